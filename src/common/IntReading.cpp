#include "common/IntReading.h"

#include <limits>

namespace ordalis {

namespace {

// One reading for UTF-16 and UTF-8 texts: every character it accepts is ASCII, so both encodings
// accept the same texts.
template <typename Char> std::optional<std::int64_t> parseCharacters(const Char *text, std::size_t size)
{
    const auto isBlank = [](Char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = size;
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    if (begin == end) {
        return std::nullopt;
    }
    bool negative = false;
    if (text[begin] == '+' || text[begin] == '-') {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end) {
        return std::nullopt;
    }
    // Up to 18 digits always fit, so the usual short number needs no overflow check.
    if (end - begin <= 18) {
        std::int64_t value = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const Char c = text[i];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        return negative ? -value : value;
    }
    // Accumulate as a negative number so that the minimum of int64 fits.
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const Char c = text[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        if (value < (min + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == min) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

} // namespace

std::optional<std::int64_t> parseInteger(QStringView text)
{
    return parseCharacters(text.utf16(), static_cast<std::size_t>(text.size()));
}

std::optional<std::int64_t> parseInteger(std::string_view utf8)
{
    // Bytes of multi-byte characters are 0x80 and above, so they are never blanks, signs or digits.
    return parseCharacters(reinterpret_cast<const unsigned char *>(utf8.data()), utf8.size());
}

std::optional<int> intValue(QStringView text)
{
    const auto value = parseInteger(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

int integerReading(QStringView text)
{
    return intValue(text).value_or(-1);
}

std::int64_t integerOr(QStringView text, std::int64_t fallback)
{
    return parseInteger(text).value_or(fallback);
}

} // namespace ordalis
