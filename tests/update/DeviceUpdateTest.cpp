/*
 * Checks the device update flow end to end: the uplink payload check against the configured LoRa
 * payload size, saving the images, the echo test and the verdicts and text ids it reports,
 * launching the updater program under a time limit, and a whole run that chains these steps. Each
 * test builds a TestWorkspace with the project "Plant", or uses empty configuration and folders
 * where no files are read. Echo tests run over ScriptedEcho, FakeClock and FakeResolver, so no
 * request leaves the process and timeouts pass without real waiting. Work goes on between events,
 * so each test pumps the event loop through QSignalSpy::wait until the awaited signal arrives.
 */
#include "update/DeviceUpdate.h"

#include "EchoFakes.h"
#include "TestWorkspace.h"
#include "base/Session.h"
#include "base/Settings.h"
#include "common/Error.h"
#include "image/Compile.h"
#include "update/IpAddress.h"
#include "update/PingTest.h"
#include "update/UpdaterJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace ordalis;
using namespace Qt::StringLiterals;
using namespace ordalis::test;

namespace {

// Builds a rules document with one enabled uplink row of the given NumByte and an empty downlink
// list. The tests pair it with a payload size of 51, where the cases accept NumByte up to two
// below the size: "49" passes and "50" fails.
QByteArray rules(const char *numByte)
{
    return QByteArray(R"(<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable="Y" StartByte="0" NumByte=")") + numByte +
           R"(" OnChange="Y" OnCMD="N" OnTimer="N" Time="" FPort="" Mnemonic=""/></LoRaWAN_Uplink>)"
           "<LoRaWAN_Downlink/></LoRaWAN_Set_Access><!--SW_VERSION = 1.002-->";
}

// Fixture whose workspace already has the project "Plant" open before each test body runs.
class DeviceUpdateTest : public ::testing::Test
{
protected:
    DeviceUpdateTest() { ws.openProject(u"Plant"_s); }

    TestWorkspace ws;
};

} // namespace

