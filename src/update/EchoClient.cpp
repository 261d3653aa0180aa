#include "update/EchoClient.h"

#include "update/IpAddress.h"

namespace ordalis {

using namespace Qt::StringLiterals;

std::optional<std::uint32_t> LiteralResolver::resolve(const QString &host)
{
    return ipv4Address(host);
}

std::unique_ptr<NameResolver> createSystemNameResolver()
{
    // The device is given by its IPv4 address; a name service is never asked.
    return std::make_unique<LiteralResolver>();
}

QString ipv4Text(std::uint32_t address)
{
    return u"%1.%2.%3.%4"_s.arg((address >> 24) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

} // namespace ordalis
