#pragma once

#include "image/ImageReading.h"

#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include <pugixml.hpp>

namespace ordalis::image {

// The attributes of one row of a rules file, gathered in one pass over the row: each attribute
// the reader knows lands in the slot of its name (the first one, should a name repeat), so every
// later lookup is a plain index. Values are read as the document's UTF-8 bytes; only a value
// holding a non-ASCII character is converted to compare it.
class RowAttributes
{
public:
    static constexpr std::size_t kMaxSlots = 24;

    // `names` gives the slots; their order is best the order the rows are written in.
    RowAttributes(const pugi::xml_node &row, std::span<const char *const> names);

    // Nothing (a null pointer) when the attribute is absent.
    [[nodiscard]] const char *find(std::size_t slot) const { return m_values[slot]; }

    // The value, the empty text when absent.
    [[nodiscard]] Utf8Text text(std::size_t slot) const;

    // The value as an integer; nothing when absent or not an integer.
    [[nodiscard]] std::optional<std::int64_t> integer(std::size_t slot) const;

    // The value as an integer, or `fallback` when absent, empty or not an integer.
    [[nodiscard]] std::int64_t integerOr(std::size_t slot, std::int64_t fallback) const;

    // True when the value, converted to capital letters, is `upper`.
    [[nodiscard]] bool upperIs(std::size_t slot, QStringView upper) const
    {
        // Empty and one-letter ASCII values, nearly every flag, are decided here.
        const char *value = m_values[slot] ? m_values[slot] : "";
        const auto first = static_cast<unsigned char>(value[0]);
        if (first == 0) {
            return upper.isEmpty();
        }
        if (first < 0x80 && value[1] == 0) {
            const char16_t capital = first >= 'a' && first <= 'z' ? first - ('a' - 'A') : first;
            return upper.size() == 1 && upper[0].unicode() == capital;
        }
        return longerUpperIs(slot, upper);
    }

    // The index of the first of `uppers` that the value, converted to capital letters, is; -1 when
    // none is.
    [[nodiscard]] int choice(std::size_t slot, std::span<const QStringView> uppers) const;

    // True when the value without the blanks and control characters around it, converted to
    // capital letters, is `upper`.
    [[nodiscard]] bool trimmedUpperIs(std::size_t slot, QStringView upper) const;

private:
    [[nodiscard]] bool longerUpperIs(std::size_t slot, QStringView upper) const;

    std::array<const char *, kMaxSlots> m_values{};
};

} // namespace ordalis::image
