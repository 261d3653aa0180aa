/*
 * Tests the readings of IntReading.h. integerReading gives an int or -1. parseInteger gives an
 * optional 64-bit value from UTF-16, UTF-8 or zero-terminated text, and integerOr falls back to a
 * given value. The tables take decimal digits with an optional sign and surrounding blanks, and
 * refuse everything else.
 */
#include "common/IntReading.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace ordalis;

TEST(IntReading, TableOfTexts)
{
    struct Row
    {
        const char16_t *text;
        int reading;
    };
    // -1 stands for every text not read: empty, blanks only, hex, fractions, inner blanks, a bare
    // sign, non-ASCII digits, or a value above the int maximum 2147483647, even by one.
    const Row rows[] = {
        {u"0", 0},           {u"60", 60},          {u"-7", -7},          {u"+12", 12},
        {u" 5", 5},          {u"5 ", 5},           {u"", -1},            {u"   ", -1},
        {u"3C", -1},         {u"0x10", -1},        {u"1.5", -1},         {u"1 2", -1},
        {u"-", -1},          {u"+", -1},           {u"2147483647", 2147483647},
        {u"2147483648", -1}, {u"99999999999999999999", -1},              {u"١٢", -1},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(integerReading(QStringView(row.text)), row.reading) << QString::fromUtf16(row.text).toStdString();
    }
}

TEST(IntReading, SixtyFourBitLimits)
{
    // Both ends of the 64-bit range are read, and one past the top gives no value rather than a
    // wrapped one.
    EXPECT_EQ(parseInteger(u"-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(parseInteger(u"9223372036854775807"), INT64_MAX);
    EXPECT_FALSE(parseInteger(u"9223372036854775808").has_value());
    EXPECT_EQ(integerOr(u"abc", 0), 0);
    // integerOr keeps 64-bit values: 4294967297 is 2^32 + 1, beyond a 32-bit int.
    EXPECT_EQ(integerOr(u"4294967297", 0), 4294967297LL);
}

// The UTF-8 readings (for attributes read straight from an XML document) accept exactly the texts
// the UTF-16 reading accepts, with the same values.
TEST(IntReading, Utf8AndUtf16ReadingsAgree)
{
    struct Row
    {
        std::string_view utf8;
        std::optional<std::int64_t> value;
    };
    using namespace std::string_view_literals;
    // Blanks are space, tab, CR and LF only; vertical tab, form feed, other control bytes and a
    // zero byte leave the text unread. Leading zeros are read at any count, and a sign must touch
    // the digits.
    const Row rows[] = {
        {"0"sv, 0},
        {"42"sv, 42},
        {"-7"sv, -7},
        {"+12"sv, 12},
        {"007"sv, 7},
        {" \t\r\n5\n\r\t "sv, 5},
        {"\v5"sv, std::nullopt},
        {"5\f"sv, std::nullopt},
        {"\x01"
         "5"sv,
         std::nullopt},
        {"5\0"sv, std::nullopt},
        {""sv, std::nullopt},
        {"  "sv, std::nullopt},
        {"-"sv, std::nullopt},
        {"+-1"sv, std::nullopt},
        {"- 1"sv, std::nullopt},
        {"1 2"sv, std::nullopt},
        {"1.5"sv, std::nullopt},
        {"0x10"sv, std::nullopt},
        {"3C"sv, std::nullopt},
        {"999999999999999999"sv, 999999999999999999LL},
        {"-999999999999999999"sv, -999999999999999999LL},
        {"1000000000000000000"sv, 1000000000000000000LL},
        {"-0000000000000000000000042"sv, -42},
        {"00000000000000000000000x"sv, std::nullopt},
        {"9223372036854775807"sv, INT64_MAX},
        {"-9223372036854775808"sv, INT64_MIN},
        {"9223372036854775808"sv, std::nullopt},
        {"-9223372036854775809"sv, std::nullopt},
        {"99999999999999999999"sv, std::nullopt},
        {"\u0661\u0662"sv, std::nullopt}, // Arabic-Indic digits
        {"\uFF15"sv, std::nullopt},       // fullwidth digit five
        {"\u00A05"sv, std::nullopt},      // no-break space
        {"\u22125"sv, std::nullopt},      // minus sign
        {"\xFF"
         "5"sv,
         std::nullopt}, // not UTF-8
        {"5\xC3"sv, std::nullopt},
    };
    for (const Row &row : rows) {
        const std::string shown(row.utf8);
        EXPECT_EQ(parseInteger(row.utf8), row.value) << shown;
        // Invalid UTF-8 becomes replacement characters in the QString, which the UTF-16 reading
        // refuses as well.
        const QString utf16 = QString::fromUtf8(row.utf8.data(), qsizetype(row.utf8.size()));
        EXPECT_EQ(parseInteger(QStringView(utf16)), row.value) << shown;
        // A zero-terminated text reads the same, up to its first zero byte.
        if (row.utf8.find('\0') == std::string_view::npos) {
            // Rows with an inner zero are left out: as a C string they would end at the zero and
            // read as "5".
            EXPECT_EQ(parseInteger(shown.c_str()), row.value) << shown;
        }
    }
}
