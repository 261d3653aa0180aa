#pragma once

#include "update/EchoClient.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace ordalis {

// Why a reachability test could not be carried out.
enum class PingFailure
{
    None,
    Unresolvable, // the target is not an address the resolver knows
    CannotSend,   // an echo request could not be sent
    NoPermission, // the program may not send ICMP echo requests
    Aborted,      // the test was stopped from outside (the window was closed)
};

// The reachability test of the device before an update: echo requests of at most 400 ms each,
// for up to 5 seconds, until two replies have come.
class PingTest
{
public:
    static constexpr int EchoWaitMs = 400;
    static constexpr int TestLimitMs = 5000;
    static constexpr int StepMs = 10;
    static constexpr int RepliesWanted = 2;

    PingTest(EchoClient &echo, NameResolver &resolver);

    // A millisecond tick counter; by default a monotonic clock.
    std::function<std::int64_t()> clock;
    // Called between the 10-ms waits for a reply of Send_Ping; returning false stops the test.
    std::function<bool()> idle;

    // Runs the test against `target` to its end: true when the last echo was answered.
    [[nodiscard]] bool Send_Ping(const QString &target);

    // Begins a test against `target` that step() carries on; the target is resolved here.
    void begin(const QString &target);

    // Carries the test on by one slice: sends the next echo when one is due and waits at most
    // 10 ms for its reply. True when the test has ended.
    [[nodiscard]] bool step();

    // Stops a test that has not ended: its failure becomes Aborted.
    void abort();

    // True when the ended test's last echo was answered.
    [[nodiscard]] bool answered() const
    {
        return m_state == State::Done && ping_res == 1 && failure == PingFailure::None;
    }

    // The reply event of one echo: `bytesReceived` 0 means no reply.
    void PingReply(int bytesReceived);

    // Result of the last echo: 0 none yet, 1 a reply was received, 2 no reply.
    int ping_res = 0;
    // Why the last test could not be carried out; None when every echo was sent.
    PingFailure failure = PingFailure::None;
    // Echo requests sent and replies received by the last test.
    int echoesSent = 0;
    int goodReplies = 0;

private:
    enum class State
    {
        Send,  // the next echo is due
        Reply, // waiting for the reply of the echo sent
        Pace,  // an empty reply came early: waiting out the rest of the echo's 400 ms
        Done,
    };

    bool finish(PingFailure why);

    EchoClient &m_echo;
    NameResolver &m_resolver;
    State m_state = State::Done;
    std::uint32_t m_address = 0;
    QByteArray m_data;
    std::int64_t m_t0 = 0;
    std::int64_t m_t1 = 0;
    bool m_waited = false;
};

} // namespace ordalis
