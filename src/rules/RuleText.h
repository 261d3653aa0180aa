#pragma once

#include "TextTrim.h"

#include <QStringView>

namespace ordalis {

// True when `text` is empty after trimming blanks and control characters (the end of the rules in a key column).
[[nodiscard]] inline bool isBlank(QStringView text)
{
    return trimmedView(text).isEmpty();
}

// True when `text`, trimmed, is `flag` ("Y" for an enabled rule or a set trigger).
[[nodiscard]] inline bool trimmedIs(QStringView text, QStringView flag)
{
    return trimmedView(text) == flag;
}

} // namespace ordalis
