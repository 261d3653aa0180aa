#pragma once

#include <QStringView>

namespace ordalis {

// True when `text` is empty after trimming blanks (the end of the rules in a key column).
[[nodiscard]] inline bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}

// True when `text`, trimmed, is `flag` ("Y" for an enabled rule or a set trigger).
[[nodiscard]] inline bool trimmedIs(QStringView text, QStringView flag)
{
    return text.trimmed() == flag;
}

} // namespace ordalis
