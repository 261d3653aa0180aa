#pragma once

#include "ImageReading.h"

#include <QStringView>

#include <array>
#include <cstdint>
#include <span>

#include <pugixml.hpp>

namespace ordalis::image {

// The attributes of one row of a rules file, gathered in one pass over the row: each attribute
// the reader knows lands in the slot of its name (the first one, should a name repeat), so every
// later lookup is a plain index.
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

    // The value as an integer, or `fallback` when absent, empty or not an integer.
    [[nodiscard]] std::int64_t integerOr(std::size_t slot, std::int64_t fallback) const;

    // True when the value, converted to capital letters, is `upper`.
    [[nodiscard]] bool upperIs(std::size_t slot, QStringView upper) const;

private:
    std::array<const char *, kMaxSlots> m_values{};
};

} // namespace ordalis::image
