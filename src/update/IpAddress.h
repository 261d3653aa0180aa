#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace ordalis {

// The four parts of a dotted device address, as trimmed texts.
using IpParts = std::array<QString, 4>;

// Removes blanks and control characters at both ends of a text.
[[nodiscard]] QString trimBlanks(QStringView text);

// Splits a dotted address into four parts; nothing when it has fewer than four parts or a part is
// not an integer from 0 to 255. The fourth part is the whole rest of the text.
[[nodiscard]] std::optional<IpParts> Split_IP_Address(const QString &text);

} // namespace ordalis
