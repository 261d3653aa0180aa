#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace ordalis {

// The four parts of a dotted device address, as trimmed texts.
using IpParts = std::array<QString, 4>;

// Removes blanks and control characters at both ends of a text.
[[nodiscard]] QString trimBlanks(QStringView text);

// The value of one part of a device address: decimal digits 0-9 only (no sign, no blank, no other
// digit system; leading zeros are decimal, "010" is 10) with a value from 0 to 255.
[[nodiscard]] std::optional<int> octetValue(QStringView part);

// Splits a dotted address into four parts, each trimmed; nothing when it has fewer than four parts
// or a part is not an octet as octetValue() reads it. The fourth part is the whole rest of the text.
[[nodiscard]] std::optional<IpParts> Split_IP_Address(const QString &text);

// The IPv4 address (host byte order) of a dotted address as Split_IP_Address() reads it. Only this
// reading is ever used: no name service is asked.
[[nodiscard]] std::optional<std::uint32_t> ipv4Address(const QString &text);

// The address as every step of an update uses it: an address that ipv4Address() reads, written in
// plain dotted decimal ("010.000.000.001" is "10.0.0.1", the address the echo test tries, never one
// that another program could read as octal); any other text as it is.
[[nodiscard]] QString canonicalAddress(const QString &text);

} // namespace ordalis
