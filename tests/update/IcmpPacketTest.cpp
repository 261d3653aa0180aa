/*
 * Checks the ICMP echo packets that the echo test sends and the matching of the packets it
 * receives. echoRequest lays out an 8-byte header of type, code, checksum, identifier and
 * sequence, then the data, and the test verifies the checksum by summing the whole message.
 * matchEchoReply takes a received packet, with or without an IPv4 header in front, and the
 * expected identifier and sequence, and returns the ICMP message length for a matching reply or
 * nullopt otherwise: with "abc" that is 8 + 3 = 11, whatever the IP header length.
 */
#include "update/IcmpPacket.h"

#include <gtest/gtest.h>

using ordalis::icmp::echoRequest;
using ordalis::icmp::matchEchoReply;

namespace {

// The ones'-complement sum of a message whose checksum is right is 0xFFFF.
std::uint16_t onesSum(const QByteArray &bytes)
{
    // Adds big-endian 16-bit words; an odd last byte is padded with a zero low byte.
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto high = static_cast<std::uint8_t>(bytes[i]);
        const auto low = i + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[i + 1]) : 0;
        sum += static_cast<std::uint32_t>(high << 8 | low);
    }
    // Folds carries back into the low 16 bits until none remain, as ones'-complement addition
    // requires.
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(sum);
}

// Builds a minimal IPv4 header of headerWords 32-bit words: version 4 and the header length in
// byte 0, the protocol in byte 9, all else zero. A length below 5 gives a header the matcher must
// reject.
QByteArray withIpHeader(const QByteArray &icmp, int headerWords = 5)
{
    QByteArray ip(headerWords * 4, '\0');
    ip[0] = static_cast<char>(0x40 | headerWords);
    ip[9] = 1; // ICMP
    return ip + icmp;
}

// Turns a request into a reply by setting byte 0, the type, to 0; identifier, sequence and data
// stay as built.
QByteArray reply(std::uint16_t identifier, std::uint16_t sequence, const QByteArray &data)
{
    QByteArray packet = echoRequest(identifier, sequence, data);
    packet[0] = 0;
    return packet;
}

TEST(IcmpPacket, RequestCarriesHeaderDataAndChecksum)
{
    // The empty data case checks that a bare 8-byte header is built too.
    for (const QByteArray &data : {QByteArray("127.0.0.1"), QByteArray("192.168.2.20"), QByteArray()}) {
        const QByteArray packet = echoRequest(0xBEEF, 0x0102, data);
        ASSERT_EQ(packet.size(), 8 + data.size());
        EXPECT_EQ(static_cast<std::uint8_t>(packet[0]), 8);
        EXPECT_EQ(packet[1], 0);
        // Identifier 0xBEEF and sequence 0x0102 are stored high byte first.
        EXPECT_EQ(packet.mid(4, 4), QByteArray("\xBE\xEF\x01\x02", 4));
        EXPECT_EQ(packet.mid(8), data);
        EXPECT_EQ(onesSum(packet), 0xFFFF) << data.toStdString();
    }
}

// withIp tells the matcher that the packet starts with an IP header, checkIdentifier whether the
// identifier must equal ours, and expected is the length the matcher returns, or nullopt for a
// rejected packet.
struct MatchCase
{
    const char *name;
    QByteArray packet;
    bool withIp;
    bool checkIdentifier;
    std::optional<int> expected;
};

class MatchEchoReply : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(MatchEchoReply, TakesOnlyOurReply)
{
    const MatchCase &c = GetParam();
    // Every case is matched against identifier 0x1234 and sequence 7.
    EXPECT_EQ(matchEchoReply(c.packet, c.withIp, 0x1234, 7, c.checkIdentifier), c.expected);
}

// Rejected: a request of our own (type 8), another identifier, the earlier sequence 6, and a
// packet cut to 27 bytes, which leaves 7 bytes after the 20-byte IP header, fewer than the 8 of
// the ICMP header. A four-word IP header and an empty packet are rejected too. With the identifier
// check off, another identifier is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchEchoReply,
    ::testing::Values(
        MatchCase{"OurReply", withIpHeader(reply(0x1234, 7, "abc")), true, true, 11},
        MatchCase{"OurReplyLongIpHeader", withIpHeader(reply(0x1234, 7, "abc"), 6), true, true, 11},
        MatchCase{"OurReplyWithoutIpHeader", reply(0x1234, 7, "abcd"), false, true, 12},
        // A raw socket on loopback also sees the request itself.
        MatchCase{"OurOwnRequest", withIpHeader(echoRequest(0x1234, 7, "abc")), true, true, std::nullopt},
        MatchCase{"AnotherProgramsReply", withIpHeader(reply(0x4321, 7, "abc")), true, true, std::nullopt},
        MatchCase{"IdentifierLeftToTheSystem", reply(0x4321, 7, "abc"), false, false, 11},
        MatchCase{"LateReplyOfEarlierEcho", withIpHeader(reply(0x1234, 6, "abc")), true, true, std::nullopt},
        MatchCase{"Truncated", withIpHeader(reply(0x1234, 7, {})).left(27), true, true, std::nullopt},
        MatchCase{"BadIpHeaderLength", withIpHeader(reply(0x1234, 7, "abc"), 4), true, true, std::nullopt},
        MatchCase{"Empty", QByteArray(), true, true, std::nullopt}),
    [](const ::testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

} // namespace
