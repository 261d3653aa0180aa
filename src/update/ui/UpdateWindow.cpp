/*
 * Builds the update window and drives one device update from it. The constructor lays out the
 * address fields, the option panel and the buttons, and Set_Lang and FormShow fill them from the
 * session's texts and saved settings. The update button creates a DeviceUpdate child that starts
 * at the echo test. The window then follows it through stepFinished, updaterWaiting and
 * runFinished: it stores the settings once the echo test passed, marks the updater log before the
 * updater runs, and reports how the updater ended. endRun stops the run, drops the progress dialog
 * and log mark, and gives input back. Update_Device runs a window-less DeviceUpdate up to the
 * image step before showing the window.
 */
#include "update/ui/UpdateWindow.h"

#include "base/Maker.h"
#include "base/Session.h"
#include "common/IntReading.h"
#include "common/Messages.h"
#include "common/ui/ElidedText.h"
#include "common/ui/FlatButton.h"
#include "image/ImageDiff.h"
#include "update/DeviceUpdate.h"
#include "update/EchoClient.h"
#include "update/IpAddress.h"
#include "update/PingTest.h"
#include "update/UpdaterLaunch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// The panels stack under the frame's title bar: the address panel starts at TitleHeight, and the
// options panel starts 49 pixels lower.
constexpr int IpPanelTop = FrameWindow::TitleHeight;
constexpr int IpPanelHeight = 49;
constexpr int OptionsPanelTop = IpPanelTop + IpPanelHeight;
constexpr int OptionsPanelHeight = 72;
constexpr int OctetWidth = 41;
// Left edges of the four octet fields. Each field is 41 pixels wide, so a 15-pixel gap follows it
// (35+41=76, up to 91), and that gap holds the dot label.
constexpr int OctetLefts[4] = {35, 91, 147, 203};
constexpr int OctetTop = 23;
constexpr int StatusLeft = 200;
// How many of the updater log's last non-blank lines a failure message carries after its heading.
constexpr int UpdaterLogLinesShown = 5;
// The update button's caption for each update option, in the order of the list.
constexpr int UpdateCaptionTexts[3] = {1050, 1051, 1052};

} // namespace

// Shown while the updater runs: the configurator waits for it and takes no input meanwhile, but
// keeps painting and counts the seconds so that it does not look hung.
class UpdaterProgress final : public QDialog
{
public:
    // The dialog is application-modal and has neither a help nor a close button; reject is also
    // emptied below. The only way it goes away is the window resetting m_progress. The label reads
    // zero seconds until the first wait report arrives.
    UpdaterProgress(const Texts &texts, QWidget *parent) : QDialog(parent), m_texts(texts)
    {
        setObjectName(u"F_Updater_Progress"_s);
        applyWindowLook(this);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        setWindowModality(Qt::ApplicationModal);
        setWindowTitle(parent ? parent->windowTitle() : QString());
        auto *layout = new QVBoxLayout(this);
        L_Updater_Progress = new QLabel(this);
        L_Updater_Progress->setObjectName(u"L_Updater_Progress"_s);
        L_Updater_Progress->setTextFormat(Qt::PlainText);
        L_Updater_Progress->setMinimumWidth(260);
        layout->addWidget(L_Updater_Progress);
        setElapsed(0);
    }

    // Takes whole seconds and hands them to a numbered text that fills in the count.
    void setElapsed(std::int64_t seconds)
    {
        L_Updater_Progress->setText(m_texts.text(1040, seconds));
    }

    // The wait cannot be cut short from here: the updater owns the device until it ends.
    void reject() override {}

private:
    const Texts &m_texts;
    QLabel *L_Updater_Progress = nullptr;
};

