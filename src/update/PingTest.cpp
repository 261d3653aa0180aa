#include "update/PingTest.h"

#include <QElapsedTimer>

#include <memory>

namespace ordalis {

PingTest::PingTest(EchoClient &echo, NameResolver &resolver) : m_echo(echo), m_resolver(resolver)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    clock = [timer] { return timer->elapsed(); };
}

void PingTest::PingReply(int bytesReceived)
{
    ping_res = bytesReceived > 0 ? 1 : 2;
}

bool PingTest::Send_Ping(const QString &target)
{
    begin(target);
    while (!step()) {
        if (idle && !idle()) {
            abort();
            return false;
        }
    }
    return answered();
}

void PingTest::begin(const QString &target)
{
    ping_res = 0;
    failure = PingFailure::None;
    echoesSent = 0;
    goodReplies = 0;
    m_t0 = clock();
    m_state = State::Send;
    const std::optional<std::uint32_t> address = m_resolver.resolve(target);
    if (!address) {
        finish(PingFailure::Unresolvable);
        return;
    }
    m_address = *address;
    // The request carries the target text as its data.
    m_data = target.toUtf8();
}

void PingTest::abort()
{
    if (m_state != State::Done) {
        finish(PingFailure::Aborted);
    }
}

bool PingTest::finish(PingFailure why)
{
    failure = why;
    m_state = State::Done;
    return true;
}

bool PingTest::step()
{
    for (;;) {
        switch (m_state) {
        case State::Done:
            return true;
        case State::Send:
            m_t1 = clock();
            switch (m_echo.send(m_address, m_data)) {
            case EchoError::None:
                break;
            case EchoError::NoPermission:
                return finish(PingFailure::NoPermission);
            case EchoError::CannotSend:
                return finish(PingFailure::CannotSend);
            }
            ++echoesSent;
            // ping_res is not reset between echoes: this echo's own reply or time-out decides it.
            m_waited = false;
            m_state = State::Reply;
            continue;
        case State::Reply:
            if (m_waited && clock() - m_t1 > EchoWaitMs) {
                PingReply(0);
                break; // this echo has ended
            }
            m_waited = true;
            if (const std::optional<int> bytes = m_echo.waitReply(StepMs)) {
                PingReply(*bytes);
                if (ping_res == 2) {
                    // An empty reply came early: keep to one echo per 400 ms rather than flood the device.
                    m_state = State::Pace;
                    continue;
                }
                break; // this echo has ended
            }
            return false;
        case State::Pace:
            if (clock() - m_t1 > EchoWaitMs) {
                break; // this echo has ended
            }
            (void)m_echo.waitReply(StepMs);
            return false;
        }
        // The echo has ended: count its reply and send the next one while the test goes on.
        if (ping_res == 1) {
            ++goodReplies;
        }
        if (goodReplies >= RepliesWanted || clock() - m_t0 > TestLimitMs) {
            return finish(PingFailure::None);
        }
        m_state = State::Send;
    }
}

} // namespace ordalis
