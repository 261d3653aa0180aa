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
    ping_res = 0;
    failure = PingFailure::None;
    echoesSent = 0;
    goodReplies = 0;
    const std::int64_t t0 = clock();

    const std::optional<std::uint32_t> address = m_resolver.resolve(target);
    if (!address) {
        failure = PingFailure::Unresolvable;
        return false;
    }
    // The request carries the target text as its data.
    const QByteArray data = target.toUtf8();
    for (;;) {
        const std::int64_t t1 = clock();
        switch (m_echo.send(*address, data)) {
        case EchoError::None:
            break;
        case EchoError::NoPermission:
            failure = PingFailure::NoPermission;
            return false;
        case EchoError::CannotSend:
            failure = PingFailure::CannotSend;
            return false;
        }
        ++echoesSent;

        // ping_res is not reset between echoes: this echo's own reply or time-out decides it.
        bool replied = false;
        for (;;) {
            if (const std::optional<int> bytes = m_echo.waitReply(StepMs)) {
                PingReply(*bytes);
                replied = true;
                break;
            }
            if (idle && !idle()) {
                failure = PingFailure::Aborted;
                return false;
            }
            if (clock() - t1 > EchoWaitMs) {
                break;
            }
        }
        if (!replied) {
            PingReply(0);
        } else if (ping_res == 2) {
            // An empty reply came early: keep to one echo per 400 ms rather than flood the device.
            while (clock() - t1 <= EchoWaitMs) {
                (void)m_echo.waitReply(StepMs);
                if (idle && !idle()) {
                    failure = PingFailure::Aborted;
                    return false;
                }
            }
        }
        if (ping_res == 1) {
            ++goodReplies;
        }
        if (goodReplies >= RepliesWanted || clock() - t0 > TestLimitMs) {
            break;
        }
    }
    return ping_res == 1;
}

} // namespace ordalis
