#include "update/EchoClient.h"

#include "update/IpAddress.h"

#include <QStringList>

namespace ordalis {

using namespace Qt::StringLiterals;

std::optional<std::uint32_t> LiteralResolver::resolve(const QString &host)
{
    const std::optional<IpParts> parts = Split_IP_Address(host);
    if (!parts) {
        return std::nullopt;
    }
    std::uint32_t address = 0;
    for (const QString &part : *parts) {
        // Split_IP_Address accepted each part as an integer 0 to 255; leading zeros stay decimal.
        address = (address << 8) | static_cast<std::uint32_t>(part.toInt());
    }
    return address;
}

QString ipv4Text(std::uint32_t address)
{
    return u"%1.%2.%3.%4"_s.arg((address >> 24) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

} // namespace ordalis
