#include "update/DeviceUpdate.h"

#include "EchoFakes.h"
#include "TestWorkspace.h"
#include "base/Session.h"
#include "base/Settings.h"
#include "common/Error.h"
#include "image/Compile.h"
#include "update/PingTest.h"
#include "update/UpdaterJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

using namespace ordalis;
using namespace Qt::StringLiterals;
using namespace ordalis::test;

namespace {

QByteArray rules(const char *numByte)
{
    return QByteArray(R"(<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable="Y" StartByte="0" NumByte=")") + numByte +
           R"(" OnChange="Y" OnCMD="N" OnTimer="N" Time="" FPort="" Mnemonic=""/></LoRaWAN_Uplink>)"
           "<LoRaWAN_Downlink/></LoRaWAN_Set_Access><!--SW_VERSION = 1.002-->";
}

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
    for (const auto &c : cases) {
        TestWorkspace fresh;
        fresh.openProject(u"Plant"_s);
        const Configuration &configuration = fresh.configuration();
        fresh.writeFile(configuration.parGenFile, "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
        fresh.writeFile(configuration.loRaWANRulesFile, rules(c.numByte));
        DeviceUpdate update(configuration, fresh.session().folders);
        const PayloadCheck payload = update.checkPayload();
        EXPECT_EQ(payload.passed, c.passes) << c.numByte;
        if (payload.passed) {
            update.saveImages();
        }
        const QDir bin(update.imageFolder());
        EXPECT_EQ(bin.exists() && !bin.entryList(QDir::Files).isEmpty(), c.passes) << c.numByte;
    }
}

TEST_F(DeviceUpdateTest, UnreadableRulesAreAnError)
{
    ws.writeFile(ws.configuration().loRaWANRulesFile, "<LoRaWAN_Set_Access><LoRaWAN_Uplink>");
    DeviceUpdate update(ws.configuration(), ws.session().folders);
    EXPECT_THROW((void)update.checkPayload(), Error);
}

// Both views tell a failed echo test with these texts, in this order.
TEST(EchoVerdictTest, NamesHowTheTestEndedAndItsTexts)
{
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
        FakeClock clock;
        ScriptedEcho echo{clock};
        echo.thereafter = c.reply;
        echo.failFrom = c.failFrom;
        echo.failure = c.failure;
        FakeResolver resolver;
        PingTest test(echo, resolver);
        test.clock = clock.function();
        // The test is carried on between events and tells its verdict once.
        DeviceUpdate update(Configuration{}, WorkspaceFolders{});
        QSignalSpy tested(&update, &DeviceUpdate::echoTested);
        update.startEchoTest(test, c.target);
        EXPECT_TRUE(update.waiting()) << c.name;
        ASSERT_TRUE(tested.wait(60000)) << c.name;
        ASSERT_EQ(tested.count(), 1) << c.name;
        const auto verdict = tested.at(0).at(0).value<EchoVerdict>();
        EXPECT_EQ(verdict, c.verdict) << c.name;
        EXPECT_EQ(echoFailureTexts(verdict), c.texts) << c.name;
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
    echo.onWait = [&update] { update.stop(); };
    update.startEchoTest(test, u"127.0.0.1"_s);
    QSignalSpy nothing(&update, &QObject::objectNameChanged);
    (void)nothing.wait(200); // lets the timer run: the first wait stops the test
    EXPECT_EQ(tested.count(), 0);
    EXPECT_EQ(test.echoesSent, 1);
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
    const QString program = QDir(ws.dir()).filePath(updaterProgramName());
    const struct
    {
        const char *name;
        std::optional<QByteArray> script; // nothing: no updater
        LaunchResult result;
        int signals;
    } cases[] = {
        {"quick", "#!/bin/sh\nexit 0\n", LaunchResult::Finished, 1},
        {"a few looks", "#!/bin/sh\nsleep 0.2\nexit 3\n", LaunchResult::Finished, 1},
        {"missing", std::nullopt, LaunchResult::NotStarted, 0},
    };
    for (const auto &c : cases) {
        QFile::remove(program);
        if (c.script) {
            ws.writeFile(program, *c.script);
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Waited for between events: the signal comes before the end is told.
        DeviceUpdate update(ws.configuration(), ws.session().folders);
        QSignalSpy started(&update, &DeviceUpdate::updaterStarted);
        QSignalSpy ended(&update, &DeviceUpdate::updaterEnded);
        QObject::connect(&update, &DeviceUpdate::updaterEnded,
                         [&started, &c] { EXPECT_EQ(started.count(), c.signals) << c.name; });
        update.startUpdater(60000);
        if (ended.isEmpty()) {
            ASSERT_TRUE(ended.wait(60000)) << c.name;
        }
        ASSERT_EQ(ended.count(), 1) << c.name;
        EXPECT_EQ(ended.at(0).at(0).value<LaunchOutcome>().result, c.result) << c.name;
        ASSERT_EQ(started.count(), c.signals) << c.name;
        if (c.signals > 0) {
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
    ws.writeFile(program, "#!/bin/sh\nsleep 0.5\ntouch '" + mark.toLocal8Bit() + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DeviceUpdate update(ws.configuration(), ws.session().folders);
    QSignalSpy ended(&update, &DeviceUpdate::updaterEnded);
    update.startUpdater(50);
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(ended.at(0).at(0).value<LaunchOutcome>().result, LaunchResult::TimedOut);
    QSignalSpy nothing(&update, &QObject::objectNameChanged);
    for (int i = 0; i < 600 && !QFileInfo::exists(mark); ++i) {
        (void)nothing.wait(50);
    }
    EXPECT_TRUE(QFileInfo::exists(mark));
}
#endif
