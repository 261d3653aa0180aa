/*
 * Drives PingTest::Send_Ping through ScriptedEcho, FakeClock and FakeResolver, so the replies,
 * send errors and elapsed time of each run are fixed in advance. A table of cases checks the
 * returned answer, the last result in ping_res, the failure kind, the number of echoes sent and
 * whether the 5-second limit was used up. Separate tests cover the data and address sent, a target
 * that cannot be resolved, the idle hook and reusing one PingTest. Two more tests use the system
 * echo client on the loopback address and skip when the user may not send ICMP echo requests.
 */
#include "update/PingTest.h"

#include "EchoFakes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ordalis::EchoError;
using ordalis::PingFailure;
using ordalis::PingTest;
using ordalis::test::FakeClock;
using ordalis::test::FakeResolver;
using ordalis::test::ScriptedEcho;

namespace {

constexpr int Reply = 17; // bytes of an answered echo
const std::optional<int> NoReply = std::nullopt;

// One table row: the script handed to ScriptedEcho and the outcome expected from Send_Ping.
struct PingCase
{
    const char *name;
    // Results of the echoes in send order, as a byte count or no reply; once the list is used up,
    // each later echo gets thereafter.
    std::vector<std::optional<int>> replies;
    std::optional<int> thereafter;
    // Index of the first echo whose send fails with failure, or -1 for none. With 0 the very first
    // send fails and echoesSent stays 0, so a failed send is not counted.
    int failFrom;
    EchoError failure;
    bool answered;
    // As the rows use it: 1 after an answered last echo, 2 after an unanswered one, and 0 when the
    // run stopped before any echo was settled.
    int pingRes;
    PingFailure expectedFailure;
    int echoesSent;     // -1: as many as fit in the test's time
    bool ranFullLength; // the test used up its 5 seconds
};

class SendPingCases : public ::testing::TestWithParam<PingCase>
{
};

TEST_P(SendPingCases, FollowsTheLastEcho)
{
    const PingCase &c = GetParam();
    FakeClock clock;
    ScriptedEcho echo(clock);
    echo.replies = c.replies;
    echo.thereafter = c.thereafter;
    echo.failFrom = c.failFrom;
    echo.failure = c.failure;
    FakeResolver resolver;
    PingTest test(echo, resolver);
    // The echo client and PingTest read the same FakeClock, so the scripted waits are what the
    // 5-second limit is measured against.
    test.clock = clock.function();

    EXPECT_EQ(test.Send_Ping(u"127.0.0.1"_s), c.answered);
    EXPECT_EQ(test.ping_res, c.pingRes);
    EXPECT_EQ(test.failure, c.expectedFailure);
    // A -1 leaves the count to the range check below, because how many echoes fit depends on the
    // wait per echo.
    if (c.echoesSent >= 0) {
        EXPECT_EQ(test.echoesSent, c.echoesSent);
    }
    // Both ways are checked: a run that stopped early must not have reached TestLimitMs.
    EXPECT_EQ(clock.now > PingTest::TestLimitMs, c.ranFullLength) << "clock at " << clock.now;
    if (c.ranFullLength) {
        // Every echo waits a little over 400 ms, so about a dozen fit in 5 seconds, and no echo
        // starts after the 5 seconds are over.
        EXPECT_GE(test.echoesSent, 11);
        EXPECT_LE(test.echoesSent, 14);
        // The last echo may start just before TestLimitMs and then wait its full EchoWaitMs; two
        // clock steps are allowed as slack.
        EXPECT_LE(clock.now, PingTest::TestLimitMs + PingTest::EchoWaitMs + 2 * PingTest::StepMs);
    }
}

// Two answered echoes end a run early with success, and the two answers need not be consecutive:
// GapsBetweenReplies needs four echoes. One answer followed by silence still uses up the 5 seconds
// and reports 2. A zero-byte reply counts as no reply, and a send error stops the run at once with
// that failure.
INSTANTIATE_TEST_SUITE_P(
    Table, SendPingCases,
    ::testing::Values(
        PingCase{"AnswersAlways_TwoEchoes", {}, Reply, -1, EchoError::None, true, 1, PingFailure::None, 2, false},
        PingCase{"NeverAnswers_FiveSeconds", {}, NoReply, -1, EchoError::None, false, 2, PingFailure::None, -1, true},
        PingCase{
            "FirstOnly_RunsOutAndFails", {Reply}, NoReply, -1, EchoError::None, false, 2, PingFailure::None, -1, true},
        PingCase{"LateStart_ThreeEchoes", {NoReply}, Reply, -1, EchoError::None, true, 1, PingFailure::None, 3, false},
        PingCase{"GapsBetweenReplies_CountsBoth",
                 {NoReply, Reply, NoReply},
                 Reply,
                 -1,
                 EchoError::None,
                 true,
                 1,
                 PingFailure::None,
                 4,
                 false},
        PingCase{"EmptyReply_CountsAsNone", {}, 0, -1, EchoError::None, false, 2, PingFailure::None, -1, true},
        PingCase{"CannotSend_AtOnce", {}, Reply, 0, EchoError::CannotSend, false, 0, PingFailure::CannotSend, 0, false},
        PingCase{"NoPermission_AtOnce",
                 {},
                 Reply,
                 0,
                 EchoError::NoPermission,
                 false,
                 0,
                 PingFailure::NoPermission,
                 0,
                 false},
        // The test stops at the failed send; the earlier reply stays the last result.
        PingCase{"CannotSendAfterReply_KeepsResult",
                 {Reply},
                 Reply,
                 1,
                 EchoError::CannotSend,
                 false,
                 1,
                 PingFailure::CannotSend,
                 1,
                 false}),
    [](const ::testing::TestParamInfo<PingCase> &info) { return std::string(info.param.name); });

TEST(SendPing, TheEchoCarriesTheTargetText)
{
    FakeClock clock;
    ScriptedEcho echo(clock);
    echo.thereafter = Reply;
    FakeResolver resolver;
    PingTest test(echo, resolver);
    test.clock = clock.function();
    ASSERT_TRUE(test.Send_Ping(u"127.0.0.9"_s));
    ASSERT_EQ(echo.data.size(), 2u);
    EXPECT_EQ(echo.data[0], QByteArray("127.0.0.9"));
    EXPECT_EQ(echo.targets[0], 0x7F000009u);
}

TEST(SendPing, UnresolvableTargetSendsNothing)
{
    FakeClock clock;
    ScriptedEcho echo(clock);
    echo.thereafter = Reply;
    FakeResolver resolver;
    PingTest test(echo, resolver);
    test.clock = clock.function();
    // The resolver is asked exactly once, and its refusal stops Send_Ping before any echo is sent.
    EXPECT_FALSE(test.Send_Ping(u"abc.0.0.1"_s));
    EXPECT_EQ(test.failure, PingFailure::Unresolvable);
    EXPECT_EQ(test.ping_res, 0);
    EXPECT_TRUE(echo.targets.empty());
    EXPECT_EQ(resolver.asked, std::vector<QString>{u"abc.0.0.1"_s});
}

TEST(SendPing, IdleRunsBetweenWaitsAndCanStopTheTest)
{
    FakeClock clock;
    ScriptedEcho echo(clock);
    FakeResolver resolver;
    PingTest test(echo, resolver);
    test.clock = clock.function();
    int idles = 0;
    // idle returns true on calls 1 to 4 and false on call 5, which aborts the run; all five calls
    // happen while the first echo waits, so echoesSent is 1.
    test.idle = [&idles] { return ++idles < 5; };
    EXPECT_FALSE(test.Send_Ping(u"127.0.0.1"_s));
    EXPECT_EQ(idles, 5);
    EXPECT_EQ(test.failure, PingFailure::Aborted);
    EXPECT_EQ(test.echoesSent, 1);
}

TEST(SendPing, StartsAfreshEachTime)
{
    FakeClock clock;
    ScriptedEcho echo(clock);
    echo.replies = {Reply, Reply};
    echo.thereafter = NoReply;
    FakeResolver resolver;
    PingTest test(echo, resolver);
    test.clock = clock.function();
    EXPECT_TRUE(test.Send_Ping(u"127.0.0.1"_s));
    // ScriptedEcho keeps counting sends across runs: the first run used sends 0 and 1, so failFrom
    // 2 fails the second run's first send. ping_res 0 then shows that the first run's 1 was
    // cleared, not kept.
    echo.failFrom = 2;
    EXPECT_FALSE(test.Send_Ping(u"127.0.0.1"_s));
    EXPECT_EQ(test.ping_res, 0);
    EXPECT_EQ(test.failure, PingFailure::CannotSend);
}

// The one test that sends real echo requests: to this host's loopback address only.
TEST(SystemEchoClient, LoopbackAnswers)
{
    if (!ordalis::test::systemEchoAvailable()) {
        GTEST_SKIP() << "this user may not send ICMP echo requests";
    }
    const auto real = ordalis::createSystemEchoClient();
    ordalis::test::LoopbackOnlyEcho echo(*real);
    ordalis::LiteralResolver resolver;
    PingTest test(echo, resolver);
    EXPECT_TRUE(test.Send_Ping(u"127.0.0.1"_s));
    EXPECT_EQ(test.ping_res, 1);
    EXPECT_EQ(test.goodReplies, 2);
    EXPECT_EQ(test.echoesSent, 2);

    // The reply carries back the request's data behind the 8-byte header.
    ASSERT_EQ(real->send(0x7F000001u, QByteArrayLiteral("127.0.0.1")), EchoError::None);
    std::optional<int> bytes;
    // Up to 200 waits of 10 ms each, about 2 seconds; waitReply gives no value while nothing has
    // arrived.
    for (int i = 0; i < 200 && !bytes; ++i) {
        bytes = real->waitReply(10);
    }
    EXPECT_EQ(bytes, 8 + 9);
}

TEST(SystemEchoClient, TwoClientsTakeOnlyTheirOwnReplies)
{
    if (!ordalis::test::systemEchoAvailable()) {
        GTEST_SKIP() << "this user may not send ICMP echo requests";
    }
    const auto first = ordalis::createSystemEchoClient();
    const auto second = ordalis::createSystemEchoClient();
    ASSERT_EQ(first->send(0x7F000001u, QByteArrayLiteral("first request")), EchoError::None);
    ASSERT_EQ(second->send(0x7F000001u, QByteArrayLiteral("2nd")), EchoError::None);
    std::optional<int> firstBytes;
    std::optional<int> secondBytes;
    // The two clients are polled in turn, 5 ms each, for up to 200 rounds, and each stops being
    // polled once it has its reply.
    for (int i = 0; i < 200 && !(firstBytes && secondBytes); ++i) {
        if (!firstBytes) {
            firstBytes = first->waitReply(5);
        }
        if (!secondBytes) {
            secondBytes = second->waitReply(5);
        }
    }
    // 8 + 13 for "first request" and 8 + 3 for "2nd" show that neither client took the other's
    // reply.
    EXPECT_EQ(firstBytes, 8 + 13);
    EXPECT_EQ(secondBytes, 8 + 3);
}

} // namespace
