/*
 * Asks for a name, creates a configuration folder with that name in the session's projects folder,
 * makes it the active configuration and closes with OK. The OK button and Enter in the name field
 * both run Btn_OKClick under runGuarded. On failure it shows the text whose number
 * Create_Configuration returned and stays open with the name selected. Each showing starts with an
 * empty field.
 */
#include "app/NewConfigurationDialog.h"

#include "base/Session.h"
#include "base/Maker.h"
#include "common/ui/FlatButton.h"
#include "common/Messages.h"
#include "base/Workspace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace ordalis {

using namespace Qt::StringLiterals;

// The client area is 331 × 162 pixels.
NewConfigurationDialog::NewConfigurationDialog(Session &session, QWidget *parent)
    : FrameWindow(session.messages(), parent, 331, 162), m_session(session)
{
    L_SW_Code->setText(QString::fromUtf16(ModelCode));

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(u"Label1"_s);
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->move(16, 70);

    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(u"E_New_Proj"_s);
    E_New_Proj->setGeometry(16, 94, 297, E_New_Proj->sizeHint().height());
    // Lets eventFilter catch Enter in the name field before the field handles it.
    E_New_Proj->installEventFilter(this);

    Btn_OK = new FlatButton(P_Buttons);
    Btn_OK->setObjectName(u"Btn_OK"_s);
    Btn_OK->setGeometry(85, 6, 110, 28);
    Btn_Cancel = new FlatButton(P_Buttons);
    Btn_Cancel->setObjectName(u"Btn_Cancel"_s);
    Btn_Cancel->setGeometry(203, 6, 110, 28);
    // Enter is handled by the name field alone, so OK never runs twice for one key.
    for (QPushButton *button : {Btn_OK, Btn_Cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // OK goes through runGuarded so a thrown failure is reported; Cancel simply rejects.
    connect(Btn_OK, &QPushButton::clicked, this, [this] { runGuarded([this] { Btn_OKClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    addOkCancelKeys(Btn_OK, Btn_Cancel);

    Set_Lang();
}

void NewConfigurationDialog::Set_Lang()
{
    setWindowTitle(m_session.texts.text(100));
    L_SW_Desc->setText(m_session.texts.text(101));
    L_SW_Desc->adjustSize();
    m_prompt->setText(m_session.texts.text(102));
    m_prompt->adjustSize();
    E_New_Proj->setToolTip(m_session.texts.text(108));
    Btn_OK->setText(m_session.texts.text(103));
    Btn_OK->setToolTip(m_session.texts.text(109));
    Btn_Cancel->setText(m_session.texts.text(104));
    Btn_Cancel->setToolTip(m_session.texts.text(110));
}

bool NewConfigurationDialog::FormShow()
{
    // The name from an earlier showing is cleared.
    E_New_Proj->clear();
    E_New_Proj->setFocus();
    return true;
}

void NewConfigurationDialog::Btn_OKClick()
{
    // The name exactly as typed: blanks are part of a folder name.
    Configuration created;
    // 0 means the configuration was created; any other value is the number of the text that
    // explains the failure, for example n shows texts.text(n).
    const int failure = Create_Configuration(m_session.folders.projects, E_New_Proj->text(), created);
    if (failure != 0) {
        messages().error(m_session.texts.text(failure));
        E_New_Proj->setFocus(Qt::OtherFocusReason);
        E_New_Proj->selectAll();
        return;
    }
    // Made active before accept(), so MainWindow's New_ProjectClosed already finds it active.
    m_session.setConfiguration(created);
    accept();
}

bool NewConfigurationDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == E_New_Proj && event->type() == QEvent::KeyPress) {
        return E_New_ProjKeyPress(static_cast<QKeyEvent *>(event));
    }
    return FrameWindow::eventFilter(watched, event);
}

bool NewConfigurationDialog::E_New_ProjKeyPress(QKeyEvent *event)
{
    // Other keys return false and reach the field as usual.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    runGuarded([this] { Btn_OKClick(); });
    return true;
}

} // namespace ordalis
