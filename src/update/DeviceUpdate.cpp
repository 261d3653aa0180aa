/*
 * Runs a device update as a chain of steps: payload check, image compile and save, echo test, job
 * writing, and updater launch. The chain starts at request.from and ends after request.until, or
 * at the first step that fails. runFrom runs the synchronous steps. The echo test and the updater
 * are polled by timers, and their ends re-enter the chain through echoEnded and updaterDone. After
 * each step, endStep emits stepFinished and checks m_running, because a slot may call stop. finish
 * emits finished with the collected UpdateResult.
 */
#include "update/DeviceUpdate.h"

#include "base/Settings.h"
#include "common/Paths.h"
#include "image/Compile.h"
#include "update/IpAddress.h"
#include "update/PingTest.h"
#include "update/UpdaterJob.h"

#include <QTimer>

namespace ordalis {

// The checks run in a fixed order: an answer wins over everything, then an abort, then an
// unanswered last echo. Only after these does the failure decide between NoPermission and
// Unreachable.
EchoVerdict echoVerdict(bool answered, const PingTest &test)
{
    if (answered) {
        return EchoVerdict::Answered;
    }
    if (test.failure == PingFailure::Aborted) {
        return EchoVerdict::Aborted;
    }
    // The last echo went out and was not answered: the device is not there.
    if (test.ping_res == 2) {
        return EchoVerdict::NoAnswer;
    }
    return test.failure == PingFailure::NoPermission ? EchoVerdict::NoPermission : EchoVerdict::Unreachable;
}

// Answered and Aborted give an empty list. NoPermission gives the Unreachable entry followed by
// one more.
QList<int> echoFailureTexts(EchoVerdict verdict)
{
    switch (verdict) {
    case EchoVerdict::NoAnswer:
        return {1036};
    case EchoVerdict::Unreachable:
        return {1037};
    case EchoVerdict::NoPermission:
        return {1037, 1039};
    case EchoVerdict::Answered:
    case EchoVerdict::Aborted:
        break;
    }
    return {};
}

DeviceUpdate::DeviceUpdate(Configuration configuration, WorkspaceFolders folders, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_folders(std::move(folders))
{
}

DeviceUpdate::~DeviceUpdate()
{
    // Aborts a running echo test and stops both timers, so no slot fires into a destroyed object.
    stop();
}

void DeviceUpdate::start(const UpdateRequest &request)
{
    // Stopping first drops any earlier run's test, timers and updater before the new request is
    // stored and the result is reset.
    stop();
    m_request = request;
    // The echo test, the job and the address kept for next time all name the device alike.
    m_request.target = canonicalAddress(request.target);
    m_request.settings.lastIpAddress = canonicalAddress(request.settings.lastIpAddress);
    m_result = UpdateResult{};
    m_running = true;
    runFrom(request.from);
}

void DeviceUpdate::runFrom(UpdateStep step)
{
    try {
        // Each synchronous step reassigns `step` so control falls through to the next one. The
        // echo test returns at once because its end arrives later, from echoStep.
        if (step == UpdateStep::PayloadCheck) {
            m_result.payload = checkPayload();
            if (!endStep(step, m_result.payload.passed)) {
                return;
            }
            step = UpdateStep::Images;
        }
        if (step == UpdateStep::Images) {
            saveImages();
            if (!endStep(step, true)) {
                return;
            }
            step = UpdateStep::EchoTest;
        }
        if (step == UpdateStep::EchoTest) {
            m_result.step = step;
            startEchoTest(*m_request.echo, m_request.target);
            return;
        }
        if (step == UpdateStep::Job) {
            writeJob(m_request.settings);
            if (!endStep(step, true)) {
                return;
            }
            step = UpdateStep::Updater;
        }
        m_result.step = step;
        startUpdater(m_request.updaterLimitMs);
    } catch (const std::exception &) {
        m_result.error = std::current_exception();
        endStep(step, false);
    }
}

bool DeviceUpdate::endStep(UpdateStep step, bool passed)
{
    m_result.step = step;
    m_result.passed = passed;
    Q_EMIT stepFinished(step, passed);
    // A slot may have stopped the run.
    if (!m_running) {
        return false;
    }
    // Returns true only while the run is still going, the step passed and it was not the last step
    // requested.
    if (!passed || step == m_request.until) {
        finish(step, passed);
        return false;
    }
    return true;
}

void DeviceUpdate::finish(UpdateStep step, bool passed)
{
    m_result.step = step;
    m_result.passed = passed;
    m_running = false;
    Q_EMIT finished(m_result);
}

void DeviceUpdate::echoEnded(EchoVerdict verdict)
{
    m_result.echo = verdict;
    if (endStep(UpdateStep::EchoTest, verdict == EchoVerdict::Answered)) {
        runFrom(UpdateStep::Job);
    }
}

void DeviceUpdate::updaterDone(const LaunchOutcome &outcome)
{
    m_result.updater = outcome;
    // The updater passes only when it finished with exit code 0; a failed start or a given-up run
    // fails.
    endStep(UpdateStep::Updater, outcome.result == LaunchResult::Finished && outcome.exitCode == 0);
}

PayloadCheck DeviceUpdate::checkPayload()
{
    const Configuration &c = m_configuration;
    recoverBankPair(bankFolderPath(c.folder));
    return checkUplinkPayload(c.parGenFile, c.loRaWANRulesFile);
}

void DeviceUpdate::saveImages()
{
    const Configuration &c = m_configuration;
    Save_Banks(Compile_Banks(c.parGenFile, c.loRaWANRulesFile, c.modbusRulesFile), c.folder);
}

void DeviceUpdate::writeJob(const Settings &settings) const
{
    Compile_XML_Parameter_New_Boot(settings, m_folders, m_configuration);
}

QString DeviceUpdate::updaterProgram() const
{
    return joinPath(m_folders.exe, updaterProgramName());
}

QString DeviceUpdate::imageFolder() const
{
    return bankFolderPath(m_configuration.folder);
}

void DeviceUpdate::startEchoTest(PingTest &test, const QString &target)
{
    m_echoTest = &test;
    test.begin(target);
    if (!m_echoTimer) {
        // The timer is created once and reused by later tests. Interval 0 makes it fire each time
        // the event loop is free.
        m_echoTimer = new QTimer(this);
        // Each slice waits at most 10 ms for a reply, then events are handled again.
        m_echoTimer->setInterval(0);
        connect(m_echoTimer, &QTimer::timeout, this, &DeviceUpdate::echoStep);
    }
    m_echoTimer->start();
}

void DeviceUpdate::echoStep()
{
    // The pointer is kept in a local because a slot may call stop, which clears m_echoTest, during
    // step().
    PingTest *test = m_echoTest;
    if (!test) {
        m_echoTimer->stop();
        return;
    }
    const bool ended = test->step();
    // A slot run by the echo client meanwhile may have stopped the test.
    if (!ended || m_echoTest != test) {
        return;
    }
    m_echoTimer->stop();
    m_echoTest = nullptr;
    const EchoVerdict verdict = echoVerdict(test->answered(), *test);
    // echoTested is emitted even when no run is going; the chain goes on only while m_running
    // holds.
    Q_EMIT echoTested(verdict);
    if (m_running) {
        echoEnded(verdict);
    }
}

void DeviceUpdate::startUpdater(int limitMs)
{
    m_updater = std::make_unique<ProgramRun>();
    // A failed start is reported at once through the same signals as an ended run, and no polling
    // timer starts.
    if (!m_updater->start(updaterProgram(), QString(), false)) {
        const LaunchOutcome outcome = m_updater->outcome();
        m_updater.reset();
        Q_EMIT updaterEnded(outcome);
        if (m_running) {
            updaterDone(outcome);
        }
        return;
    }
    m_updaterLimitMs = limitMs;
    m_updaterClock.start();
    if (!m_updaterTimer) {
        m_updaterTimer = new QTimer(this);
        m_updaterTimer->setInterval(UpdaterPollMs);
        connect(m_updaterTimer, &QTimer::timeout, this, &DeviceUpdate::updaterStep);
    }
    m_updaterTimer->start();
    Q_EMIT updaterStarted(imageFolder());
}

void DeviceUpdate::updaterStep()
{
    if (!m_updater) {
        m_updaterTimer->stop();
        return;
    }
    if (!m_updater->poll()) {
        // poll() returning false means the updater is still running. For example, with a 5000 ms
        // limit, an elapsed time of 4000 reports waiting, while 5003 gives up.
        if (m_updaterClock.elapsed() < m_updaterLimitMs) {
            Q_EMIT updaterWaiting(m_updaterClock.elapsed());
            return;
        }
        m_updater->giveUp();
    }
    m_updaterTimer->stop();
    const LaunchOutcome outcome = m_updater->outcome();
    m_updater.reset();
    Q_EMIT updaterEnded(outcome);
    if (m_running) {
        updaterDone(outcome);
    }
}

void DeviceUpdate::stop()
{
    // Stops without emitting finished, so a caller that stops a run gets no end report.
    m_running = false;
    if (m_echoTest) {
        m_echoTest->abort();
        m_echoTest = nullptr;
    }
    if (m_echoTimer) {
        m_echoTimer->stop();
    }
    if (m_updaterTimer) {
        m_updaterTimer->stop();
    }
    // Destroying the run lets the updater go on and collects its end in the background.
    m_updater.reset();
}

bool DeviceUpdate::waiting() const
{
    // True while an echo test or an updater run is still held.
    return m_echoTest != nullptr || m_updater != nullptr;
}

} // namespace ordalis
