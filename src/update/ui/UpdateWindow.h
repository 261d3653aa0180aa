#pragma once

#include "common/ui/FrameWindow.h"
#include "update/PayloadCheck.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QLineEdit;
class QPushButton;

namespace ordalis {

class DeviceUpdate;
class EchoClient;
class LogMark;
class UpdaterProgress;
class NameResolver;
class PingTest;
class Session;
struct LaunchOutcome;
struct UpdateResult;
enum class UpdateStep;

// The update window: the converter's IP address and what to update; its update button tests that
// the converter answers, writes the updater job and runs the updater.
class UpdateWindow : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateWindow)

public:
    static constexpr int ClientWidth = 449;
    static constexpr int ClientHeight = 230;

    explicit UpdateWindow(Session &session, QWidget *parent = nullptr);
    ~UpdateWindow() override;

    void Set_Lang() override;

    // The session whose configuration and settings the update uses.
    [[nodiscard]] Session &session() const { return m_session; }

    // Result of the last echo of the reachability test: 0 none yet, 1 answered, 2 not answered.
    [[nodiscard]] int ping_res() const;

    // Replaces the echo client and the name resolution (not owned; nullptr restores the system's),
    // and the millisecond clock of the reachability test (empty restores the monotonic clock).
    void setEchoServices(EchoClient *echo, NameResolver *resolver, std::function<std::int64_t()> clock = {});

    // How long the update waits for the updater.
    void setUpdaterTimeLimit(int milliseconds) { m_updaterLimitMs = milliseconds; }

    // True while the reachability test or the updater runs; the window takes no input meanwhile
    // but closing it.
    [[nodiscard]] bool busy() const { return m_run != nullptr; }

    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP1 = nullptr;
    QLineEdit *E_IP2 = nullptr;
    QLineEdit *E_IP3 = nullptr;
    QLineEdit *E_IP4 = nullptr;
    QLabel *L_Update_Option = nullptr;
    QComboBox *CB_Update_Options = nullptr;
    QCheckBox *CB_Update_Option_Read_Back = nullptr;
    QLabel *L_Update_Status = nullptr; // the window's status line: the confirmation of a finished update
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Update = nullptr;
    QPushButton *Btn_Changes = nullptr;
    QProgressBar *PB_Echo_Test = nullptr; // runs in the status line while the device is being tested
    QWidget *P_IP_Address = nullptr;
    QWidget *P_Options = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    bool FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Btn_UpdateClick();
    void Btn_CancelClick();
    // Shows what the update changes in the device against the images sent last.
    void Btn_ChangesClick();
    // The key handler of the octet fields; true when the key was taken.
    bool KeyPress(QLineEdit *field, const QString &text);
    [[nodiscard]] QString targetText() const;
    // The run after the click: what the window does between its steps, the updater's wait and the end.
    void stepFinished(UpdateStep step, bool passed);
    void updaterWaiting(qint64 elapsedMs);
    void runFinished(const UpdateResult &result);
    // Ends the run: stops its waits, drops it and gives the input back.
    void endRun();
    void holdInput(bool held);
    // The update button's caption for the option chosen.
    void setUpdateCaption();
    // After a test that found no device at the address: the first octet field that holds no octet,
    // or the first field, focused and selected.
    void focusAddress();
    // Tells how the updater's run ended: a failure in a message, with the last lines of its log;
    // a zero exit status in the status line.
    void reportUpdaterResult(const LaunchOutcome &outcome, const QStringList &logLines);
    void rebuildPingTest();

    Session &m_session;
    std::unique_ptr<EchoClient> m_systemEcho;
    std::unique_ptr<NameResolver> m_systemResolver;
    EchoClient *m_echo = nullptr;
    NameResolver *m_resolver = nullptr;
    std::function<std::int64_t()> m_clock;
    std::unique_ptr<PingTest> m_pingTest;
    int m_updaterLimitMs;
    DeviceUpdate *m_run = nullptr; // the update in progress, owned as a child
    std::unique_ptr<UpdaterProgress> m_progress;
    std::unique_ptr<LogMark> m_updaterLog;
};

} // namespace ordalis

namespace ordalis {
// The update command: checks the payload sizes, compiles and saves the images, then opens the
// update window. Errors are reported and end the command. Returns the payload check, so that the
// caller can show the rule that does not fit.
PayloadCheck Update_Device(UpdateWindow &boot);
} // namespace ordalis
