/*
 * Reads dotted decimal IPv4 text. Split_IP_Address trims the text and splits it at its first three
 * dots, and octetValue validates each part. ipv4Address packs the parts into one value in host
 * byte order, and canonicalAddress writes that value back as plain dotted decimal.
 */
#include "update/IpAddress.h"

#include "common/IntReading.h"
#include "common/TextTrim.h"

namespace ordalis {

using namespace Qt::StringLiterals;

QString trimBlanks(QStringView text)
{
    return trimmedView(text).toString();
}

std::optional<IpParts> Split_IP_Address(const QString &text)
{
    IpParts parts;
    QString rest = trimBlanks(text);
    // Only three dots are sought, so "1.2.3.4.5" leaves "4.5" as the fourth part, which octetValue
    // rejects.
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0) {
            return std::nullopt;
        }
        parts[i] = trimBlanks(QStringView(rest).left(dot));
        rest = trimBlanks(QStringView(rest).mid(dot + 1));
    }
    parts[3] = rest;
    for (const QString &part : parts) {
        if (!octetValue(part)) {
            return std::nullopt;
        }
    }
    return parts;
}

std::optional<int> octetValue(QStringView part)
{
    if (part.isEmpty()) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (u - u'0');
        // Stopping here keeps a long run of digits from growing the value past any int.
        if (value > 255) {
            return std::nullopt;
        }
    }
    return value;
}

std::optional<std::uint32_t> ipv4Address(const QString &text)
{
    const std::optional<IpParts> parts = Split_IP_Address(text);
    if (!parts) {
        return std::nullopt;
    }
    std::uint32_t address = 0;
    for (const QString &part : *parts) {
        address = (address << 8) | static_cast<std::uint32_t>(*octetValue(part));
    }
    return address;
}

QString canonicalAddress(const QString &text)
{
    const std::optional<std::uint32_t> address = ipv4Address(text);
    if (!address) {
        // Text that is not a readable address comes back unchanged.
        return text;
    }
    return u"%1.%2.%3.%4"_s.arg(*address >> 24)
        .arg((*address >> 16) & 0xFF)
        .arg((*address >> 8) & 0xFF)
        .arg(*address & 0xFF);
}

} // namespace ordalis
