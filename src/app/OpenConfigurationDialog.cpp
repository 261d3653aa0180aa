#include "app/OpenConfigurationDialog.h"

#include "base/AppState.h"
#include "common/ui/FlatButton.h"
#include "base/Texts.h"
#include "base/Workspace.h"

#include <QLabel>
#include <QListWidget>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {
constexpr int ClientWidth = 377;
constexpr int ClientHeight = 351;
constexpr int ButtonWidth = 110;
constexpr int ButtonGap = 8;
} // namespace

TFOpenConf::TFOpenConf(QWidget *parent) : FrameWindow(parent, ClientWidth, ClientHeight)
{
    L_SW_Code->setText(appState().Model_Code);

    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->move(16, 70);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    ListBox1->setGeometry(16, 94, ClientWidth - 2 * 16, ClientHeight - ButtonPanelHeight - 94);

    Btn_OK = new FlatButton(P_Buttons);
    Btn_OK->setObjectName(u"Btn_OK"_s);
    Btn_Cancel = new FlatButton(P_Buttons);
    Btn_Cancel->setObjectName(u"Btn_Cancel"_s);
    const int cancelLeft = ClientWidth - 16 - ButtonWidth;
    Btn_Cancel->setGeometry(cancelLeft, 6, ButtonWidth, 28);
    Btn_OK->setGeometry(cancelLeft - ButtonGap - ButtonWidth, 6, ButtonWidth, 28);

    connect(ListBox1, &QListWidget::itemClicked, this, &TFOpenConf::ListBox1Click);
    // A selection made with the keys counts as much as a click: OK opens what is selected.
    connect(ListBox1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item) {
            ListBox1Click(item);
        }
    });
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(tx(200));
    L_SW_Desc->setText(tx(201));
    L_SW_Desc->adjustSize();
    Label1->setText(tx(202));
    Label1->adjustSize();
    ListBox1->setToolTip(tx(205));
    Btn_OK->setText(tx(203));
    Btn_OK->setToolTip(tx(206));
    Btn_Cancel->setText(tx(204));
    Btn_Cancel->setToolTip(tx(207));
}

void TFOpenConf::Load_Existing_Configuration()
{
    SL = List_Configurations(appState().Dir_Projects);
}

int TFOpenConf::Search_Open_Conf(const QString &name) const
{
    return Find_Configuration(SL, name);
}

bool TFOpenConf::FormShow()
{
    Load_Existing_Configuration();
    {
        const QSignalBlocker blocker(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(SL);
    }
    int row = Search_Open_Conf(Active_Configuration_Name());
    if (row < 0 && !SL.isEmpty()) {
        row = 0;
    }
    Name_Conf = row >= 0 ? SL.at(row) : QString();
    if (row >= 0) {
        ListBox1->setCurrentRow(row);
    }
    ListBox1->setFocus();
    return true;
}

void TFOpenConf::ListBox1Click(QListWidgetItem *item)
{
    Name_Conf = item->text();
}

} // namespace ordalis
