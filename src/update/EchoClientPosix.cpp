#include "update/EchoClient.h"

#include "update/IcmpPacket.h"

#include <QString>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace ordalis {

namespace {

std::int64_t monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Identifiers of the raw socket's requests: distinct per client and process, so that the replies
// meant for another program's ping are not taken for ours.
std::uint16_t nextIdentifier()
{
    static std::atomic<std::uint16_t> counter{0};
    return static_cast<std::uint16_t>((static_cast<unsigned>(getpid()) * 2654435761u >> 16) + counter++);
}

// ICMP echo over a datagram socket (the kernel keeps the identifier and hands us only our own
// replies) or, where the system refuses that to the user, over a raw socket that sees every ICMP
// packet of the host and is filtered by identifier, sequence and sender.
class PosixEchoClient final : public EchoClient
{
public:
    ~PosixEchoClient() override
    {
        if (m_socket >= 0) {
            ::close(m_socket);
        }
    }

    EchoError send(std::uint32_t address, const QByteArray &data) override
    {
        if (m_socket < 0) {
            const EchoError opened = open();
            if (opened != EchoError::None) {
                return opened;
            }
        }
        m_target = address;
        ++m_sequence;
        m_awaiting = true;

        const QByteArray packet = icmp::echoRequest(m_identifier, m_sequence, data);

        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(address);
        const ssize_t sent = ::sendto(m_socket, packet.constData(), static_cast<std::size_t>(packet.size()), 0,
                                      reinterpret_cast<const sockaddr *>(&to), sizeof to);
        if (sent != static_cast<ssize_t>(packet.size())) {
            m_awaiting = false;
            return EchoError::CannotSend;
        }
        return EchoError::None;
    }

    std::optional<int> waitReply(int waitMs) override
    {
        if (m_socket < 0 || !m_awaiting) {
            ::poll(nullptr, 0, waitMs);
            return std::nullopt;
        }
        const std::int64_t deadline = monotonicMs() + waitMs;
        for (;;) {
            if (const std::optional<int> reply = readPending()) {
                m_awaiting = false;
                return reply;
            }
            const std::int64_t left = deadline - monotonicMs();
            if (left <= 0) {
                return std::nullopt;
            }
            pollfd pfd{m_socket, POLLIN, 0};
            if (::poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
                return std::nullopt;
            }
        }
    }

private:
    EchoError open()
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_socket >= 0) {
            m_raw = false;
            return EchoError::None;
        }
        m_socket = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_socket >= 0) {
            m_raw = true;
            m_identifier = nextIdentifier();
            return EchoError::None;
        }
        return errno == EPERM || errno == EACCES ? EchoError::NoPermission : EchoError::CannotSend;
    }

    // Reads every packet waiting on the socket; the size of our reply when one of them is it.
    std::optional<int> readPending()
    {
        std::uint8_t buffer[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t size = ::recvfrom(m_socket, buffer, sizeof buffer, MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr *>(&from), &fromSize);
            if (size < 0) {
                return std::nullopt;
            }
            if (ntohl(from.sin_addr.s_addr) != m_target) {
                continue;
            }
            const QByteArray packet = QByteArray::fromRawData(reinterpret_cast<const char *>(buffer), size);
            // The kernel keeps other identifiers away from a datagram socket and rewrites ours.
            if (const std::optional<int> reply = icmp::matchEchoReply(packet, m_raw, m_identifier, m_sequence, m_raw)) {
                return reply;
            }
        }
    }

    int m_socket = -1;
    bool m_raw = false;
    bool m_awaiting = false;
    std::uint16_t m_identifier = 0; // the kernel chooses it for a datagram socket
    std::uint16_t m_sequence = 0;
    std::uint32_t m_target = 0;
};

} // namespace

std::unique_ptr<EchoClient> createSystemEchoClient()
{
    return std::make_unique<PosixEchoClient>();
}

} // namespace ordalis