// The system echo client and name resolver are created and owned here, so setEchoServices can fall
// back to them. The updater limit starts at UpdaterTimeLimitMs (150000 ms) until
// setUpdaterTimeLimit changes it.
UpdateWindow::UpdateWindow(Session &session, QWidget *parent)
    : FrameWindow(session.messages(), parent, ClientWidth, ClientHeight), m_session(session), m_systemEcho(createSystemEchoClient()),
      m_systemResolver(createSystemNameResolver()), m_updaterLimitMs(UpdaterTimeLimitMs)
{
    setObjectName(u"TFBoot"_s);

    P_IP_Address = new QWidget(this);
    P_IP_Address->setObjectName(u"P_IP_Address"_s);
    P_IP_Address->setGeometry(0, IpPanelTop, ClientWidth, IpPanelHeight);
    L_IP_Address = new QLabel(P_IP_Address);
    L_IP_Address->setObjectName(u"L_IP_Address"_s);
    L_IP_Address->setTextFormat(Qt::PlainText);
    L_IP_Address->move(16, 4);
    // Pointers to the four member pointers let one loop create and store the fields. Each field
    // starts at "0" and is filtered by this window, so a typed dot moves to the next field.
    QLineEdit **fields[4] = {&E_IP1, &E_IP2, &E_IP3, &E_IP4};
    for (int i = 0; i < 4; ++i) {
        auto *field = new QLineEdit(u"0"_s, P_IP_Address);
        field->setObjectName(u"E_IP%1"_s.arg(i + 1));
        field->setGeometry(OctetLefts[i], OctetTop, OctetWidth, 21);
        field->installEventFilter(this);
        *fields[i] = field;
        // A dot label fills the gap after the previous field. For i=1 it starts at 35+41=76 and is
        // 91-35-41=15 pixels wide.
        if (i > 0) {
            auto *dot = new QLabel(u"."_s, P_IP_Address);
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
    L_Update_Option->setTextFormat(Qt::PlainText);
    L_Update_Option->move(16, 4);
    CB_Update_Options = new QComboBox(P_Options);
    CB_Update_Options->setObjectName(u"CB_Update_Options"_s);
    CB_Update_Options->setGeometry(35, 23, 382, 21);
    CB_Update_Option_Read_Back = new QCheckBox(P_Options);
    CB_Update_Option_Read_Back->setObjectName(u"CB_Update_Option_Read_Back"_s);
    CB_Update_Option_Read_Back->move(16, 50);
    // Read-back starts checked here; FormShow later replaces this with the saved setting.
    CB_Update_Option_Read_Back->setChecked(true);
    L_Update_Status = new QLabel(P_Options);
    L_Update_Status->setObjectName(u"L_Update_Status"_s);
    L_Update_Status->setTextFormat(Qt::PlainText);
    L_Update_Status->setGeometry(StatusLeft, 50, ClientWidth - StatusLeft - 16, 17);

    // The buttons live in the frame's P_Buttons panel. All three have autoDefault switched off, so
    // giving one of them focus does not make it the dialog's default button.
    Btn_Cancel = new FlatButton(P_Buttons);
    Btn_Cancel->setObjectName(u"Btn_Cancel"_s);
    Btn_Cancel->setGeometry(16, 6, 110, 28);
    Btn_Update = new FlatButton(P_Buttons);
    Btn_Update->setObjectName(u"Btn_Update"_s);
    Btn_Update->setGeometry(132, 6, 228, 28);
    Btn_Update->setAutoDefault(false);
    Btn_Changes = new FlatButton(P_Buttons);
    Btn_Changes->setObjectName(u"Btn_Changes"_s);
    Btn_Changes->setGeometry(366, 6, 75, 28);
    Btn_Changes->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);

    PB_Echo_Test = new QProgressBar(this);
    PB_Echo_Test->setObjectName(u"PB_Echo_Test"_s);
    PB_Echo_Test->setGeometry(StatusLeft, OptionsPanelTop + 50, ClientWidth - StatusLeft - 16, 17);
    PB_Echo_Test->setRange(0, 0); // no end known beforehand: a busy indicator
    PB_Echo_Test->setTextVisible(false);
    PB_Echo_Test->hide();

    // Tab order runs through the octets, the option list, the check box, then Cancel and Update.
    // Btn_Changes is not placed in this chain.
    setTabOrder(E_IP1, E_IP2);
    setTabOrder(E_IP2, E_IP3);
    setTabOrder(E_IP3, E_IP4);
    setTabOrder(E_IP4, CB_Update_Options);
    setTabOrder(CB_Update_Options, CB_Update_Option_Read_Back);
    setTabOrder(CB_Update_Option_Read_Back, Btn_Cancel);
    setTabOrder(Btn_Cancel, Btn_Update);

    connect(Btn_Cancel, &QPushButton::clicked, this, &UpdateWindow::Btn_CancelClick);
    connect(Btn_Update, &QPushButton::clicked, this, &UpdateWindow::Btn_UpdateClick);
    connect(Btn_Changes, &QPushButton::clicked, this, &UpdateWindow::Btn_ChangesClick);
    addOkCancelKeys(Btn_Update, Btn_Cancel);
    // Any change of the chosen option renews the update button's caption. This includes the
    // changes Set_Lang causes when it clears and refills the list.
    connect(CB_Update_Options, &QComboBox::currentIndexChanged, this, &UpdateWindow::setUpdateCaption);

    // Passing null for both services selects the window's own system client and resolver, and
    // builds the first PingTest.
    setEchoServices(nullptr, nullptr);
}

UpdateWindow::~UpdateWindow()
{
    // The run's echo test uses this window's services: stop it before they go.
    if (m_run) {
        m_run->stop();
    }
}

void UpdateWindow::setEchoServices(EchoClient *echo, NameResolver *resolver, std::function<std::int64_t()> clock)
{
    // A null argument falls back to the owned system service. A non-null service is not owned
    // here, so it must stay alive as long as the window uses it.
    m_echo = echo ? echo : m_systemEcho.get();
    m_resolver = resolver ? resolver : m_systemResolver.get();
    m_clock = std::move(clock);
    // PingTest takes the services by reference when it is built, so it is rebuilt after every
    // replacement. The previous test object and whatever it held are discarded.
    rebuildPingTest();
}

void UpdateWindow::rebuildPingTest()
{
    m_pingTest = std::make_unique<PingTest>(*m_echo, *m_resolver);
    // With an empty clock, the PingTest keeps its own clock.
    if (m_clock) {
        m_pingTest->clock = m_clock;
    }
}

int UpdateWindow::ping_res() const
{
    return m_pingTest->ping_res;
}

void UpdateWindow::Set_Lang()
{
    setWindowTitle(m_session.texts.text(1002));
    L_SW_Desc->setText(m_session.texts.text(1003));
    L_SW_Desc->adjustSize();
    L_IP_Address->setText(m_session.texts.text(1006));
    L_IP_Address->adjustSize();
    E_IP1->setToolTip(m_session.texts.text(1021));
    E_IP2->setToolTip(m_session.texts.text(1022));
    E_IP3->setToolTip(m_session.texts.text(1023));
    E_IP4->setToolTip(m_session.texts.text(1024));
    L_Update_Option->setText(m_session.texts.text(1014));
    L_Update_Option->adjustSize();
    // clear() resets the combo box's index, so the choice is saved first and restored afterwards.
    // On the first call the list is empty and the index is -1, which is restored as 0.
    const int selected = CB_Update_Options->currentIndex();
    CB_Update_Options->clear();
    // Three items, one for each of the three captions in UpdateCaptionTexts.
    CB_Update_Options->addItems({m_session.texts.text(1015), m_session.texts.text(1016), m_session.texts.text(1017)});
    CB_Update_Options->setCurrentIndex(selected < 0 ? 0 : selected);
    CB_Update_Options->setToolTip(m_session.texts.text(1032));
    CB_Update_Option_Read_Back->setText(m_session.texts.text(1018));
    CB_Update_Option_Read_Back->adjustSize();
    CB_Update_Option_Read_Back->setToolTip(m_session.texts.text(1033));
    Btn_Cancel->setText(m_session.texts.text(1019));
    Btn_Cancel->setToolTip(m_session.texts.text(1034));
    setUpdateCaption();
    Btn_Update->setToolTip(m_session.texts.text(1035));
    Btn_Changes->setText(m_session.texts.text(1070));
    Btn_Changes->setToolTip(m_session.texts.text(1071));
}

void UpdateWindow::setUpdateCaption()
{
    const int option = CB_Update_Options->currentIndex();
    // An index outside 0..2 falls back to the first caption, e.g. -1 while clear() empties the
    // list.
    Btn_Update->setText(m_session.texts.text(UpdateCaptionTexts[option >= 0 && option < 3 ? option : 0]));
}

void UpdateWindow::focusAddress()
{
    // The first field whose reading is below 0 or above 255 is focused. For 10, 300, 1, 2 that is
    // the second field. When all four are in range, the first field is used.
    QLineEdit *field = E_IP1;
    for (QLineEdit *octet : {E_IP1, E_IP2, E_IP3, E_IP4}) {
        const int value = integerReading(octet->text());
        if (value < 0 || value > 255) {
            field = octet;
            break;
        }
    }
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

bool UpdateWindow::FormShow()
{
    // Texts are applied before the settings, so the option list already holds its three items when
    // the saved index is checked against count().
    const Settings &s = m_session.settings();
    Set_Lang();
    L_SW_Code->setText(QString::fromUtf16(ModelCode));
    L_SW_Code->adjustSize();
    // The saved address fills the fields only when Split_IP_Address yields parts. Otherwise the
    // fields keep what they held.
    if (!s.lastIpAddress.isEmpty()) {
        if (const std::optional<IpParts> parts = Split_IP_Address(s.lastIpAddress)) {
            E_IP1->setText((*parts)[0]);
            E_IP2->setText((*parts)[1]);
            E_IP3->setText((*parts)[2]);
            E_IP4->setText((*parts)[3]);
        }
    }
    // A saved option outside the list falls back to the first option, e.g. 5 with three items.
    CB_Update_Options->setCurrentIndex(
        s.updateOption >= 0 && s.updateOption < CB_Update_Options->count() ? s.updateOption : 0);
    CB_Update_Option_Read_Back->setChecked(s.readBack);
    L_Update_Status->clear();
    E_IP1->setFocus(Qt::TabFocusReason);
    E_IP1->selectAll();
    return true;
}

bool UpdateWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *field = qobject_cast<QLineEdit *>(watched);
        // Only key presses on line edits are passed to KeyPress. A key it takes is swallowed;
        // everything else goes on to FrameWindow's filter.
        if (field && KeyPress(field, static_cast<QKeyEvent *>(event)->text())) {
            return true;
        }
    }
    return FrameWindow::eventFilter(watched, event);
}

