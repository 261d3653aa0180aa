#pragma once

#include "update/EchoClient.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace ordalis::test {

// A millisecond clock that moves only when the fakes let time pass.
struct FakeClock
{
    std::int64_t now = 0;
    [[nodiscard]] std::function<std::int64_t()> function()
    {
        return [this] { return now; };
    }
};

// An echo client that answers from a script: one entry per request (bytes of the reply, or no reply),
// `thereafter` for the requests beyond the script. Waiting lets the fake clock run.
class ScriptedEcho final : public EchoClient
{
public:
    explicit ScriptedEcho(FakeClock &clock) : m_clock(clock) {}

    std::vector<std::optional<int>> replies;
    std::optional<int> thereafter;
    int failFrom = -1; // requests from this index on cannot be sent
    EchoError failure = EchoError::CannotSend;
    std::function<void()> onWait; // runs at every wait, e.g. to act on the window meanwhile

    std::vector<std::uint32_t> targets;
    std::vector<QByteArray> data;

    EchoError send(std::uint32_t address, const QByteArray &payload) override
    {
        if (failFrom >= 0 && static_cast<int>(targets.size()) >= failFrom) {
            return failure;
        }
        targets.push_back(address);
        data.push_back(payload);
        const std::size_t index = targets.size() - 1;
        m_pending = index < replies.size() ? replies[index] : thereafter;
        m_awaiting = true;
        return EchoError::None;
    }

    std::optional<int> waitReply(int waitMs) override
    {
        if (onWait) {
            onWait();
        }
        if (m_awaiting && m_pending) {
            m_clock.now += 1;
            m_awaiting = false;
            return m_pending;
        }
        m_clock.now += waitMs;
        return std::nullopt;
    }

private:
    FakeClock &m_clock;
    std::optional<int> m_pending;
    bool m_awaiting = false;
};

// Resolves dotted addresses and the names it is given, records every question, asks no name service.
class FakeResolver final : public NameResolver
{
public:
    std::vector<QString> asked;

    std::optional<std::uint32_t> resolve(const QString &host) override
    {
        asked.push_back(host);
        return LiteralResolver().resolve(host);
    }
};

// Lets the real echo client reach only the loopback network: anything else fails the test.
class LoopbackOnlyEcho final : public EchoClient
{
public:
    explicit LoopbackOnlyEcho(EchoClient &real) : m_real(real) {}

    int sent = 0;

    EchoError send(std::uint32_t address, const QByteArray &payload) override
    {
        if (!isLoopback(address)) {
            ADD_FAILURE() << "echo request to " << ipv4Text(address).toStdString() << " refused";
            return EchoError::CannotSend;
        }
        ++sent;
        return m_real.send(address, payload);
    }

    std::optional<int> waitReply(int waitMs) override { return m_real.waitReply(waitMs); }

private:
    EchoClient &m_real;
};

// True when the system echo client may send here (root, or a permitted ping group).
inline bool systemEchoAvailable()
{
    const auto client = createSystemEchoClient();
    return client->send(0x7F000001, QByteArrayLiteral("probe")) == EchoError::None;
}

} // namespace ordalis::test
