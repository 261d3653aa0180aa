/*
 * Builds the update window: four octet fields for the device address, a choice of update option, a
 * read-back box, a status line and Cancel and Update buttons. Pressing Update runs a reachability
 * test through PingTest, which processes events between its waits so that the window can still be
 * closed; closing it sets m_abortTest, which the test's idle callback turns into an Aborted end.
 * Only when the last echo was answered are the address and options stored, the job written and the
 * updater started under a progress dialog, after which its outcome and new log lines are reported.
 * Update_Device prepares the images before the window's update step is shown.
 */
#include "UBoot.h"

#include "AppState.h"
#include "Compile.h"
#include "EchoClient.h"
#include "FlatButton.h"
#include "IpAddress.h"
#include "LangTexts.h"
#include "Messages.h"
#include "PayloadCheck.h"
#include "PingTest.h"
#include "UpdaterJob.h"
#include "UpdaterLaunch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// The address panel starts right below the frame's title bar and the options panel right below it,
// so OptionsPanelTop is TitleHeight + 49.
constexpr int IpPanelTop = FrameWindow::TitleHeight;
constexpr int IpPanelHeight = 49;
constexpr int OptionsPanelTop = IpPanelTop + IpPanelHeight;
constexpr int OptionsPanelHeight = 72;
constexpr int OctetWidth = 41;
// Left edges of the four octet fields, 56 pixels apart: with 41-pixel fields this leaves 15-pixel
// gaps, which the dot labels fill.
constexpr int OctetLefts[4] = {35, 91, 147, 203};
constexpr int OctetTop = 23;
constexpr int StatusLeft = 200;
// At most this many of the last non-blank lines of a log the updater wrote are added to an error
// message.
constexpr int UpdaterLogLinesShown = 5;

// Shown while the updater runs: the configurator waits for it and takes no input meanwhile, but
// keeps painting and counts the seconds so that it does not look hung.
class UpdaterProgress final : public QDialog
{
public:
    explicit UpdaterProgress(QWidget *parent) : QDialog(parent)
    {
        setObjectName(u"F_Updater_Progress"_s);
        applyWindowLook(this);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        // Without a close button, and with reject doing nothing, the dialog goes away only when
        // runUpdater destroys it.
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        // Application modal, so no other window takes input while the updater runs.
        setWindowModality(Qt::ApplicationModal);
        setWindowTitle(parent ? parent->windowTitle() : QString());
        auto *layout = new QVBoxLayout(this);
        L_Updater_Progress = new QLabel(this);
        L_Updater_Progress->setObjectName(u"L_Updater_Progress"_s);
        L_Updater_Progress->setMinimumWidth(260);
        layout->addWidget(L_Updater_Progress);
        setElapsed(0);
    }

    void setElapsed(std::int64_t seconds)
    {
        // Text 1040 carries a %d that is replaced by the whole seconds elapsed.
        L_Updater_Progress->setText(QString(tx(1040)).replace(u"%d"_s, QString::number(seconds)));
    }

    // The wait cannot be cut short from here: the updater owns the device until it ends.
    void reject() override {}

private:
    QLabel *L_Updater_Progress = nullptr;
};

} // namespace

