#include "RowAttributes.h"

#include "IntReading.h"

namespace ordalis::image {

namespace {

// Attribute names are short; comparing them here beats a call per name.
inline bool sameName(const char *a, const char *b)
{
    while (*a == *b) {
        if (*a == 0) {
            return true;
        }
        ++a;
        ++b;
    }
    return false;
}

} // namespace

RowAttributes::RowAttributes(const pugi::xml_node &row, std::span<const char *const> names)
{
    const std::size_t count = std::min(names.size(), kMaxSlots);
    std::size_t expected = 0;
    for (pugi::xml_attribute attribute = row.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char *name = attribute.name();
        // Rows written by the editing windows hold their attributes in slot order, so the search
        // starts at the slot after the last match.
        std::size_t slot = count;
        std::size_t i = expected < count ? expected : 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (sameName(names[i], name)) {
                slot = i;
                break;
            }
            if (++i == count) {
                i = 0;
            }
        }
        if (slot < count) {
            if (!m_values[slot]) {
                m_values[slot] = attribute.value();
            }
            expected = slot + 1;
        }
    }
}

Utf8Text RowAttributes::text(std::size_t slot) const
{
    const char *value = m_values[slot];
    return Utf8Text(value ? value : "");
}

std::int64_t RowAttributes::integerOr(std::size_t slot, std::int64_t fallback) const
{
    return ordalis::integerOr(text(slot).view(), fallback);
}

bool RowAttributes::upperIs(std::size_t slot, QStringView upper) const
{
    // Flags and choices are short ASCII texts: compared in place, without a conversion.
    const char *value = m_values[slot] ? m_values[slot] : "";
    qsizetype i = 0;
    for (; value[i] != 0; ++i) {
        char c = value[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            return image::upperIs(text(slot).view(), upper);
        }
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - ('a' - 'A'));
        }
        if (i >= upper.size() || upper[i].unicode() != static_cast<char16_t>(c)) {
            // Keep looking for a non-ASCII character, whose upper case may still match.
            while (value[++i] != 0) {
                if (static_cast<unsigned char>(value[i]) >= 0x80) {
                    return image::upperIs(text(slot).view(), upper);
                }
            }
            return false;
        }
    }
    return i == upper.size();
}

} // namespace ordalis::image
