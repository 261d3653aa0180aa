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
        const std::optional<std::int64_t> value = parseInteger(part);
        if (!value || *value < 0 || *value > 255) {
            return std::nullopt;
        }
    }
    return parts;
}

} // namespace ordalis
