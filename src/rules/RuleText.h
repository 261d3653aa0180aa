#pragma once

#include "common/IntReading.h"
#include "common/TextTrim.h"

#include <QStringView>

#include <algorithm>

namespace ordalis {

// True when `text` is empty after trimming blanks and control characters (the end of the rules in a key column).
[[nodiscard]] inline bool isBlank(QStringView text)
{
    return trimmedView(text).isEmpty();
}

// True when `text`, trimmed, is `flag` ("Y" for an enabled rule or a set trigger).
[[nodiscard]] inline bool trimmedIs(QStringView text, QStringView flag)
{
    // Compared here: the flags are one letter, not worth a call.
    const QStringView trimmed = trimmedView(text);
    return trimmed.size() == flag.size() && std::equal(trimmed.begin(), trimmed.end(), flag.begin());
}

// integerReading() of a field, with the most frequent case, a few digits and nothing else, read in
// place.
[[nodiscard]] inline int fieldInteger(QStringView text)
{
    const qsizetype size = text.size();
    if (size == 0 || size > 9) {
        return integerReading(text);
    }
    int value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') {
            return integerReading(text);
        }
        value = value * 10 + (u - u'0');
    }
    return value;
}

} // namespace ordalis
