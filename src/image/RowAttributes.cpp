/*
 * Gathers a row's known attributes into slots as raw UTF-8 pointers and answers lookups on them.
 * Each comparison first tests whether a value is pure ASCII. If it is, the value is compared byte
 * by byte, with only a to z capitalized; only a value holding a byte of 0x80 or more is converted
 * to UTF-16 for the full upper-case comparison. The pointers refer into the pugixml document,
 * which must outlive the object.
 */
#include "image/RowAttributes.h"

#include "common/IntReading.h"
#include "common/Xml.h"

#include <cstring>
#include <string_view>

namespace ordalis::image {

namespace {

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// The length of `text` when it is ASCII, nothing when it holds another character, whose upper
// case needs the full conversion.
std::optional<qsizetype> asciiLength(const char *text)
{
    qsizetype length = 0;
    for (; text[length] != 0; ++length) {
        // Every byte of a multibyte UTF-8 sequence is 0x80 or above, so one such byte sends the
        // whole value to the conversion.
        if (static_cast<unsigned char>(text[length]) >= 0x80) {
            return std::nullopt;
        }
    }
    return length;
}

// Compares the ASCII bytes [text, text + length) with `upper` after converting small letters to
// capitals.
bool asciiUpperIs(const char *text, qsizetype length, QStringView upper)
{
    // Different lengths never match; equal lengths are compared unit by unit, e.g. "little"
    // matches "LITTLE".
    if (length != upper.size()) {
        return false;
    }
    for (qsizetype i = 0; i < length; ++i) {
        if (upper[i].unicode() != static_cast<char16_t>(upperAscii(text[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

RowAttributes::RowAttributes(const pugi::xml_node &row, std::span<const char *const> names)
{
    // Names beyond kMaxSlots get no slot, so those attributes are never found.
    const std::size_t count = std::min(names.size(), kMaxSlots);
    // The first of a repeated name counts.
    xml::forEachSlotAttribute(
        row, count, [names](std::size_t slot) { return names[slot]; },
        [this](std::size_t slot, const pugi::xml_attribute &attribute) {
            if (!m_values[slot]) {
                m_values[slot] = attribute.value();
            }
        });
}

Utf8Text RowAttributes::text(std::size_t slot) const
{
    const char *value = m_values[slot];
    // An absent attribute reads as the empty text.
    return Utf8Text(value ? value : "");
}

std::optional<std::int64_t> RowAttributes::integer(std::size_t slot) const
{
    const char *value = m_values[slot];
    if (!value) {
        return std::nullopt;
    }
    return parseInteger(value);
}

std::int64_t RowAttributes::integerOr(std::size_t slot, std::int64_t fallback) const
{
    return integer(slot).value_or(fallback);
}

bool RowAttributes::longerUpperIs(std::size_t slot, QStringView upper) const
{
    // Choices are short ASCII texts: compared in place, without a conversion.
    const char *value = m_values[slot] ? m_values[slot] : "";
    if (const auto length = asciiLength(value)) {
        return asciiUpperIs(value, *length, upper);
    }
    return image::upperIs(text(slot).view(), upper);
}

int RowAttributes::choice(std::size_t slot, std::span<const QStringView> uppers) const
{
    const char *value = m_values[slot] ? m_values[slot] : "";
    const auto length = asciiLength(value);
    // The conversion happens once, only for a non-ASCII value, and is reused for every candidate;
    // an ASCII value converts the empty string instead.
    const Utf8Text converted(length ? "" : value);
    for (std::size_t i = 0; i < uppers.size(); ++i) {
        if (length ? asciiUpperIs(value, *length, uppers[i]) : image::upperIs(converted.view(), uppers[i])) {
            // The first match wins, so the order of `uppers` decides which index comes back.
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool RowAttributes::trimmedUpperIs(std::size_t slot, QStringView upper) const
{
    const char *value = m_values[slot] ? m_values[slot] : "";
    const auto length = asciiLength(value);
    if (!length) {
        return image::upperIs(trimmedText(text(slot).view()), upper);
    }
    qsizetype begin = 0;
    qsizetype end = *length;
    // Bytes of 0x20 and below count as blanks: "  y\t" is compared as "y", and an all-blank value
    // becomes empty.
    while (begin < end && static_cast<unsigned char>(value[begin]) <= 0x20) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(value[end - 1]) <= 0x20) {
        --end;
    }
    return asciiUpperIs(value + begin, end - begin, upper);
}

} // namespace ordalis::image