// The system echo client and resolver are created and owned here; setEchoServices falls back to
// them when given null.
TFBoot::TFBoot(QWidget *parent)
    : FrameWindow(parent, ClientWidth, ClientHeight), m_systemEcho(createSystemEchoClient()),
      m_systemResolver(createSystemNameResolver()), m_updaterLimitMs(UpdaterTimeLimitMs)
{
    setObjectName(u"TFBoot"_s);

    P_IP_Address = new QWidget(this);
    P_IP_Address->setObjectName(u"P_IP_Address"_s);
    P_IP_Address->setGeometry(0, IpPanelTop, ClientWidth, IpPanelHeight);
    L_IP_Address = new QLabel(P_IP_Address);
    L_IP_Address->setObjectName(u"L_IP_Address"_s);
    L_IP_Address->move(16, 4);
    // Pointers to the four member pointers let one loop create each field and store it in its
    // member.
    QLineEdit **fields[4] = {&E_IP1, &E_IP2, &E_IP3, &E_IP4};
    for (int i = 0; i < 4; ++i) {
        auto *field = new QLineEdit(u"0"_s, P_IP_Address);
        field->setObjectName(u"E_IP%1"_s.arg(i + 1));
        field->setGeometry(OctetLefts[i], OctetTop, OctetWidth, 21);
        // The filter sends key presses in the octet fields to KeyPress, which turns a typed dot
        // into a move to the next field.
        field->installEventFilter(this);
        *fields[i] = field;
        if (i > 0) {
            auto *dot = new QLabel(u"."_s, P_IP_Address);
            // Each dot fills the gap before field i: for i = 1 it starts at 35 + 41 = 76 and is 91
            // - 35 - 41 = 15 pixels wide.
            dot->setGeometry(OctetLefts[i - 1] + OctetWidth, OctetTop, OctetLefts[i] - OctetLefts[i - 1] - OctetWidth,
                             21);
            dot->setAlignment(Qt::AlignCenter);
        }
    }

    P_Options = new QWidget(this);
    P_Options->setObjectName(u"P_Options"_s);
    P_Options->setGeometry(0, OptionsPanelTop, ClientWidth, OptionsPanelHeight);
    L_Update_Option = new QLabel(P_Options);
    L_Update_Option->setObjectName(u"L_Update_Option"_s);
    L_Update_Option->move(16, 4);
    CB_Update_Options = new QComboBox(P_Options);
    CB_Update_Options->setObjectName(u"CB_Update_Options"_s);
    CB_Update_Options->setGeometry(35, 23, 382, 21);
    CB_Update_Option_Read_Back = new QCheckBox(P_Options);
    CB_Update_Option_Read_Back->setObjectName(u"CB_Update_Option_Read_Back"_s);
    CB_Update_Option_Read_Back->move(16, 50);
    // Checked by default; FormShow then sets it from the stored Read_Back.
    CB_Update_Option_Read_Back->setChecked(true);
    L_Update_Status = new QLabel(P_Options);
    L_Update_Status->setObjectName(u"L_Update_Status"_s);
    L_Update_Status->setGeometry(StatusLeft, 50, ClientWidth - StatusLeft - 16, 17);

    Btn_Cancel = new FlatButton(P_Buttons);
    Btn_Cancel->setObjectName(u"Btn_Cancel"_s);
    Btn_Cancel->setGeometry(16, 6, 110, 28);
    Btn_Update = new FlatButton(P_Buttons);
    Btn_Update->setObjectName(u"Btn_Update"_s);
    Btn_Update->setGeometry(132, 6, 228, 28);
    // Neither button may become the dialog's default, so Enter in an octet field does not press
    // one.
    Btn_Update->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);

    setTabOrder(E_IP1, E_IP2);
    setTabOrder(E_IP2, E_IP3);
    setTabOrder(E_IP3, E_IP4);
    setTabOrder(E_IP4, CB_Update_Options);
    setTabOrder(CB_Update_Options, CB_Update_Option_Read_Back);
    setTabOrder(CB_Update_Option_Read_Back, Btn_Cancel);
    setTabOrder(Btn_Cancel, Btn_Update);

    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBoot::Btn_CancelClick);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

    // Picks the system services and builds the first PingTest; without it m_pingTest would be null
    // when Send_Ping or ping_res use it.
    setEchoServices(nullptr, nullptr);
}

TFBoot::~TFBoot() = default;

// Null services fall back to the owned system ones; an empty clock leaves the new PingTest on its
// own monotonic clock.
void TFBoot::setEchoServices(EchoClient *echo, NameResolver *resolver, std::function<std::int64_t()> clock)
{
    m_echo = echo ? echo : m_systemEcho.get();
    m_resolver = resolver ? resolver : m_systemResolver.get();
    m_clock = std::move(clock);
    rebuildPingTest();
}

void TFBoot::rebuildPingTest()
{
    // A fresh PingTest replaces the earlier one, so its results and counters start from zero.
    m_pingTest = std::make_unique<PingTest>(*m_echo, *m_resolver);
    if (m_clock) {
        m_pingTest->clock = m_clock;
    }
    // Processing events keeps the window painting and lets a close reach reject, which sets
    // m_abortTest; returning false then makes Send_Ping abort the test.
    m_pingTest->idle = [this] {
        QCoreApplication::processEvents();
        return !m_abortTest;
    };
}

