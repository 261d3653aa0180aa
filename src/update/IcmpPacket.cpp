/*
 * Builds ICMP echo requests and picks out the matching echo reply from received packets.
 * echoRequest lays out the 8-byte header (type, code, checksum, identifier, sequence, all
 * big-endian), appends the data and then fills in the checksum over the whole message.
 * matchEchoReply skips a leading IP header when asked, then accepts only an echo reply with code 0
 * and the awaited sequence, and with the awaited identifier when that check is on.
 */
#include "update/IcmpPacket.h"

namespace ordalis::icmp {

namespace {

constexpr std::uint8_t EchoRequestType = 8;
constexpr std::uint8_t EchoReplyType = 0;
constexpr int HeaderSize = 8;
constexpr int MinIpHeaderSize = 20;

// Ones' complement sum of big-endian 16-bit words, an odd last byte padded with a zero low byte,
// carries folded back; e.g. 08 00 00 00 00 01 00 01 sums to 0x0802 and gives 0xF7FD.
std::uint16_t internetChecksum(const QByteArray &bytes)
{
    std::uint32_t sum = 0;
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    }
    if (size % 2) {
        sum += static_cast<std::uint32_t>(data[size - 1] << 8);
    }
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(~sum);
}

std::uint16_t word(const std::uint8_t *at)
{
    return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

} // namespace

QByteArray echoRequest(std::uint16_t identifier, std::uint16_t sequence, const QByteArray &data)
{
    QByteArray packet(HeaderSize, '\0');
    packet[0] = static_cast<char>(EchoRequestType);
    packet[4] = static_cast<char>(identifier >> 8);
    packet[5] = static_cast<char>(identifier & 0xFF);
    packet[6] = static_cast<char>(sequence >> 8);
    packet[7] = static_cast<char>(sequence & 0xFF);
    packet += data;
    // Computed while bytes 2 and 3 are still zero, as the checksum field must be during its own
    // calculation.
    const std::uint16_t checksum = internetChecksum(packet);
    packet[2] = static_cast<char>(checksum >> 8);
    packet[3] = static_cast<char>(checksum & 0xFF);
    return packet;
}

std::optional<int> matchEchoReply(const QByteArray &packet, bool withIpHeader, std::uint16_t identifier,
                                  std::uint16_t sequence, bool checkIdentifier)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(packet.constData());
    qsizetype offset = 0;
    if (withIpHeader) {
        if (packet.size() < MinIpHeaderSize) {
            return std::nullopt;
        }
        // The low nibble counts 32-bit words: 0x45 gives 5 × 4 = 20 bytes.
        offset = static_cast<qsizetype>(bytes[0] & 0x0F) * 4;
        if (offset < MinIpHeaderSize) {
            return std::nullopt;
        }
    }
    // An offset beyond the packet makes this negative, so the size check below rejects it too.
    const qsizetype size = packet.size() - offset;
    if (size < HeaderSize) {
        return std::nullopt;
    }
    const std::uint8_t *icmp = bytes + offset;
    if (icmp[0] != EchoReplyType || icmp[1] != 0 || word(icmp + 6) != sequence ||
        (checkIdentifier && word(icmp + 4) != identifier)) {
        return std::nullopt;
    }
    // Header plus data, without the IP header.
    return static_cast<int>(size);
}

} // namespace ordalis::icmp
