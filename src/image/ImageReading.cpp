/*
 * Provides small text and byte helpers. They trim text, compare text case-insensitively with an
 * upper-case word, view a UTF-8 string without allocating when it is short ASCII, read an integer
 * with a fallback, turn hexadecimal text into bytes, and copy bytes into a growing array at a
 * given position.
 */
#include "image/ImageReading.h"

#include "common/TextTrim.h"

#include "common/IntReading.h"

#include <cstring>

namespace ordalis::image {

namespace {

// Gives the value of one hexadecimal digit in either case, or -1 for any other character.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return -1;
}

} // namespace

QStringView trimmedText(QStringView text)
{
    return trimmedView(text);
}

bool upperIs(QStringView text, QStringView upper)
{
    // Plain ASCII texts, nearly all of them, are compared without building an upper-cased copy.
    for (const QChar c : text) {
        // Any non-ASCII character makes the comparison fall back to full Unicode upper-casing of a
        // copy. Otherwise only a to z are raised, and `upper` is taken as given, so a lower-case
        // letter in it never matches.
        if (c.unicode() >= 0x80) {
            return text.toString().toUpper() == upper;
        }
    }
    if (text.size() != upper.size()) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - (u'a' - u'A'));
        }
        if (c != upper[i].unicode()) {
            return false;
        }
    }
    return true;
}

Utf8Text::Utf8Text(const char *utf8)
{
    std::size_t length = 0;
    // Copies ASCII bytes into the fixed buffer while they fit. Only when the copy stopped at the
    // terminating zero does the view use the buffer; a non-ASCII byte or a longer string sends the
    // whole text through fromUtf8.
    while (utf8[length] != 0 && length < m_buffer.size() && static_cast<unsigned char>(utf8[length]) < 0x80) {
        m_buffer[length] = static_cast<char16_t>(utf8[length]);
        ++length;
    }
    if (utf8[length] == 0) {
        m_view = QStringView(m_buffer.data(), qsizetype(length));
    } else {
        m_converted = QString::fromUtf8(utf8);
        m_view = m_converted;
    }
}

std::int64_t integerOrDefault(const std::optional<QString> &text, std::int64_t fallback)
{
    return text ? integerOr(*text, fallback) : fallback;
}

bool detail::hexBytes(const QString &text, std::uint8_t *bytes, int size)
{
    // Shorter text is padded on the left with '0', so "ABC" with size 2 becomes "0ABC", giving
    // 0x0A and 0xBC. Longer text returns false and leaves `bytes` unchanged. A pair with a non-hex
    // character yields byte 0 while the function still returns true.
    const qsizetype digits = 2 * qsizetype(size);
    if (text.size() > digits) {
        return false;
    }
    const qsizetype padding = digits - text.size();
    auto charAt = [&](qsizetype i) { return i < padding ? QChar(u'0') : text[i - padding]; };
    for (int i = 0; i < size; ++i) {
        const int high = hexDigit(charAt(2 * i));
        const int low = hexDigit(charAt(2 * i + 1));
        bytes[i] = (high < 0 || low < 0) ? 0 : static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

qsizetype placeBytes(QByteArray &out, qsizetype position, const std::uint8_t *bytes, qsizetype size)
{
    // Grows `out` only when the bytes would pass its end. Returns the position after the copied
    // bytes, so position 10 with size 4 returns 14 and the next call can continue from there.
    if (out.size() < position + size) {
        out.resize(position + size);
    }
    std::memcpy(out.data() + position, bytes, static_cast<size_t>(size));
    return position + size;
}

} // namespace ordalis::image
