#include "update/EchoClient.h"

#include <QString>

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

#include <vector>

namespace ordalis {

namespace {

// ICMP echo through the system's ICMP service (no privileges needed); the reply arrives on an event.
class WinEchoClient final : public EchoClient
{
public:
    WinEchoClient() : m_event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

    ~WinEchoClient() override
    {
        // Closing the handle cancels a request still pending, so the reply buffer is no longer used.
        if (m_icmp != INVALID_HANDLE_VALUE) {
            IcmpCloseHandle(m_icmp);
        }
        if (m_event) {
            CloseHandle(m_event);
        }
    }

    EchoError send(std::uint32_t address, const QByteArray &data) override
    {
        if (m_icmp != INVALID_HANDLE_VALUE) {
            // Drop the request still pending so that its reply cannot be taken for the new one.
            IcmpCloseHandle(m_icmp);
            m_icmp = INVALID_HANDLE_VALUE;
        }
        m_icmp = IcmpCreateFile();
        if (m_icmp == INVALID_HANDLE_VALUE || !m_event) {
            return GetLastError() == ERROR_ACCESS_DENIED ? EchoError::NoPermission : EchoError::CannotSend;
        }
        m_request = data;
        m_reply.assign(sizeof(ICMP_ECHO_REPLY) + static_cast<std::size_t>(data.size()) + 8 + 64, 0);
        ResetEvent(m_event);
        const DWORD result = IcmpSendEcho2(m_icmp, m_event, nullptr, nullptr, htonl(address), m_request.data(),
                                           static_cast<WORD>(m_request.size()), nullptr, m_reply.data(),
                                           static_cast<DWORD>(m_reply.size()), 1000);
        if (result == 0 && GetLastError() != ERROR_IO_PENDING) {
            return GetLastError() == ERROR_ACCESS_DENIED ? EchoError::NoPermission : EchoError::CannotSend;
        }
        m_awaiting = true;
        return EchoError::None;
    }

    std::optional<int> waitReply(int waitMs) override
    {
        if (!m_awaiting) {
            Sleep(static_cast<DWORD>(waitMs));
            return std::nullopt;
        }
        if (WaitForSingleObject(m_event, static_cast<DWORD>(waitMs)) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        m_awaiting = false;
        if (IcmpParseReplies(m_reply.data(), static_cast<DWORD>(m_reply.size())) == 0) {
            return 0;
        }
        const auto *reply = reinterpret_cast<const ICMP_ECHO_REPLY *>(m_reply.data());
        return reply->Status == IP_SUCCESS ? static_cast<int>(8 + reply->DataSize) : 0;
    }

private:
    HANDLE m_icmp = INVALID_HANDLE_VALUE;
    HANDLE m_event = nullptr;
    QByteArray m_request;
    std::vector<unsigned char> m_reply;
    bool m_awaiting = false;
};

} // namespace

std::unique_ptr<EchoClient> createSystemEchoClient()
{
    return std::make_unique<WinEchoClient>();
}

} // namespace ordalis
