#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace ordalis::test {

// Expected image bytes, built field by field with the field's name, so that a mismatch can say
// which field it lies in.
class ExpectedImage
{
public:
    explicit ExpectedImage(int size) : m_bytes(size, '\0') {}

    void u8(int offset, std::uint64_t value, const char *field) { put(offset, value, 1, field); }
    void u16(int offset, std::uint64_t value, const char *field) { put(offset, value, 2, field); }
    void u32(int offset, std::uint64_t value, const char *field) { put(offset, value, 4, field); }

    void bytes(int offset, std::initializer_list<std::uint8_t> values, const char *field)
    {
        int i = offset;
        for (const std::uint8_t v : values) {
            m_bytes[i++] = static_cast<char>(v);
        }
        m_fields.push_back({offset, int(values.size()), field});
    }

    // Takes bytes over unchanged (a part another test covers).
    void copy(int offset, const QByteArray &bytes, const char *field)
    {
        m_bytes.replace(offset, bytes.size(), bytes);
        m_fields.push_back({offset, int(bytes.size()), field});
    }

    // Names a range without changing it (for fields that stay zero).
    void name(int offset, int size, const char *field) { m_fields.push_back({offset, size, field}); }

    [[nodiscard]] const QByteArray &data() const { return m_bytes; }

    [[nodiscard]] std::uint32_t byteSum(int end) const
    {
        std::uint32_t sum = 0;
        for (int i = 0; i < end; ++i) {
            sum += static_cast<std::uint8_t>(m_bytes[i]);
        }
        return sum;
    }

    [[nodiscard]] std::string fieldAt(int offset) const
    {
        for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it) {
            if (offset >= it->offset && offset < it->offset + it->size) {
                return it->name;
            }
        }
        return "reserved, zero";
    }

private:
    void put(int offset, std::uint64_t value, int size, const char *field)
    {
        for (int i = 0; i < size; ++i) {
            m_bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        m_fields.push_back({offset, size, field});
    }

    struct Field
    {
        int offset;
        int size;
        std::string name;
    };
    QByteArray m_bytes;
    std::vector<Field> m_fields;
};

// Compares an image with the expected bytes; a mismatch names the first differing offset and
// the field there.
inline ::testing::AssertionResult sameImage(const QByteArray &actual, const ExpectedImage &expected)
{
    const QByteArray &want = expected.data();
    if (actual.size() != want.size()) {
        return ::testing::AssertionFailure() << "image has " << actual.size() << " bytes, expected " << want.size();
    }
    for (int i = 0; i < want.size(); ++i) {
        if (actual[i] != want[i]) {
            return ::testing::AssertionFailure()
                   << "first difference at offset 0x" << QString::number(i, 16).toUpper().toStdString() << " ("
                   << expected.fieldAt(i) << "): expected 0x"
                   << QString::number(static_cast<std::uint8_t>(want[i]), 16).toStdString() << ", got 0x"
                   << QString::number(static_cast<std::uint8_t>(actual[i]), 16).toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

// Little-endian reading of an image in tests.
inline std::uint32_t readLE(const QByteArray &image, int offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(image.at(offset + i));
    }
    return value;
}

} // namespace ordalis::test
