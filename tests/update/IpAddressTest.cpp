/*
 * Checks the parsing of typed IPv4 addresses. Split_IP_Address splits text into four text parts,
 * trimming blanks around each and keeping leading zeros. LiteralResolver turns text into a 32-bit
 * address with the first octet in the high byte, and octetValue reads a single part as a decimal
 * number. The system resolver is expected to accept only such literal addresses, and ipv4Text and
 * isLoopback convert and classify 32-bit addresses. Every table case feeds one text in and
 * compares the result.
 */
#include "update/IpAddress.h"
#include "update/EchoClient.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct SplitCase
{
    const char *name;
    QString text;
    bool accepted;
    // Expected parts, compared only when the text is accepted.
    ordalis::IpParts parts;
};

class SplitIpAddress : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitIpAddress, AcceptsFourOctets)
{
    const SplitCase &c = GetParam();
    const std::optional<ordalis::IpParts> parts = ordalis::Split_IP_Address(c.text);
    // ASSERT stops a wrongly rejected text before parts is read.
    ASSERT_EQ(parts.has_value(), c.accepted);
    if (parts) {
        EXPECT_EQ(*parts, c.parts);
    }
}

// Blanks around parts and control characters at the ends are trimmed; each part must consist of
// ASCII digits worth 0 to 255, so 256, signs, empty parts, letters and a fullwidth digit all
// reject the text.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitIpAddress,
    ::testing::Values(
        SplitCase{"DefaultAddress", u"192.168.2.205"_s, true, {u"192"_s, u"168"_s, u"2"_s, u"205"_s}},
        SplitCase{"Loopback", u"127.0.0.1"_s, true, {u"127"_s, u"0"_s, u"0"_s, u"1"_s}},
        SplitCase{"BlanksAroundParts", u"  10 . 0 .0. 1 "_s, true, {u"10"_s, u"0"_s, u"0"_s, u"1"_s}},
        SplitCase{"ControlCharactersAtEnds", u"\t1.2.3.4\r\n"_s, true, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}},
        SplitCase{"LeadingZerosKept", u"010.001.0.255"_s, true, {u"010"_s, u"001"_s, u"0"_s, u"255"_s}},
        SplitCase{"AllZero", u"0.0.0.0"_s, true, {u"0"_s, u"0"_s, u"0"_s, u"0"_s}},
        SplitCase{"LastPart256", u"192.168.2.256"_s, false, {}}, SplitCase{"FirstPart256", u"256.1.1.1"_s, false, {}},
        SplitCase{"ThreeParts", u"192.168.2"_s, false, {}}, SplitCase{"FiveParts", u"1.2.3.4.5"_s, false, {}},
        SplitCase{"EmptyPart", u"1..3.4"_s, false, {}}, SplitCase{"NegativePart", u"1.2.-3.4"_s, false, {}},
        SplitCase{"Letters", u"a.b.c.d"_s, false, {}}, SplitCase{"HostName", u"converter.local"_s, false, {}},
        SplitCase{"Empty", QString(), false, {}}, SplitCase{"SignedPart", u"1.+2.3.4"_s, false, {}},
        SplitCase{"FullwidthPart", u"1.2.3.\uFF14"_s, false, {}}),
    [](const ::testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

struct ResolveCase
{
    const char *name;
    QString text;
    // Expected address with the first octet in the highest byte, or nullopt for text that is not
    // four decimal octets.
    std::optional<std::uint32_t> address;
};

class LiteralResolverCases : public ::testing::TestWithParam<ResolveCase>
{
};

TEST_P(LiteralResolverCases, ReadsDecimalOctetsOnly)
{
    const ResolveCase &c = GetParam();
    EXPECT_EQ(ordalis::LiteralResolver().resolve(c.text), c.address);
}

INSTANTIATE_TEST_SUITE_P(Table, LiteralResolverCases,
                         ::testing::Values(ResolveCase{"Loopback", u"127.0.0.1"_s, 0x7F000001u},
                                           ResolveCase{"LeadingZerosAreDecimal", u"010.0.0.010"_s, 0x0A00000Au},
                                           ResolveCase{"Highest", u"255.255.255.255"_s, 0xFFFFFFFFu},
                                           ResolveCase{"Name", u"localhost"_s, std::nullopt},
                                           ResolveCase{"OutOfRange", u"1.2.3.999"_s, std::nullopt},
                                           ResolveCase{"ZerosAreDecimal", u"127.000.000.001"_s, 0x7F000001u},
                                           ResolveCase{"BlanksAroundParts", u" 127 . 0 . 0 . 1 "_s, 0x7F000001u},
                                           ResolveCase{"Plus", u"+127.0.0.1"_s, std::nullopt},
                                           ResolveCase{"MinusZero", u"127.0.-0.1"_s, std::nullopt},
                                           ResolveCase{"Hexadecimal", u"0x7f.0.0.1"_s, std::nullopt},
                                           ResolveCase{"Exponent", u"1e2.0.0.1"_s, std::nullopt},
                                           ResolveCase{"FullwidthDigits", u"\uFF11\uFF12\uFF17.0.0.1"_s, std::nullopt},
                                           ResolveCase{"ArabicIndicDigits", u"127.0.0.\u0661"_s, std::nullopt},
                                           ResolveCase{"BlankInsidePart", u"12 7.0.0.1"_s, std::nullopt},
                                           ResolveCase{"TrailingDot", u"127.0.0.1."_s, std::nullopt},
                                           ResolveCase{"SingleNumber", u"2130706433"_s, std::nullopt},
                                           ResolveCase{"Empty", QString(), std::nullopt},
                                           ResolveCase{"OnlyDots", u"..."_s, std::nullopt}),
                         [](const ::testing::TestParamInfo<ResolveCase> &info) {
                             // Gives each instance the case name, so a failure names the text that
                             // broke.
                             return std::string(info.param.name);
                         });

struct OctetCase
{
    const char *name;
    QString text;
    std::optional<int> value;
};

class OctetValue : public ::testing::TestWithParam<OctetCase>
{
};

// octetValue allows no blanks, so trimming must happen before it is called.
TEST_P(OctetValue, DecimalDigitsUpTo255Only)
{
    const OctetCase &c = GetParam();
    EXPECT_EQ(ordalis::octetValue(c.text), c.value);
}

// Any number of leading zeros is accepted while the value stays at most 255; a long digit string
// must give nullopt instead of some wrapped value, and superscript or fullwidth digits count as no
// digits.
INSTANTIATE_TEST_SUITE_P(
    Table, OctetValue,
    ::testing::Values(OctetCase{"Zero", u"0"_s, 0}, OctetCase{"Highest", u"255"_s, 255},
                      OctetCase{"LeadingZeros", u"000"_s, 0}, OctetCase{"LeadingZeroDecimal", u"010"_s, 10},
                      OctetCase{"ManyLeadingZeros", u"0000000000000000000001"_s, 1},
                      OctetCase{"TooHigh", u"256"_s, std::nullopt},
                      OctetCase{"FarTooHigh", u"99999999999999999999999"_s, std::nullopt},
                      OctetCase{"Exponent", u"1e2"_s, std::nullopt}, OctetCase{"LeadingBlank", u" 1"_s, std::nullopt},
                      OctetCase{"TrailingBlank", u"1 "_s, std::nullopt}, OctetCase{"Plus", u"+1"_s, std::nullopt},
                      OctetCase{"Minus", u"-1"_s, std::nullopt}, OctetCase{"Hex", u"0x1"_s, std::nullopt},
                      OctetCase{"Empty", QString(), std::nullopt}, OctetCase{"FullwidthOne", u"\uFF11"_s, std::nullopt},
                      OctetCase{"SuperscriptOne", u"\u00B9"_s, std::nullopt},
                      OctetCase{"Letters", u"localhost"_s, std::nullopt}),
    [](const ::testing::TestParamInfo<OctetCase> &info) { return std::string(info.param.name); });

// The program's resolver asks no name service: a host name every system knows is not an address.
TEST(SystemNameResolver, NeverAsksANameService)
{
    const auto resolver = ordalis::createSystemNameResolver();
    // localhost, a name every system knows, still gives no address, so no lookup was made.
    EXPECT_EQ(resolver->resolve(u"localhost"_s), std::nullopt);
    EXPECT_EQ(resolver->resolve(u"127.0.0.1"_s), 0x7F000001u);
    // Leading zeros pass through the system resolver as decimal, the same as with LiteralResolver.
    EXPECT_EQ(resolver->resolve(u"127.000.000.001"_s), 0x7F000001u);
}

TEST(Ipv4Text, RoundTrips)
{
    EXPECT_EQ(ordalis::ipv4Text(0x7F000001u), u"127.0.0.1"_s);
    EXPECT_TRUE(ordalis::isLoopback(0x7F000001u));
    EXPECT_FALSE(ordalis::isLoopback(*ordalis::LiteralResolver().resolve(u"10.0.0.1"_s)));
}

} // namespace
