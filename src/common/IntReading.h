#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>
#include <string_view>

namespace ordalis {

// The one way this program reads a number typed by the user or stored in a file:
// blanks around the number are allowed, then an optional sign and decimal digits, nothing else.
// Returns nothing when the text is not such a number or does not fit in 64 bits.
[[nodiscard]] std::optional<std::int64_t> parseInteger(QStringView text);

// The same reading of a UTF-8 text, such as an attribute of an XML document, without converting it.
[[nodiscard]] std::optional<std::int64_t> parseInteger(std::string_view utf8);

// The same reading of a zero-terminated UTF-8 text; the usual one, a few digits and nothing else, is
// read in one pass without measuring it first.
[[nodiscard]] inline std::optional<std::int64_t> parseInteger(const char *utf8)
{
    std::int64_t value = 0;
    const char *p = utf8;
    // Up to 18 digits always fit.
    for (; p - utf8 < 18 && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
    }
    if (*p == 0 && p != utf8) {
        return value;
    }
    return parseInteger(std::string_view(utf8));
}

// The text's value when it is an integer within the range of int; nothing otherwise.
[[nodiscard]] std::optional<int> intValue(QStringView text);

// The integer reading of the checks: the text's value, or -1 when it is empty, not an integer
// or outside the range of int.
[[nodiscard]] int integerReading(QStringView text);

// A guarded reading: the text's value, or `fallback` when it is not an integer.
[[nodiscard]] std::int64_t integerOr(QStringView text, std::int64_t fallback);

} // namespace ordalis
