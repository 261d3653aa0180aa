#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace ordalis {

// Why an echo request could not be sent.
enum class EchoError
{
    None,
    NoPermission, // the program may not open an ICMP socket
    CannotSend,   // the request could not be sent (no route, no network)
};

// Sends ICMP echo requests to one IPv4 address at a time and reports their replies.
class EchoClient
{
public:
    virtual ~EchoClient() = default;

    // Sends one echo request carrying `data` to `address` (IPv4, host byte order). A reply to an
    // earlier request is no longer awaited.
    [[nodiscard]] virtual EchoError send(std::uint32_t address, const QByteArray &data) = 0;

    // Waits at most `waitMs` for the reply to the request last sent: the number of bytes the reply
    // carried, or nothing when none has come yet. With no request awaiting a reply, waits `waitMs`.
    [[nodiscard]] virtual std::optional<int> waitReply(int waitMs) = 0;
};

// Turns the text of a device address into an IPv4 address.
class NameResolver
{
public:
    virtual ~NameResolver() = default;

    // The address in host byte order, or nothing when the text cannot be resolved.
    [[nodiscard]] virtual std::optional<std::uint32_t> resolve(const QString &host) = 0;
};

// Reads only dotted decimal addresses (four parts of digits, 0 to 255, see ipv4Address()); never
// asks a name service.
class LiteralResolver final : public NameResolver
{
public:
    [[nodiscard]] std::optional<std::uint32_t> resolve(const QString &host) override;
};

// The dotted decimal text of an address in host byte order.
[[nodiscard]] QString ipv4Text(std::uint32_t address);

// True for the loopback network 127.0.0.0/8.
[[nodiscard]] inline bool isLoopback(std::uint32_t address)
{
    return (address >> 24) == 127;
}

// The operating system's echo client: an ICMP datagram socket where the system allows it to the
// user, otherwise a raw socket; IcmpSendEcho2 on Windows.
[[nodiscard]] std::unique_ptr<EchoClient> createSystemEchoClient();

// The resolver of the program: dotted decimal addresses only, as LiteralResolver; any other text,
// a host name included, is not an address.
[[nodiscard]] std::unique_ptr<NameResolver> createSystemNameResolver();

} // namespace ordalis