bool UpdateWindow::KeyPress(QLineEdit *field, const QString &text)
{
    // Only a dot is handled here; every other key, digits included, is typed normally.
    if (text != u".") {
        return false;
    }
    // The dot separates the octets: it moves on to the next field, selected whole so that what is
    // typed replaces it, and is never typed.
    QLineEdit *next = field == E_IP1 ? E_IP2 : field == E_IP2 ? E_IP3 : field == E_IP3 ? E_IP4 : nullptr;
    // In the fourth field there is no next field, so the dot is still swallowed and the focus
    // stays where it is.
    if (next) {
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
    }
    return true;
}

QString UpdateWindow::targetText() const
{
    return QStringList{E_IP1->text(), E_IP2->text(), E_IP3->text(), E_IP4->text()}.join(u'.');
}

void UpdateWindow::Btn_CancelClick()
{
    reject();
}

void UpdateWindow::reject()
{
    // Closing the window during the reachability test stops the test; nothing is stored or started.
    endRun();
    FrameWindow::reject();
}

void UpdateWindow::holdInput(bool held)
{
    // Disabling the two panels disables every field inside them. Btn_Cancel stays enabled so the
    // window can still be closed during a run.
    P_IP_Address->setEnabled(!held);
    P_Options->setEnabled(!held);
    Btn_Update->setEnabled(!held);
    Btn_Changes->setEnabled(!held);
    // The busy bar is only hidden here; Btn_UpdateClick shows it after holding the input.
    if (!held) {
        PB_Echo_Test->hide();
    }
}

