#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace ordalis::icmp {

// An ICMP echo request with its checksum, as it goes on the wire.
[[nodiscard]] QByteArray echoRequest(std::uint16_t identifier, std::uint16_t sequence, const QByteArray &data);

// The size of the ICMP message when `packet` is the echo reply with `identifier` and `sequence`;
// nothing for any other packet (requests, other programs' replies, late replies). `withIpHeader`:
// the packet starts with its IP header, as a raw socket hands it over. `checkIdentifier` is off where
// the system has already kept other identifiers away.
[[nodiscard]] std::optional<int> matchEchoReply(const QByteArray &packet, bool withIpHeader, std::uint16_t identifier,
                                                std::uint16_t sequence, bool checkIdentifier = true);

} // namespace ordalis::icmp
