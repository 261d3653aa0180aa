#pragma once

#include "base/Settings.h"
#include "base/Workspace.h"
#include "update/PayloadCheck.h"
#include "update/UpdaterLaunch.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>

class QTimer;

namespace ordalis {

class PingTest;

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

// The steps of an update, in the order they run.
enum class UpdateStep
{
    PayloadCheck, // every enabled uplink rule fits the payload
    Images,       // the configuration compiled and the two images saved as one pair
    EchoTest,     // the device answers at the target address
    Job,          // the job file written next to the updater
    Updater,      // the updater started and waited for
};

// What one run of the update needs.
struct UpdateRequest
{
    Settings settings;        // the address, update option and read-back written into the job
    QString target;           // the address the echo test tries
    PingTest *echo = nullptr; // the echo test with its services; must outlive the run
    int updaterLimitMs = UpdaterTimeLimitMs;
    // The window checks and saves the images before it opens and runs the rest on its button;
    // the command line runs every step at once.
    UpdateStep from = UpdateStep::PayloadCheck;
    UpdateStep until = UpdateStep::Updater;
};

// How a run ended: the last step it ran and that step's outcome.
struct UpdateResult
{
    UpdateStep step = UpdateStep::PayloadCheck;
    bool passed = false;                     // the last step (and so the run) succeeded
    std::exception_ptr error;                // set when the step could not be carried out (a file, a write)
    PayloadCheck payload;                    // the outcome of the payload check
    EchoVerdict echo = EchoVerdict::Aborted; // the verdict of the echo test
    LaunchOutcome updater;                   // how the updater's run ended
};

// One update of a device, the same sequence for the update window and `ordalis-cli update`:
// payload check, compilation and saving of the images, echo test, job file, updater. start() runs
// them in order, the echo test and the wait for the updater between events, driven by timers, and
// signals each step's outcome and the run's end; the views decide how to tell them.
class DeviceUpdate : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceUpdate)

public:
    DeviceUpdate(Configuration configuration, WorkspaceFolders folders, QObject *parent = nullptr);
    ~DeviceUpdate() override;

    // Runs the steps of `request` from its first to its last, in order: the quick ones at once,
    // the echo test and the wait for the updater between events. Each step's end is told by
    // stepFinished(), the run's by finished() (at once when it ends in a quick step).
    void start(const UpdateRequest &request);

    // True from start() until finished() or stop().
    [[nodiscard]] bool running() const { return m_running; }

    // The request of the last start().
    [[nodiscard]] const UpdateRequest &request() const { return m_request; }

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

    // Stops waiting and ends a run unreported: a running echo test ends unreported, a running updater runs on
    // unreported and is never stopped.
    void stop();

    // True while an echo test or the wait for the updater goes on.
    [[nodiscard]] bool waiting() const;

Q_SIGNALS:
    // A step of the run started by start() has ended; the next one starts after this returns,
    // unless a slot has stopped the run.
    void stepFinished(ordalis::UpdateStep step, bool passed);

    // The run started by start() has ended, passed or stopped by a step.
    void finished(const ordalis::UpdateResult &result);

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
    // Runs the quick steps from `step` on and starts the next wait, or ends the run.
    void runFrom(UpdateStep step);
    // Tells the end of `step`; false when the run ends there.
    bool endStep(UpdateStep step, bool passed);
    void finish(UpdateStep step, bool passed);
    void echoEnded(EchoVerdict verdict);
    void updaterDone(const LaunchOutcome &outcome);

    Configuration m_configuration;
    WorkspaceFolders m_folders;
    PingTest *m_echoTest = nullptr;
    QTimer *m_echoTimer = nullptr;
    std::unique_ptr<ProgramRun> m_updater;
    QTimer *m_updaterTimer = nullptr;
    QElapsedTimer m_updaterClock;
    int m_updaterLimitMs = 0;
    bool m_running = false;
    UpdateRequest m_request;
    UpdateResult m_result;
};

} // namespace ordalis