// The payload check reads the limit and the rows as the rules window does; the pair is then saved.
TEST_F(DeviceUpdateTest, PayloadCheckThenImagePair)
{
    const struct
    {
        const char *numByte;
        bool passes;
    } cases[] = {{"49", true}, {"50", false}};
    // Each case gets its own workspace, so images saved by the passing case cannot make the
    // failing case's image-folder check succeed.
    for (const auto &c : cases) {
        TestWorkspace fresh;
        fresh.openProject(u"Plant"_s);
        const Configuration &configuration = fresh.configuration();
        // A payload size of 51 gives the 49/50 boundary that the two cases sit on.
        fresh.writeFile(configuration.parGenFile, "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
        fresh.writeFile(configuration.loRaWANRulesFile, rules(c.numByte));
        DeviceUpdate update(configuration, fresh.session().folders);
        const PayloadCheck payload = update.checkPayload();
        EXPECT_EQ(payload.passed, c.passes) << c.numByte;
        // Images are saved only after a passing check, so the next check shows that a failing
        // check leaves the image folder empty or absent.
        if (payload.passed) {
            update.saveImages();
        }
        const QDir bin(update.imageFolder());
        // The folder must exist and hold at least one file exactly when the check passed.
        EXPECT_EQ(bin.exists() && !bin.entryList(QDir::Files).isEmpty(), c.passes) << c.numByte;
    }
}

TEST_F(DeviceUpdateTest, UnreadableRulesAreAnError)
{
    // Truncated XML that cannot be parsed, unlike a rules file whose rows merely break the limit.
    ws.writeFile(ws.configuration().loRaWANRulesFile, "<LoRaWAN_Set_Access><LoRaWAN_Uplink>");
    DeviceUpdate update(ws.configuration(), ws.session().folders);
    // An unreadable file must raise Error instead of returning a failed PayloadCheck; the void
    // cast drops the unused result.
    EXPECT_THROW((void)update.checkPayload(), Error);
}

// Both views tell a failed echo test with these texts, in this order.
TEST(EchoVerdictTest, NamesHowTheTestEndedAndItsTexts)
{
    // Fields per case: reply is the byte count the fake answers every request with (nullopt means
    // silence), failFrom is the request index from which send fails with failure (-1 means never),
    // and texts are the ids that echoFailureTexts gives for the verdict. A zero-byte reply counts
    // as no answer, and "abc.0.0.1" is no address, so it is unreachable without any send.
    const struct
    {
        const char *name;
        QString target;
        std::optional<int> reply;
        int failFrom;
        EchoError failure;
        EchoVerdict verdict;
        QList<int> texts;
    } cases[] = {
        {"answered", u"127.0.0.1"_s, 17, -1, EchoError::None, EchoVerdict::Answered, {}},
        {"no answer", u"127.0.0.1"_s, std::nullopt, -1, EchoError::None, EchoVerdict::NoAnswer, {1036}},
        {"empty replies", u"127.0.0.1"_s, 0, -1, EchoError::None, EchoVerdict::NoAnswer, {1036}},
        {"no address", u"abc.0.0.1"_s, 17, -1, EchoError::None, EchoVerdict::Unreachable, {1037}},
        {"cannot send", u"127.0.0.1"_s, 17, 0, EchoError::CannotSend, EchoVerdict::Unreachable, {1037}},
        {"no permission", u"127.0.0.1"_s, 17, 0, EchoError::NoPermission, EchoVerdict::NoPermission, {1037, 1039}},
    };
    for (const auto &c : cases) {
        // A fresh clock and echo per case, so recorded targets and elapsed fake time never carry
        // over between cases.
        FakeClock clock;
        ScriptedEcho echo{clock};
        echo.thereafter = c.reply;
        echo.failFrom = c.failFrom;
        echo.failure = c.failure;
        FakeResolver resolver;
        PingTest test(echo, resolver);
        // PingTest reads time from the fake clock, which ScriptedEcho advances on each wait, so a
        // silent device times out at once in real time.
        test.clock = clock.function();
        // The test is carried on between events and tells its verdict once.
        DeviceUpdate update(Configuration{}, WorkspaceFolders{});
        QSignalSpy tested(&update, &DeviceUpdate::echoTested);
        // startEchoTest returns before the verdict is known, which is why waiting() is already
        // true on the next line.
        update.startEchoTest(test, c.target);
        EXPECT_TRUE(update.waiting()) << c.name;
        // Pumps events until echoTested fires; the 60 s bound only guards against a hang.
        ASSERT_TRUE(tested.wait(60000)) << c.name;
        ASSERT_EQ(tested.count(), 1) << c.name;
        // The verdict is the signal's first argument, unpacked from its QVariant.
        const auto verdict = tested.at(0).at(0).value<EchoVerdict>();
        EXPECT_EQ(verdict, c.verdict) << c.name;
        EXPECT_EQ(echoFailureTexts(verdict), c.texts) << c.name;
        // waiting() must be cleared by the time the verdict has been told.
        EXPECT_FALSE(update.waiting()) << c.name;
    }
}

TEST(EchoVerdictTest, AStoppedTestTellsNothing)
{
    FakeClock clock;
    ScriptedEcho echo{clock};
    FakeResolver resolver;
    PingTest test(echo, resolver);
    test.clock = clock.function();
    DeviceUpdate update(Configuration{}, WorkspaceFolders{});
    QSignalSpy tested(&update, &DeviceUpdate::echoTested);
    // The fake calls this at every waitReply, so the first wait after the first request stops the
    // test.
    echo.onWait = [&update] { update.stop(); };
    update.startEchoTest(test, u"127.0.0.1"_s);
    // objectNameChanged never fires here; the spy only serves to run the event loop for a bounded
    // time.
    QSignalSpy nothing(&update, &QObject::objectNameChanged);
    (void)nothing.wait(200); // lets the timer run: the first wait stops the test
    EXPECT_EQ(tested.count(), 0);
    // Only one request was sent, proving the stop took effect before any retry.
    EXPECT_EQ(test.echoesSent, 1);
    // The verdict worked out from the stopped test's own state is Aborted, and Aborted has no
    // failure texts.
    const EchoVerdict verdict = echoVerdict(test.answered(), test);
    EXPECT_EQ(verdict, EchoVerdict::Aborted);
    EXPECT_TRUE(echoFailureTexts(verdict).isEmpty());
    EXPECT_FALSE(update.waiting());
}

#ifndef Q_OS_WIN
// Others keep what the updater sends once it runs: the signal comes once a run, with the image
// folder, and never when the updater could not be started.
TEST_F(DeviceUpdateTest, UpdaterStartedIsSignalledOnceARun)
{
    // The updater is written into the workspace directory under updaterProgramName(), where
    // startUpdater is shown to find it.
    const QString program = QDir(ws.dir()).filePath(updaterProgramName());
    const struct
    {
        const char *name;
        std::optional<QByteArray> script; // nothing: no updater
        LaunchResult result;
        // How many times updaterStarted must be emitted for the case.
        int signals;
    } cases[] = {
        {"quick", "#!/bin/sh\nexit 0\n", LaunchResult::Finished, 1},
        {"a few looks", "#!/bin/sh\nsleep 0.2\nexit 3\n", LaunchResult::Finished, 1},
        {"missing", std::nullopt, LaunchResult::NotStarted, 0},
    };
    for (const auto &c : cases) {
        // Removing first means the "missing" case really has no program, and each script fully
        // replaces the one before.
        QFile::remove(program);
        if (c.script) {
            ws.writeFile(program, *c.script);
            // Owner read, write and execute are enough for the system to run the shell script.
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Waited for between events: the signal comes before the end is told.
        DeviceUpdate update(ws.configuration(), ws.session().folders);
        QSignalSpy started(&update, &DeviceUpdate::updaterStarted);
        QSignalSpy ended(&update, &DeviceUpdate::updaterEnded);
        // This check runs when updaterEnded is emitted, so it proves updaterStarted was already
        // counted before the end was told.
        QObject::connect(&update, &DeviceUpdate::updaterEnded,
                         [&started, &c] { EXPECT_EQ(started.count(), c.signals) << c.name; });
        // The argument is the run limit in milliseconds.
        update.startUpdater(60000);
        // The end may already have been signalled during startUpdater, as when no program exists;
        // waiting then would wait for a second emission and time out.
        if (ended.isEmpty()) {
            ASSERT_TRUE(ended.wait(60000)) << c.name;
        }
        ASSERT_EQ(ended.count(), 1) << c.name;
        // A script that exits with 3 still counts as Finished: the result tells how the run ended,
        // not whether it succeeded.
        EXPECT_EQ(ended.at(0).at(0).value<LaunchOutcome>().result, c.result) << c.name;
        ASSERT_EQ(started.count(), c.signals) << c.name;
        if (c.signals > 0) {
            // The start signal carries the image folder path as its one argument.
            EXPECT_EQ(started.at(0).at(0).toString(), update.imageFolder()) << c.name;
        }
        EXPECT_FALSE(update.waiting()) << c.name;
    }
}

// After the limit the wait ends, and the updater is not stopped: it carries on to its own end.
TEST_F(DeviceUpdateTest, UpdaterRunsOnAfterTheLimitBetweenEvents)
{
    const QString program = QDir(ws.dir()).filePath(updaterProgramName());
    const QString mark = QDir(ws.dir()).filePath(u"updater-ended"_s);
    // The script sleeps half a second and then creates the mark file, which can only appear if the
    // process was left running after the limit.
    ws.writeFile(program, "#!/bin/sh\nsleep 0.5\ntouch '" + mark.toLocal8Bit() + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DeviceUpdate update(ws.configuration(), ws.session().folders);
    QSignalSpy ended(&update, &DeviceUpdate::updaterEnded);
    // A 50 ms limit is well below the script's sleep, so the wait must end as TimedOut.
    update.startUpdater(50);
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(ended.at(0).at(0).value<LaunchOutcome>().result, LaunchResult::TimedOut);
    QSignalSpy nothing(&update, &QObject::objectNameChanged);
    // Polls for the mark for up to 600 × 50 ms = 30 s while pumping events.
    for (int i = 0; i < 600 && !QFileInfo::exists(mark); ++i) {
        (void)nothing.wait(50);
    }
    EXPECT_TRUE(QFileInfo::exists(mark));
}
#endif

#ifndef Q_OS_WIN
namespace {

using StepOutcome = std::pair<UpdateStep, bool>;

// A workspace with one uplink rule of `numByte` bytes and, unless `script` is empty, an updater; an
// echo test over scripted fakes, and a run of the update with a request aimed at 127.0.0.1.
struct RunBench
{
    // Writes the same payload size and rules as the single-step tests, then optionally the updater
    // script, and aims both the request target and the stored last address at loopback.
    RunBench(const char *numByte, const std::optional<QByteArray> &script)
    {
        ws.openProject(u"Plant"_s);
        const Configuration &configuration = ws.configuration();
        ws.writeFile(configuration.parGenFile, "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
        ws.writeFile(configuration.loRaWANRulesFile, rules(numByte));
        const QString program = QDir(ws.dir()).filePath(updaterProgramName());
        if (script) {
            ws.writeFile(program, *script);
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        test.clock = clock.function();
        // Both the address kept for next time and the echo target start as loopback; the address
        // test overrides them.
        request.settings.lastIpAddress = u"127.0.0.1"_s;
        request.target = u"127.0.0.1"_s;
        request.echo = &test;
        // The updater may run up to 60 s before the run gives up waiting.
        request.updaterLimitMs = 60000;
        update = std::make_unique<DeviceUpdate>(ws.configuration(), ws.session().folders);
    }

    // True once the run has written the job file Divorovu_Rozara.xml into the workspace directory.
    [[nodiscard]] bool jobWritten() const
    {
        return QFileInfo::exists(QDir(ws.dir()).filePath(u"Divorovu_Rozara.xml"_s));
    }

    TestWorkspace ws;
    FakeClock clock;
    // Declared after clock because it keeps a reference to it, and members are built in
    // declaration order.
    ScriptedEcho echo{clock};
    FakeResolver resolver;
    // Built from echo and resolver, which must already exist, so they are declared before it.
    PingTest test{echo, resolver};
    // Declared after test, so it is destroyed before the echo test that request.echo points to.
    std::unique_ptr<DeviceUpdate> update; // made once the project is open
    UpdateRequest request;
};

// Turns each stepFinished emission into a (step, passed) pair so whole sequences can be compared
// at once.
QList<StepOutcome> stepsOf(const QSignalSpy &spy)
{
    QList<StepOutcome> steps;
    for (const QList<QVariant> &arguments : spy) {
        steps.append({arguments.at(0).value<UpdateStep>(), arguments.at(1).toBool()});
    }
    return steps;
}

} // namespace

// A whole run goes through the steps in order and stops at the first that fails, saying which and why.
TEST(DeviceUpdateRunTest, RunsTheStepsInOrderAndEndsAtTheFirstFailure)
{
    using enum UpdateStep;
    // steps is the exact sequence of stepFinished emissions, passed and jobWritten the run's
    // overall outcome, and updaterStarts the expected count of updaterStarted. A failing updater
    // still leaves the job written and one start, while a missing updater leaves the job but no
    // start.
    const struct
    {
        const char *name;
        const char *numByte;
        std::optional<int> reply;
        std::optional<QByteArray> script;
        QList<StepOutcome> steps;
        bool passed;
        bool jobWritten;
        int updaterStarts;
    } cases[] = {
        {"success",
         "49",
         17,
         "#!/bin/sh\nexit 0\n",
         {{PayloadCheck, true}, {Images, true}, {EchoTest, true}, {Job, true}, {Updater, true}},
         true,
         true,
         1},
        {"payload too large", "50", 17, "#!/bin/sh\nexit 0\n", {{PayloadCheck, false}}, false, false, 0},
        {"no echo answer",
         "49",
         std::nullopt,
         "#!/bin/sh\nexit 0\n",
         {{PayloadCheck, true}, {Images, true}, {EchoTest, false}},
         false,
         false,
         0},
        {"updater fails",
         "49",
         17,
         "#!/bin/sh\nexit 3\n",
         {{PayloadCheck, true}, {Images, true}, {EchoTest, true}, {Job, true}, {Updater, false}},
         false,
         true,
         1},
        {"no updater",
         "49",
         17,
         std::nullopt,
         {{PayloadCheck, true}, {Images, true}, {EchoTest, true}, {Job, true}, {Updater, false}},
         false,
         true,
         0},
    };
    for (const auto &c : cases) {
        // A fresh bench per case, so one run's job file, script or echo state cannot leak into the
        // next.
        RunBench bench(c.numByte, c.script);
        bench.echo.thereafter = c.reply;
        DeviceUpdate &update = *bench.update;
        QSignalSpy steps(&update, &DeviceUpdate::stepFinished);
        QSignalSpy started(&update, &DeviceUpdate::updaterStarted);
        QSignalSpy finished(&update, &DeviceUpdate::finished);
        update.start(bench.request);
        // A run that fails at the payload check may already have finished inside start, so waiting
        // is skipped then.
        if (finished.isEmpty()) {
            ASSERT_TRUE(finished.wait(60000)) << c.name;
        }
        ASSERT_EQ(finished.count(), 1) << c.name;
        EXPECT_FALSE(update.running()) << c.name;
        EXPECT_FALSE(update.waiting()) << c.name;
        EXPECT_EQ(stepsOf(steps), c.steps) << c.name;
        const auto result = finished.at(0).at(0).value<UpdateResult>();
        // The result names the last step that was reported, the one where the run stopped.
        EXPECT_EQ(result.step, c.steps.last().first) << c.name;
        EXPECT_EQ(result.passed, c.passed) << c.name;
        // Every failure here is a verdict of a step, never an error.
        EXPECT_FALSE(result.error) << c.name;
        EXPECT_EQ(bench.jobWritten(), c.jobWritten) << c.name;
        EXPECT_EQ(started.count(), c.updaterStarts) << c.name;
        // Why the run stopped where it did.
        switch (result.step) {
        // Row 0 is the single uplink row, and its NumByte is reported back as text.
        case PayloadCheck:
            EXPECT_FALSE(result.payload.passed) << c.name;
            EXPECT_EQ(result.payload.row, 0) << c.name;
            EXPECT_EQ(result.payload.numByte, u"50"_s) << c.name;
            break;
        case EchoTest:
            EXPECT_EQ(result.echo, EchoVerdict::NoAnswer) << c.name;
            break;
        case Updater:
            EXPECT_EQ(result.echo, EchoVerdict::Answered) << c.name;
            EXPECT_EQ(result.updater.result, c.script ? LaunchResult::Finished : LaunchResult::NotStarted) << c.name;
            if (c.script) {
                // The exit code is passed on from the script: 0 on success, 3 in the failing case.
                EXPECT_EQ(result.updater.exitCode, c.passed ? 0 : 3) << c.name;
            }
            break;
        // No case ends at these steps, so a run stopping here fails the test.
        case Images:
        case Job:
            ADD_FAILURE() << c.name;
            break;
        }
    }
}

// Leading zeros are decimal for the echo test; the job and the address kept for next time carry the
// same address in plain dotted decimal, so the updater cannot read "010" as octal and reach another
// device than the one that answered.
TEST(DeviceUpdateRunTest, EveryStepNamesTheAddressTheEchoTestTried)
{
    const struct
    {
        QString typed;
        QString written;
    } cases[] = {
        {u"127.0.0.1"_s, u"127.0.0.1"_s},
        {u"127.000.000.001"_s, u"127.0.0.1"_s},
        {u"0127.0.0.010"_s, u"127.0.0.10"_s},
        {u" 127 . 0.0. 1 "_s, u"127.0.0.1"_s},
    };
    for (const auto &c : cases) {
        RunBench bench("49", QByteArray("#!/bin/sh\nexit 0\n"));
        bench.echo.thereafter = 17;
        bench.request.target = c.typed;
        // Setting both fields to the raw text checks that the run itself rewrites them.
        bench.request.settings.lastIpAddress = c.typed;
        DeviceUpdate &update = *bench.update;
        QSignalSpy finished(&update, &DeviceUpdate::finished);
        update.start(bench.request);
        if (finished.isEmpty()) {
            ASSERT_TRUE(finished.wait(60000)) << c.typed.toStdString();
        }
        ASSERT_TRUE(finished.at(0).at(0).value<UpdateResult>().passed) << c.typed.toStdString();
        ASSERT_FALSE(bench.echo.targets.empty());
        EXPECT_EQ(canonicalAddress(c.typed), c.written);
        // The first echo request went to the address parsed from the written form, so the echo
        // test and the job cannot name different devices.
        EXPECT_EQ(bench.echo.targets.front(), *ipv4Address(c.written)) << c.typed.toStdString();
        // The request kept by the update now holds the canonical text as the last address.
        EXPECT_EQ(update.request().settings.lastIpAddress, c.written) << c.typed.toStdString();
        const QByteArray job = TestWorkspace::readFile(QDir(bench.ws.dir()).filePath(u"Divorovu_Rozara.xml"_s));
        // The job names the device in an IP_Address_Dev element holding the canonical text.
        EXPECT_TRUE(job.contains("<IP_Address_Dev>" + c.written.toLatin1() + "</IP_Address_Dev>"))
            << c.typed.toStdString() << "\n" << job.toStdString();
    }
    // What is no address is left as it is (the echo test then says it cannot reach it).
    EXPECT_EQ(canonicalAddress(u"converter.local"_s), u"converter.local"_s);
    // An octet above 255 makes the text no address, so it stays as typed.
    EXPECT_EQ(canonicalAddress(u"127.0.0.256"_s), u"127.0.0.256"_s);
}

// Stopped during the echo test, the run ends there unreported: no job, no updater, no end signal.
TEST(DeviceUpdateRunTest, StopMidRunEndsItUnreported)
{
    RunBench bench("49", QByteArray("#!/bin/sh\nexit 0\n"));
    DeviceUpdate &update = *bench.update;
    QSignalSpy steps(&update, &DeviceUpdate::stepFinished);
    QSignalSpy finished(&update, &DeviceUpdate::finished);
    // Stops the whole run at the first wait of the echo test, after the payload and image steps
    // are done.
    bench.echo.onWait = [&update] { update.stop(); };
    update.start(bench.request);
    // start returns with the run still going; it carries on between events.
    EXPECT_TRUE(update.running());
    // Events run until the first wait of the echo test has stopped the run.
    QSignalSpy nothing(&update, &QObject::objectNameChanged);
    // Pumps events in 10 ms slices, for at most 60 s, until the stop has ended the run.
    for (int i = 0; i < 6000 && update.running(); ++i) {
        (void)nothing.wait(10);
    }
    EXPECT_FALSE(update.running());
    EXPECT_EQ(bench.test.echoesSent, 1);
    EXPECT_FALSE(update.waiting());
    // Only the two steps before the echo test are reported, and the echo test itself is not.
    EXPECT_EQ(stepsOf(steps), (QList<StepOutcome>{{UpdateStep::PayloadCheck, true}, {UpdateStep::Images, true}}));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(bench.jobWritten());
}
#endif