void UpdateWindow::endRun()
{
    // With no run, for example when reject is called while idle, this does nothing.
    if (!m_run) {
        return;
    }
    m_run->stop();
    // The run may be the sender of the signal being handled: it goes once that has returned.
    m_run->deleteLater();
    // The pointer is cleared at once, so busy() turns false and a second endRun does nothing, even
    // before the deferred delete happens.
    m_run = nullptr;
    // Both are released here whether or not the run reached the updater.
    m_progress.reset();
    m_updaterLog.reset();
    holdInput(false);
}

void UpdateWindow::Btn_UpdateClick()
{
    // The status line is cleared so that an earlier confirmation does not stand beside the new
    // run.
    L_Update_Status->clear();
    runGuarded([this] {
        // The run is a child of the window and is connected before start(), so signals it emits
        // while starting are already received.
        m_run = new DeviceUpdate(m_session.configuration(), m_session.folders, this);
        connect(m_run, &DeviceUpdate::stepFinished, this, &UpdateWindow::stepFinished);
        // The images handed to the updater are kept, so that the next update can say what it changes.
        connect(m_run, &DeviceUpdate::updaterStarted, this,
                [this] { runGuarded([this] { keepSentImages(m_session.configuration().folder); }); });
        connect(m_run, &DeviceUpdate::updaterWaiting, this, &UpdateWindow::updaterWaiting);
        connect(m_run, &DeviceUpdate::finished, this, &UpdateWindow::runFinished);
        UpdateRequest request;
        // The request carries a copy of the stored settings, updated with the window's address,
        // option and read-back choice. These become the session's settings only in stepFinished,
        // after the echo test passed.
        request.settings = m_session.settings();
        request.settings.lastIpAddress = targetText();
        request.settings.updateOption = CB_Update_Options->currentIndex();
        request.settings.readBack = CB_Update_Option_Read_Back->isChecked();
        request.target = targetText();
        // The PingTest stays owned by the window; the request only points to it.
        request.echo = m_pingTest.get();
        request.updaterLimitMs = m_updaterLimitMs;
        // The images were checked and saved by Update_Device before the window opened.
        request.from = UpdateStep::EchoTest;
        // Input is held and the busy bar shown before the run starts; endRun undoes both.
        holdInput(true);
        PB_Echo_Test->show();
        m_run->start(request);
    });
}

