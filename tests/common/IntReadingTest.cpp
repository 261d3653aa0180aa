#include "IntReading.h"

#include <QString>

#include <gtest/gtest.h>

using namespace ordalis;

TEST(IntReading, TableOfTexts)
{
    struct Row
    {
        const char16_t *text;
        int reading;
    };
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
    EXPECT_EQ(parseInteger(u"-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(parseInteger(u"9223372036854775807"), INT64_MAX);
    EXPECT_FALSE(parseInteger(u"9223372036854775808").has_value());
    EXPECT_EQ(integerOr(u"abc", 0), 0);
    EXPECT_EQ(integerOr(u"4294967297", 0), 4294967297LL);
}
