#pragma once

#include <QStringView>

namespace ordalis {

// True for the characters this program trims from the ends of a text: blanks and control characters.
[[nodiscard]] constexpr bool isTrimmedChar(QChar c)
{
    return c.unicode() <= 0x20;
}

// `text` without blanks and control characters at either end; the one trim of the program, so that
// the windows' checks, the image compilation and the language files agree on what a value is.
[[nodiscard]] inline QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedChar(text[begin])) {
        ++begin;
    }
    while (end > begin && isTrimmedChar(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

} // namespace ordalis