void UpdateWindow::stepFinished(UpdateStep step, bool passed)
{
    // The busy bar is hidden when the echo test ends, whether it passed or not.
    if (step == UpdateStep::EchoTest) {
        PB_Echo_Test->hide();
    }
    if (!passed) {
        return;
    }
    // The step's work runs inside runGuarded. A false result ends the run here and gives the input
    // back.
    const bool goesOn = runGuarded([this, step] {
        if (step == UpdateStep::EchoTest) {
            // The window keeps the address and choices of an update that reached the device.
            m_session.setSettings(m_run->request().settings);
        } else if (step == UpdateStep::Job) {
            // Only a log this run writes tells about this run.
            m_updaterLog = std::make_unique<LogMark>(updaterLogPath(m_run->updaterProgram()));
        }
    });
    if (!goesOn) {
        endRun();
    }
}

void UpdateWindow::updaterWaiting(qint64 elapsedMs)
{
    // The dialog is created on the first wait report and reused after that. For example, 12345 ms
    // shows as 12 s.
    if (!m_progress) {
        m_progress = std::make_unique<UpdaterProgress>(m_session.texts, this);
        m_progress->show();
    }
    m_progress->setElapsed(elapsedMs / 1000);
}

void UpdateWindow::runFinished(const UpdateResult &result)
{
    // A completed updater step is handled in order. The dialog goes first, then the log lines are
    // read while the mark still exists (endRun drops it), and then the outcome is reported. With
    // no mark, no log lines are added.
    if (result.step == UpdateStep::Updater && !result.error) {
        m_progress.reset();
        const QStringList logLines = m_updaterLog ? m_updaterLog->linesWritten(UpdaterLogLinesShown) : QStringList();
        endRun();
        runGuarded([this, &result, &logLines] { reportUpdaterResult(result.updater, logLines); });
        return;
    }
    // For any other end, a stored error is rethrown inside runGuarded so that it handles it.
    // Otherwise the echo verdict's failure texts are shown: as a warning for NoAnswer, and as an
    // error for any other non-empty list.
    runGuarded([this, &result] {
        if (result.error) {
            std::rethrow_exception(result.error);
        }
        QStringList texts;
        for (const int number : echoFailureTexts(result.echo)) {
            texts << m_session.texts.text(number);
        }
        if (result.echo == EchoVerdict::NoAnswer) {
            messages().warning(texts.join(u'\n'));
        } else if (!texts.isEmpty()) {
            messages().error(texts.join(u'\n'));
        }
    });
    // The run is ended after reporting, so the address focus below lands on fields that are
    // enabled again.
    endRun();
    // No device at the address: the address is what to look at (a missing permission is not its fault).
    if (result.step == UpdateStep::EchoTest && !result.error &&
        (result.echo == EchoVerdict::NoAnswer || result.echo == EchoVerdict::Unreachable)) {
        focusAddress();
    }
}

