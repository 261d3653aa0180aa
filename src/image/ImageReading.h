#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace ordalis::image {

// The text without the blanks and control characters around it.
[[nodiscard]] QStringView trimmedText(QStringView text);

// True when `text`, converted to capital letters, is `upper`.
[[nodiscard]] bool upperIs(QStringView text, QStringView upper);

// A UTF-8 text from the XML document seen as UTF-16. Short ASCII texts, nearly all the values of
// a configuration, are converted into a buffer of its own without a memory allocation.
class Utf8Text
{
public:
    explicit Utf8Text(const char *utf8);
    Utf8Text(const Utf8Text &) = delete;
    Utf8Text &operator=(const Utf8Text &) = delete;

    [[nodiscard]] QStringView view() const { return m_view; }
    [[nodiscard]] QString toString() const { return m_view.toString(); }

private:
    std::array<char16_t, 64> m_buffer;
    QString m_converted;
    QStringView m_view;
};

// An integer text, or `fallback` when it is absent, empty or not an integer.
[[nodiscard]] std::int64_t integerOrDefault(const std::optional<QString> &text, std::int64_t fallback);

// Reads a hexadecimal identifier or key of N bytes: shorter texts get leading zeros, each pair
// of characters from the left is one byte, a pair that is not two hexadecimal digits gives 0.
// Returns nothing when the text has more than 2 * N characters, which the field cannot hold.
template <std::size_t N> [[nodiscard]] std::optional<std::array<std::uint8_t, N>> hexField(const QString &text);

// Copies `bytes` into `out` at `position`, growing `out` when it is shorter; returns the position
// after them.
[[nodiscard]] qsizetype placeBytes(QByteArray &out, qsizetype position, const std::uint8_t *bytes, qsizetype size);

namespace detail {
[[nodiscard]] bool hexBytes(const QString &text, std::uint8_t *bytes, int size);
} // namespace detail

template <std::size_t N> std::optional<std::array<std::uint8_t, N>> hexField(const QString &text)
{
    std::array<std::uint8_t, N> bytes{};
    if (!detail::hexBytes(text, bytes.data(), static_cast<int>(N))) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace ordalis::image
