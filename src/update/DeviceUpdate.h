#pragma once

#include "base/Workspace.h"
#include "update/PayloadCheck.h"
#include "update/UpdaterLaunch.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QTimer;

namespace ordalis {

class PingTest;
struct Settings;

// How the echo test before an update ended.
enum class EchoVerdict
{
    Answered,     // the device answered: the update goes on
    NoAnswer,     // echoes went out and the last one was not answered
    Unreachable,  // the test could not be carried out: no address, or an echo could not be sent
    NoPermission, // the test could not be carried out: this user may not send echo requests
    Aborted,      // the test was stopped from outside; nothing is to be told
};

// The verdict of a test that returned `answered`.
[[nodiscard]] EchoVerdict echoVerdict(bool answered, const PingTest &test);

// The texts that tell a failed echo test, in the order they are shown; none for Answered and Aborted.
[[nodiscard]] QList<int> echoFailureTexts(EchoVerdict verdict);

// One update of a device, the same sequence for the update window and `ordalis-cli update`:
// payload check, compilation and saving of the images, echo test, job file, updater. The quick
// steps return their outcome; the echo test and the wait for the updater go on between events,
// driven by timers, and signal theirs. The views decide how to tell each outcome.
class DeviceUpdate : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceUpdate)

public:
    DeviceUpdate(Configuration configuration, WorkspaceFolders folders, QObject *parent = nullptr);
    ~DeviceUpdate() override;

    // Finishes an interrupted replacement of the image pair and checks that every enabled uplink
    // rule fits the payload. Throws Error when a file cannot be read.
    PayloadCheck checkPayload();

    // Compiles the configuration and saves the two images as one pair. Throws Error when a file
    // cannot be read or compiled, or the images cannot be saved.
    void saveImages();

    // Begins the echo test against `target`, carried on by a timer between events; echoTested()
    // tells its verdict. `test` must outlive the test.
    void startEchoTest(PingTest &test, const QString &target);

    // Writes the job file with the address and choices of `settings`. Throws Error when it cannot
    // be written.
    void writeJob(const Settings &settings) const;

    // The updater next to this program.
    [[nodiscard]] QString updaterProgram() const;

    // The folder of the two images the updater sends.
    [[nodiscard]] QString imageFolder() const;

    // Starts the updater and looks every 10 ms, between events, whether it has ended, for at most
    // `limitMs`: updaterStarted() once it has been started, updaterWaiting() at each look and
    // updaterEnded() with the outcome (at once when it cannot be started).
    void startUpdater(int limitMs);

    // Stops waiting: a running echo test ends unreported, a running updater runs on unreported
    // and is never stopped.
    void stop();

    // True while an echo test or the wait for the updater goes on.
    [[nodiscard]] bool waiting() const;

Q_SIGNALS:
    // The echo test started by startEchoTest() has ended.
    void echoTested(ordalis::EchoVerdict verdict);

    // The updater started by startUpdater() still runs after `elapsedMs`.
    void updaterWaiting(qint64 elapsedMs);

    // The wait for the updater started by startUpdater() has ended.
    void updaterEnded(const ordalis::LaunchOutcome &outcome);

    // The updater has been started and sends the images of `imageFolder` (emitted at most once a
    // run, before its end is reported).
    void updaterStarted(const QString &imageFolder);

private:
    void echoStep();
    void updaterStep();

    Configuration m_configuration;
    WorkspaceFolders m_folders;
    PingTest *m_echoTest = nullptr;
    QTimer *m_echoTimer = nullptr;
    std::unique_ptr<ProgramRun> m_updater;
    QTimer *m_updaterTimer = nullptr;
    QElapsedTimer m_updaterClock;
    int m_updaterLimitMs = 0;
};

} // namespace ordalis