void UpdateWindow::Btn_ChangesClick()
{
    // Compiles the banks from the configuration's three rule files and compares them with the
    // images kept in the configuration folder.
    runGuarded([this] {
        const Configuration &c = m_session.configuration();
        const Texts &texts = m_session.texts;
        const UpdateChanges changes =
            updateChanges(Compile_Banks(c.parGenFile, c.loRaWANRulesFile, c.modbusRulesFile), c.folder);
        if (changes.firstUpdate) {
            messages().information(texts.text(1072));
            return;
        }
        if (changes.changes.isEmpty()) {
            messages().information(texts.text(1073));
            return;
        }
        // At most 30 changes are listed. With 42 changes, the 12 left over are counted in one
        // final line.
        constexpr qsizetype shown = 30;
        QStringList lines{texts.text(1074)};
        for (qsizetype i = 0; i < changes.changes.size() && i < shown; ++i) {
            lines.append(changes.changes[i].text());
        }
        if (changes.changes.size() > shown) {
            lines.append(texts.text(1075, changes.changes.size() - shown));
        }
        messages().information(lines.join(u'\n'));
    });
}

void UpdateWindow::reportUpdaterResult(const LaunchOutcome &outcome, const QStringList &logLines)
{
    const Texts &texts = m_session.texts;
    // The log lines are appended under a heading only when the mark found a log written during
    // this run.
    const auto withLog = [&texts, &logLines](QString text) {
        if (!logLines.isEmpty()) {
            text += u'\n' + texts.text(1045) + u'\n' + logLines.join(u'\n');
        }
        return text;
    };
    switch (outcome.result) {
    case LaunchResult::NotStarted:
        messages().error(texts.text(1038));
        return;
    case LaunchResult::Finished:
        // Only exit status 0 counts as success; it goes to the status line instead of a message.
        if (outcome.exitCode == 0) {
            setElidedText(L_Update_Status, texts.text(1046)); // a long translation ends in an ellipsis
        } else {
            messages().error(withLog(texts.text(1041, outcome.exitCode)));
        }
        return;
    case LaunchResult::Crashed:
        messages().error(withLog(texts.text(1042, outcome.signal)));
        return;
    case LaunchResult::Lost:
        messages().warning(withLog(texts.text(1043)));
        return;
    case LaunchResult::TimedOut:
        // The limit is shown in whole seconds: 150000 ms gives 150.
        messages().warning(withLog(texts.text(1044, m_updaterLimitMs / 1000)));
        return;
    }
}

PayloadCheck Update_Device(UpdateWindow &boot)
{
    const Session &session = boot.session();
    // A window-less run: it has no parent and is destroyed when this function returns.
    DeviceUpdate update(session.configuration(), session.folders);
    bool ready = false;
    PayloadCheck payload;
    // The lambda captures locals by reference. It is connected to update, which lives exactly as
    // long as they do.
    QObject::connect(&update, &DeviceUpdate::finished, [&session, &ready, &payload](const UpdateResult &result) {
        ready = result.passed;
        payload = result.payload;
        runGuarded(session.messages(), [&session, &result] {
            if (result.error) {
                std::rethrow_exception(result.error);
            }
            if (!result.passed) {
                session.messages().error(session.texts.text(30));
            }
        });
    });
    // The window opens once the images are saved; its button runs the rest.
    UpdateRequest request;
    // The run stops after the image step; the window's button later resumes from the echo test.
    request.until = UpdateStep::Images;
    update.start(request);
    // ready is read right after start returns. So the window opens only if the run reported a
    // passing end by then; otherwise the default PayloadCheck is returned and no window opens.
    if (ready) {
        runGuarded(session.messages(), [&boot] { boot.showStep(); });
    }
    return payload;
}

} // namespace ordalis