int TFBoot::ping_res() const
{
    return m_pingTest->ping_res;
}

void TFBoot::Set_Lang()
{
    setWindowTitle(tx(1002));
    L_SW_Desc->setText(tx(1003));
    L_SW_Desc->adjustSize();
    L_IP_Address->setText(tx(1006));
    L_IP_Address->adjustSize();
    E_IP1->setToolTip(tx(1021));
    E_IP2->setToolTip(tx(1022));
    E_IP3->setToolTip(tx(1023));
    E_IP4->setToolTip(tx(1024));
    L_Update_Option->setText(tx(1014));
    L_Update_Option->adjustSize();
    // clear() leaves no current item, so the selection is read first and restored after the items
    // are refilled in the new language; before the first fill it is -1 and becomes 0.
    const int selected = CB_Update_Options->currentIndex();
    CB_Update_Options->clear();
    CB_Update_Options->addItems({tx(1015), tx(1016), tx(1017)});
    CB_Update_Options->setCurrentIndex(selected < 0 ? 0 : selected);
    CB_Update_Options->setToolTip(tx(1032));
    CB_Update_Option_Read_Back->setText(tx(1018));
    CB_Update_Option_Read_Back->adjustSize();
    CB_Update_Option_Read_Back->setToolTip(tx(1033));
    Btn_Cancel->setText(tx(1019));
    Btn_Cancel->setToolTip(tx(1034));
    Btn_Update->setText(tx(1020));
    Btn_Update->setToolTip(tx(1035));
}

bool TFBoot::FormShow()
{
    const AppState &s = appState();
    Set_Lang();
    L_SW_Code->setText(s.Model_Code);
    L_SW_Code->adjustSize();
    // An address that cannot be split leaves the fields as they are, initially "0".
    if (!s.Last_IP_Address.isEmpty()) {
        if (const std::optional<IpParts> parts = Split_IP_Address(s.Last_IP_Address)) {
            E_IP1->setText((*parts)[0]);
            E_IP2->setText((*parts)[1]);
            E_IP3->setText((*parts)[2]);
            E_IP4->setText((*parts)[3]);
        }
    }
    // A stored option outside the list falls back to the first entry.
    CB_Update_Options->setCurrentIndex(
        s.Update_Option >= 0 && s.Update_Option < CB_Update_Options->count() ? s.Update_Option : 0);
    CB_Update_Option_Read_Back->setChecked(s.Read_Back);
    L_Update_Status->clear();
    E_IP1->setFocus();
    return true;
}

bool TFBoot::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on line edits reach KeyPress; when it returns true the key is consumed and
    // never typed.
    if (event->type() == QEvent::KeyPress) {
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (field && KeyPress(field, static_cast<QKeyEvent *>(event)->text())) {
            return true;
        }
    }
    return FrameWindow::eventFilter(watched, event);
}

bool TFBoot::KeyPress(QLineEdit *field, const QString &text)
{
    if (text != u".") {
        return false;
    }
    // The dot separates the octets: it moves on to the next field and is never typed.
    if (field == E_IP1) {
        E_IP2->setFocus();
    } else if (field == E_IP2) {
        E_IP3->setFocus();
    } else if (field == E_IP3) {
        // In the last field the dot is swallowed without moving focus.
        E_IP4->setFocus();
    }
    return true;
}

QString TFBoot::targetText() const
{
    return QStringList{E_IP1->text(), E_IP2->text(), E_IP3->text(), E_IP4->text()}.join(u'.');
}

bool TFBoot::Send_Ping()
{
    return m_pingTest->Send_Ping(targetText());
}

void TFBoot::Btn_CancelClick()
{
    reject();
}

void TFBoot::reject()
{
    // Closing the window during the reachability test stops the test; nothing is stored or started.
    m_abortTest = m_busy;
    FrameWindow::reject();
}

