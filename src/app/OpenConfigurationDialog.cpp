/*
 * Lists the configuration names in the session's projects folder again at each showing, preselects
 * the active configuration (or the first one), and keeps Name_Conf equal to the chosen name. A
 * click, a key selection or a double-click sets Name_Conf; OK accepts, and MainWindow reads
 * Name_Conf to open the configuration. A double-click also presses OK.
 */
#include "app/OpenConfigurationDialog.h"

#include "base/Session.h"
#include "base/Maker.h"
#include "common/ui/FlatButton.h"
#include "base/Workspace.h"

#include <QLabel>
#include <QListWidget>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {
// The client area is 377 × 351; the two 110-pixel buttons sit at the right with an 8-pixel gap.
constexpr int ClientWidth = 377;
constexpr int ClientHeight = 351;
constexpr int ButtonWidth = 110;
constexpr int ButtonGap = 8;
} // namespace

OpenConfigurationDialog::OpenConfigurationDialog(Session &session, QWidget *parent)
    : FrameWindow(session.messages(), parent, ClientWidth, ClientHeight), m_session(session)
{
    L_SW_Code->setText(QString::fromUtf16(ModelCode));

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(u"Label1"_s);
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->move(16, 70);

    m_list = new QListWidget(this);
    m_list->setObjectName(u"ListBox1"_s);
    // 16-pixel margins on both sides, from y 94 down to the button panel: its height is 351 -
    // ButtonPanelHeight - 94.
    m_list->setGeometry(16, 94, ClientWidth - 2 * 16, ClientHeight - ButtonPanelHeight - 94);

    Btn_OK = new FlatButton(P_Buttons);
    Btn_OK->setObjectName(u"Btn_OK"_s);
    Btn_Cancel = new FlatButton(P_Buttons);
    Btn_Cancel->setObjectName(u"Btn_Cancel"_s);
    // Cancel's left edge is 377 - 16 - 110 = 251, and OK's is 251 - 8 - 110 = 133.
    const int cancelLeft = ClientWidth - 16 - ButtonWidth;
    Btn_Cancel->setGeometry(cancelLeft, 6, ButtonWidth, 28);
    Btn_OK->setGeometry(cancelLeft - ButtonGap - ButtonWidth, 6, ButtonWidth, 28);

    connect(m_list, &QListWidget::itemClicked, this, &OpenConfigurationDialog::selectConfiguration);
    // A selection made with the keys counts as much as a click: OK opens what is selected.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item) {
            selectConfiguration(item);
        }
    });
    // A double-click chooses the configuration and confirms at once, as OK does.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        selectConfiguration(item);
        Btn_OK->click();
    });
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    addOkCancelKeys(Btn_OK, Btn_Cancel);

    Set_Lang();
}

void OpenConfigurationDialog::Set_Lang()
{
    setWindowTitle(m_session.texts.text(200));
    L_SW_Desc->setText(m_session.texts.text(201));
    L_SW_Desc->adjustSize();
    m_prompt->setText(m_session.texts.text(202));
    m_prompt->adjustSize();
    m_list->setToolTip(m_session.texts.text(205));
    Btn_OK->setText(m_session.texts.text(203));
    Btn_OK->setToolTip(m_session.texts.text(206));
    Btn_Cancel->setText(m_session.texts.text(204));
    Btn_Cancel->setToolTip(m_session.texts.text(207));
}

void OpenConfigurationDialog::Load_Existing_Configuration()
{
    m_names = List_Configurations(m_session.folders.projects);
}

// The row of `name` in m_names; a negative value means it is not there.
int OpenConfigurationDialog::Search_Open_Conf(const QString &name) const
{
    return Find_Configuration(m_names, name);
}

bool OpenConfigurationDialog::FormShow()
{
    Load_Existing_Configuration();
    {
        // Blocked so that clearing and refilling the list fires no currentItemChanged while it is
        // rebuilt; Name_Conf is set explicitly below.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        m_list->addItems(m_names);
    }
    int row = Search_Open_Conf(Active_Configuration_Name(m_session.folders.projects, m_session.configuration()));
    // With no active configuration in the list, the first name is chosen. An empty list leaves
    // Name_Conf empty and no row selected.
    if (row < 0 && !m_names.isEmpty()) {
        row = 0;
    }
    Name_Conf = row >= 0 ? m_names.at(row) : QString();
    if (row >= 0) {
        // Now unblocked, this emits currentItemChanged, which sets Name_Conf again to the same
        // name.
        m_list->setCurrentRow(row);
    }
    m_list->setFocus();
    return true;
}

void OpenConfigurationDialog::selectConfiguration(QListWidgetItem *item)
{
    Name_Conf = item->text();
}

} // namespace ordalis