void TFBoot::Btn_UpdateClick()
{
    // The ping test and the updater wait both process events, so a second click can arrive while
    // the first one is still running.
    if (m_busy) {
        return;
    }
    m_busy = true;
    m_abortTest = false;
    Btn_Update->setEnabled(false);
    L_Update_Status->clear();
    runGuarded([this] {
        // The test ends after two replies or 5 seconds; answered only says the last echo got a
        // reply, so a test that reaches the limit with one reply passes when that reply came last.
        const bool answered = Send_Ping();
        // A closed window ends the command silently.
        if (m_pingTest->failure == PingFailure::Aborted) {
            return;
        }
        if (!answered) {
            // A last echo left unanswered is checked first and gives a warning, whatever ended the
            // test; other failures, such as an unresolvable address or a send error, give an
            // error, with text 1039 added when echo requests are not permitted.
            if (m_pingTest->ping_res == 2) {
                messages().warning(tx(1036));
            } else if (m_pingTest->failure == PingFailure::NoPermission) {
                messages().error(tx(1037) + u'\n' + tx(1039));
            } else {
                messages().error(tx(1037));
            }
            return;
        }
        AppState &s = appState();
        // The address and options are kept in the application state only once the device has
        // answered.
        s.Last_IP_Address = targetText();
        s.Update_Option = CB_Update_Options->currentIndex();
        s.Read_Back = CB_Update_Option_Read_Back->isChecked();
        Compile_XML_Parameter_New_Boot();
        runUpdater();
    });
    m_busy = false;
    Btn_Update->setEnabled(true);
}

void TFBoot::runUpdater()
{
    const QString program = joinPath(appState().Dir_Exe, updaterProgramName());
    // Only a log this run writes tells about this run.
    const LogMark log(updaterLogPath(program));
    std::unique_ptr<UpdaterProgress> progress;
    const LaunchOutcome outcome =
        Start_Program(program, QString(), false, m_updaterLimitMs, [this, &progress](std::int64_t elapsedMs) {
            if (!progress) {
                progress = std::make_unique<UpdaterProgress>(this);
                progress->show();
            }
            progress->setElapsed(elapsedMs / 1000);
            QCoreApplication::processEvents();
        });
    // The dialog is destroyed before any result message is shown.
    progress.reset();
    reportUpdaterResult(outcome, log.linesWritten(UpdaterLogLinesShown));
}

void TFBoot::reportUpdaterResult(const LaunchOutcome &outcome, const QStringList &logLines)
{
    const auto withNumber = [](int textNumber, qint64 number) {
        return QString(tx(textNumber)).replace(u"%d"_s, QString::number(number));
    };
    // When the run wrote log lines, the text gets heading 1045 and those lines appended, one per
    // line.
    const auto withLog = [&logLines](QString text) {
        if (!logLines.isEmpty()) {
            text += u'\n' + tx(1045) + u'\n' + logLines.join(u'\n');
        }
        return text;
    };
    switch (outcome.result) {
    case LaunchResult::NotStarted:
        messages().error(tx(1038));
        return;
    case LaunchResult::Finished:
        // A zero exit code is shown only in the status line, without a message.
        if (outcome.exitCode == 0) {
            L_Update_Status->setText(tx(1046));
        } else {
            messages().error(withLog(withNumber(1041, outcome.exitCode)));
        }
        return;
    case LaunchResult::Crashed:
        messages().error(withLog(withNumber(1042, outcome.signal)));
        return;
    case LaunchResult::Lost:
        messages().warning(withLog(tx(1043)));
        return;
    case LaunchResult::TimedOut:
        // The limit is shown in whole seconds: 600000 ms becomes 600.
        messages().warning(withLog(withNumber(1044, m_updaterLimitMs / 1000)));
        return;
    }
}

void Update_Device(TFBoot &boot)
{
    // The bank pair is recovered before anything else. A failed payload check shows text 30 and
    // stops before any bank is compiled; otherwise the banks are compiled and saved, then the
    // window is switched to its update step with Form_Type 1.
    runGuarded([&boot] {
        const AppState &s = appState();
        recoverBankPair(bankFolderPath(s.Dir_Project));
        if (!Check_Config_LoraWAN()) {
            messages().error(tx(30));
            return;
        }
        const CompiledBanks banks = Compile_Banks(s.File_ParGen, s.File_LoRaWAN_Rules, s.File_Modbus_Rules);
        Save_Banks(banks, s.Dir_Project);
        boot.Form_Type = 1;
        boot.showStep();
    });
}

} // namespace ordalis
