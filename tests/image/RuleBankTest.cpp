/*
 * Checks bank2 as compilation builds it from ParGen and the LoRaWAN rules file. The bank holds a
 * header with LoRaWAN settings and keys, 12-byte uplink records at 0x400, downlink records at
 * 0x1000 (each table holding up to 256 enabled rules), and the Modbus request table from 0x2000.
 * initialRuleBank describes a folder without files. The tests write rule lists through uplinkRow
 * or ParGen elements and compare whole images or single fields. The last two tests hold
 * LoRaWANRules::checkFiles against the compiled image, so the save check and compilation agree on
 * which rows and timers count.
 */
#include "ConfigFolder.h"
#include "common/Error.h"
#include "ExpectedImage.h"
#include "rules/LoRaWANRules.h"

#include <gtest/gtest.h>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

ExpectedImage initialRuleBank()
{
    // Without files the header has data rate 6, payload size 1, transmit interval 1 and link check
    // 5. An empty ParGen file gives other defaults for some fields, such as data rate 0 and
    // sub-band 1 (see HeaderElements).
    ExpectedImage e(40960);
    e.u8(0x003, 6, "data rate");
    e.name(0x004, 4, "device address");
    e.name(0x008, 8, "Join EUI");
    e.name(0x010, 16, "network session key");
    e.name(0x020, 16, "application session key");
    e.name(0x030, 16, "application key");
    e.u8(0x042, 1, "payload size");
    e.u32(0x044, 1, "transmit interval");
    // 0x80400 and 0x81000 are the rule bank address 0x80000, which bank1 stores, plus the table
    // offsets 0x400 and 0x1000.
    e.u32(0x048, 0x80400, "uplink table address");
    e.u32(0x04C, 0x81000, "downlink table address");
    e.u16(0x050, 0, "uplink count");
    e.u16(0x052, 0, "downlink count");
    e.u8(0x054, 0, "frequency sub-band");
    e.u8(0x055, 5, "link check interval");
    // Each table is 3072 bytes = 256 records × 12 bytes.
    e.name(0x400, 3072, "uplink table");
    e.name(0x1000, 3072, "downlink table");
    e.name(0x2000, 32768, "Modbus request table");
    return e;
}

void expectUplink(ExpectedImage &e, int index, int start, int size, int triggers, int fport, std::uint32_t period)
{
    // Uplink record i starts at 0x400 + 12 × i. Byte 4 holds the trigger bits (0x01 OnChange, 0x02
    // OnCMD, 0x04 OnTimer), byte 5 the FPort and bytes 8 to 11 the timer period.
    const int base = 0x400 + 12 * index;
    e.u16(base, start, "uplink start byte");
    e.u16(base + 2, size, "uplink number of bytes");
    e.u8(base + 4, triggers, "uplink triggers");
    e.u8(base + 5, fport, "uplink FPort");
    e.u32(base + 8, period, "uplink timer period");
}

void expectDownlink(ExpectedImage &e, int index, int start, int size, int fport)
{
    // Downlink records keep the 12-byte stride from 0x1000 but carry only start, size and FPort.
    const int base = 0x1000 + 12 * index;
    e.u16(base, start, "downlink start byte");
    e.u16(base + 2, size, "downlink number of bytes");
    e.u8(base + 5, fport, "downlink FPort");
}

// Builds a rule row from Enable, StartByte and NumByte plus any extra attributes; downlink rows
// use it too.
std::vector<Pair> uplinkRow(const QString &enable, const QString &start, const QString &size,
                            std::vector<Pair> more = {})
{
    std::vector<Pair> row = {{"Enable", enable}, {"StartByte", start}, {"NumByte", size}};
    row.insert(row.end(), more.begin(), more.end());
    return row;
}

} // namespace

TEST(RuleBank, NoFiles_OnlyHeaderInitialValues)
{
    ConfigFolder config;
    const CompiledBanks banks = config.compile();
    EXPECT_TRUE(sameImage(banks.bank2, initialRuleBank()));
}

TEST(RuleBank, RulesPackedInFileOrder_WithFixedFPort)
{
    ConfigFolder config;
    // Only rows whose Enable, trimmed, is Y or y are packed, in file order. Rows with an empty
    // Enable, with N, or with no Enable at all drop out, which leaves 3 uplinks and 2 downlinks.
    // Without a ParGen file the FPort is fixed, so every record gets 2 whatever its FPort
    // attribute says.
    config.writeLoRaRules(
        {uplinkRow(
             u"Y"_s, u"0"_s, u"10"_s,
             {{"OnChange", u"Y"_s}, {"OnCMD", u"N"_s}, {"OnTimer", u"Y"_s}, {"Time", u"60"_s}, {"FPort", u"12"_s}}),
         uplinkRow(u"N"_s, u"5000"_s, u"10"_s),
         uplinkRow(u"y"_s, u"20"_s, u"4"_s, {{"OnCMD", u"y"_s}}),
         uplinkRow(u""_s, u"1"_s, u"1"_s),
         {{"StartByte", u"2"_s}},
         uplinkRow(u" Y "_s, u"x"_s, u""_s, {{"OnTimer", u"N"_s}, {"Time", u"abc"_s}})},
        {uplinkRow(u"Y"_s, u"100"_s, u"8"_s, {{"FPort", u"9"_s}}), uplinkRow(u"N"_s, u"1"_s, u"1"_s),
         uplinkRow(u"Y"_s, u"70000"_s, u"3"_s)});
    const CompiledBanks banks = config.compile();
    EXPECT_EQ(banks.uplinkRules, 3);
    EXPECT_EQ(banks.downlinkRules, 2);

    ExpectedImage e = initialRuleBank();
    e.u16(0x050, 3, "uplink count");
    e.u16(0x052, 2, "downlink count");
    // OnChange 0x01 + OnTimer 0x04 = 0x05, with the rule's Time of 60.
    expectUplink(e, 0, 0, 10, 0x05, 2, 60);
    // OnCMD "y" counts and gives 0x02. With no Time, the period defaults to 30.
    expectUplink(e, 1, 20, 4, 0x02, 2, 30);
    // The " Y " row: start "x" and size "" read as 0, OnTimer N sets no trigger, and Time "abc"
    // leaves the period at 30.
    expectUplink(e, 2, 0, 0, 0x00, 2, 30);
    expectDownlink(e, 0, 100, 8, 2);
    // Start byte 70000 keeps only its low 16 bits, 70000 − 65536 = 4464.
    expectDownlink(e, 1, 70000 & 0xFFFF, 3, 2);
    EXPECT_TRUE(sameImage(banks.bank2, e));
}

TEST(RuleBank, VariableFPort)
{
    struct Row
    {
        const char *fport; // nullptr: no attribute
        int expected;
    };
    // Per-rule FPort in variable mode: trimmed numbers are used and cut to a byte (300 → 44),
    // while absent, empty or non-numeric text gives 2.
    const Row rows[] = {{"7", 7}, {nullptr, 2}, {"300", 44}, {"", 2}, {"abc", 2}, {" 9 ", 9}};
    // Variable mode is accepted in any case and with surrounding blanks.
    for (const QString &mode : {u"Variable"_s, u" variable "_s, u"VARIABLE"_s}) {
        ConfigFolder config;
        config.writeParGen({{"LoRa_FPort", mode}});
        std::vector<std::vector<Pair>> uplink;
        for (const Row &row : rows) {
            auto r = uplinkRow(u"Y"_s, u"0"_s, u"1"_s);
            if (row.fport) {
                r.emplace_back("FPort", QString::fromUtf8(row.fport));
            }
            uplink.push_back(r);
        }
        // The same list serves both directions, so uplink and downlink record i must agree.
        config.writeLoRaRules(uplink, uplink);
        const QByteArray bank2 = config.compile().bank2;
        // Header byte 0x043 is 1 in variable mode.
        EXPECT_EQ(readLE(bank2, 0x043, 1), 1u) << mode.toStdString();
        for (int i = 0; i < int(std::size(rows)); ++i) {
            EXPECT_EQ(readLE(bank2, 0x400 + 12 * i + 5, 1), std::uint32_t(rows[i].expected)) << "uplink " << i;
            EXPECT_EQ(readLE(bank2, 0x1000 + 12 * i + 5, 1), std::uint32_t(rows[i].expected)) << "downlink " << i;
        }
    }
}

TEST(RuleBank, FixedFPortModes_Give2)
{
    // A truncated word and empty text both leave the mode fixed, so byte 0x043 is 0 and every
    // FPort is 2.
    for (const QString &mode : {u"Fixed"_s, u"Variabl"_s, u""_s}) {
        ConfigFolder config;
        config.writeParGen({{"LoRa_FPort", mode}});
        config.writeLoRaRules({uplinkRow(u"Y"_s, u"0"_s, u"1"_s, {{"FPort", u"12"_s}})},
                              {uplinkRow(u"Y"_s, u"0"_s, u"1"_s, {{"FPort", u"12"_s}})});
        const QByteArray bank2 = config.compile().bank2;
        EXPECT_EQ(readLE(bank2, 0x043, 1), 0u) << mode.toStdString();
        EXPECT_EQ(readLE(bank2, 0x405, 1), 2u) << mode.toStdString();
        EXPECT_EQ(readLE(bank2, 0x1005, 1), 2u) << mode.toStdString();
    }
}

TEST(RuleBank, OnlyRulesFile_FPort2)
{
    ConfigFolder config;
    // A rules file without a ParGen file also means fixed mode.
    config.writeLoRaRules({uplinkRow(u"Y"_s, u"0"_s, u"1"_s, {{"FPort", u"12"_s}})}, {});
    EXPECT_EQ(readLE(config.compile().bank2, 0x405, 1), 2u);
}

TEST(RuleBank, NonRowNodesAreSkipped)
{
    ConfigFolder config;
    // A comment and a text node sit among the rows. Only row elements count, and the second row is
    // packed even though it lacks NumByte.
    config.write(config.loraRules(), "<LoRaWAN_to_Modbus><LoRaWAN_Uplink><!-- note --><row Enable=\"Y\" "
                                     "StartByte=\"3\" NumByte=\"4\"/>text<row Enable=\"Y\" StartByte=\"5\"/>"
                                     "</LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_to_Modbus>");
    const CompiledBanks banks = config.compile();
    EXPECT_EQ(banks.uplinkRules, 2);
    EXPECT_EQ(readLE(banks.bank2, 0x400, 2), 3u);
    // 0x40C = 0x400 + 12, the second uplink record.
    EXPECT_EQ(readLE(banks.bank2, 0x40C, 2), 5u);
}

// One element's effect on one header field.
struct HeaderCase
{
    const char *title;
    std::vector<Pair> elements;
    int offset;
    int size;
    std::uint32_t expected;
};

// Lets gtest print the case title instead of raw bytes.
void PrintTo(const HeaderCase &c, std::ostream *os)
{
    *os << c.title;
}

class HeaderElements : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(HeaderElements, StoresField)
{
    const HeaderCase &c = GetParam();
    ConfigFolder config;
    config.writeParGen(c.elements);
    const QByteArray bank2 = config.compile().bank2;
    EXPECT_EQ(readLE(bank2, c.offset, c.size), c.expected) << c.title;
}

// Band names are trimmed of blanks and tabs and matched in any case; unknown names give 0. Network
// type "public" gives 1 in the same way, and anything else gives 0. The OTAA method also matches
// in any case, but "Confirmed" must match exactly. The data rate is the trimmed number before the
// dash; no dash, no number or no element gives 0. Payload size wraps to a byte (300 → 44) and
// falls back to 1. Sub-band falls back to 1 and link check to 5.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderElements,
    ::testing::Values(
        HeaderCase{"band us915-hybrid", {{"LoRa_RF_Band", u"us915-hybrid"_s}}, 0x000, 1, 9},
        HeaderCase{"band EU868 with blanks", {{"LoRa_RF_Band", u" EU868\t"_s}}, 0x000, 1, 5},
        HeaderCase{"band AU915", {{"LoRa_RF_Band", u"AU915"_s}}, 0x000, 1, 1},
        HeaderCase{"band KR920", {{"LoRa_RF_Band", u"KR920"_s}}, 0x000, 1, 6},
        HeaderCase{"band IN865", {{"LoRa_RF_Band", u"IN865"_s}}, 0x000, 1, 7},
        HeaderCase{"band US915", {{"LoRa_RF_Band", u"US915"_s}}, 0x000, 1, 8},
        HeaderCase{"band unknown", {{"LoRa_RF_Band", u"EU433"_s}}, 0x000, 1, 0},
        HeaderCase{"network public", {{"LoRa_Network_Type", u" public "_s}}, 0x001, 1, 1},
        HeaderCase{"network private", {{"LoRa_Network_Type", u"Private"_s}}, 0x001, 1, 0},
        HeaderCase{"network other", {{"LoRa_Network_Type", u"Publics"_s}}, 0x001, 1, 0},
        HeaderCase{
            "OTAA in small letters", {{"LoRa_Activation_Method", u"over-the-air activation [otaa]"_s}}, 0x002, 1, 1},
        HeaderCase{"ABP", {{"LoRa_Activation_Method", u"Activation by Personalization [ABP]"_s}}, 0x002, 1, 0},
        HeaderCase{"data rate without dash", {{"LoRa_DataRate", u"5"_s}}, 0x003, 1, 0},
        HeaderCase{"data rate 10", {{"LoRa_DataRate", u"10 - LoRa: SF10/500kHz 3900 [bit/s]"_s}}, 0x003, 1, 10},
        HeaderCase{"data rate with tab", {{"LoRa_DataRate", u"\t3\t- LoRa: SF9/125kHz"_s}}, 0x003, 1, 3},
        HeaderCase{"data rate not a number", {{"LoRa_DataRate", u"DR - fast"_s}}, 0x003, 1, 0},
        HeaderCase{"data rate element absent", {}, 0x003, 1, 0},
        HeaderCase{"adaptive data rate", {{"LoRa_Adaptive_DataRate", u"1"_s}}, 0x040, 1, 1},
        HeaderCase{"confirmed", {{"LoRa_Transmission_Type", u"Confirmed"_s}}, 0x041, 1, 1},
        HeaderCase{"confirmed in small letters", {{"LoRa_Transmission_Type", u"confirmed"_s}}, 0x041, 1, 0},
        HeaderCase{"payload 300", {{"LoRa_Payload_Size", u"300"_s}}, 0x042, 1, 44},
        HeaderCase{"payload absent", {}, 0x042, 1, 1},
        HeaderCase{"payload not a number", {{"LoRa_Payload_Size", u"big"_s}}, 0x042, 1, 1},
        HeaderCase{"transmit interval absent", {}, 0x044, 4, 1},
        HeaderCase{"transmit interval", {{"LoRa_Transmit_Interval", u"600"_s}}, 0x044, 4, 600},
        HeaderCase{"sub-band absent", {}, 0x054, 1, 1},
        HeaderCase{"sub-band 8", {{"LoRa_Frequency_SubBand", u"8"_s}}, 0x054, 1, 8},
        HeaderCase{"sub-band empty", {{"LoRa_Frequency_SubBand", u""_s}}, 0x054, 1, 1},
        HeaderCase{"link check absent", {}, 0x055, 1, 5},
        HeaderCase{"link check 60", {{"LoRa_LNCHECK", u"60"_s}}, 0x055, 1, 60},
        HeaderCase{"table addresses", {}, 0x048, 4, 0x80400}),
    [](const ::testing::TestParamInfo<HeaderCase> &info) { return std::to_string(info.index); });

TEST(RuleBank, KeysFollowTheActivationMethod)
{
    // Key material for both methods. The Join EUI is given in small letters and is read like
    // capitals.
    const std::vector<Pair> keys = {{"LoRa_Device_Address", u"26011BDA"_s},
                                    {"LoRa_JoinEUI", u"70b3d57ed0000001"_s},
                                    {"LoRa_Network_Session_Key", u"000102030405060708090A0B0C0D0E0F"_s},
                                    {"LoRa_Application_Session_Key", u"F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF"_s},
                                    {"LoRa_Application_Key", u"2B96DC16D895EAC5D16AA9E46EF442DD"_s}};
    const QByteArray devAddr = QByteArray::fromHex("26011BDA");
    const QByteArray joinEui = QByteArray::fromHex("70B3D57ED0000001");
    const QByteArray nwk = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F");
    const QByteArray app = QByteArray::fromHex("F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF");
    const QByteArray appKey = QByteArray::fromHex("2B96DC16D895EAC5D16AA9E46EF442DD");
    const QByteArray zero4(4, '\0');
    const QByteArray zero16(16, '\0');
    struct Row
    {
        QString method;
        QByteArray devAddr, nwk, app, appKey;
    };
    // ABP, and any method text other than OTAA, stores the device address and both session keys
    // and leaves the application key zero. OTAA stores only the application key. The Join EUI is
    // stored in every case.
    const Row rows[] = {
        {u"Activation by Personalization [ABP]"_s, devAddr, nwk, app, zero16},
        {u"Over-the-Air Activation [OTAA]"_s, zero4, zero16, zero16, appKey},
        {u"something else"_s, devAddr, nwk, app, zero16},
    };
    for (const Row &row : rows) {
        ConfigFolder config;
        auto elements = keys;
        elements.emplace_back("LoRa_Activation_Method", row.method);
        config.writeParGen(elements);
        const QByteArray bank2 = config.compile().bank2;
        EXPECT_EQ(bank2.mid(0x004, 4), row.devAddr) << row.method.toStdString();
        EXPECT_EQ(bank2.mid(0x008, 8), joinEui) << row.method.toStdString();
        EXPECT_EQ(bank2.mid(0x010, 16), row.nwk) << row.method.toStdString();
        EXPECT_EQ(bank2.mid(0x020, 16), row.app) << row.method.toStdString();
        EXPECT_EQ(bank2.mid(0x030, 16), row.appKey) << row.method.toStdString();
    }
}

TEST(RuleBank, HexadecimalReading)
{
    struct Row
    {
        QString text;
        QByteArray bytes; // the 4-byte device address
    };
    // Hex text is aligned to the right end of the 4-byte field, so "7" gives 00000007 and "123456"
    // a leading 00. A pair holding a character that is not a hex digit reads as 00: "GG" and "ZZ"
    // do, and so does "1 " when "1 2345" splits into "1 ", "23", "45".
    const Row rows[] = {
        {u"123456"_s, QByteArray::fromHex("00123456")},   {u""_s, QByteArray::fromHex("00000000")},
        {u"abcdef01"_s, QByteArray::fromHex("ABCDEF01")}, {u"GG0102ZZ"_s, QByteArray::fromHex("00010200")},
        {u"1 2345"_s, QByteArray::fromHex("00002345")},   {u"7"_s, QByteArray::fromHex("00000007")},
    };
    for (const Row &row : rows) {
        ConfigFolder config;
        config.writeParGen({{"LoRa_Device_Address", row.text}});
        EXPECT_EQ(config.compile().bank2.mid(0x004, 4).toHex(), row.bytes.toHex()) << row.text.toStdString();
    }
}

TEST(RuleBank, KeyLongerThanItsField_RefusedNamingTheElement)
{
    struct Row
    {
        const char *element;
        QString text;
    };
    // Each text is one hex digit too long for its field: 9 for the 4-byte address, 17 for the
    // 8-byte Join EUI, 33 for a 16-byte key.
    const Row rows[] = {
        {"LoRa_Device_Address", u"123456789"_s},
        {"LoRa_JoinEUI", u"00000000000000001"_s},
        {"LoRa_Network_Session_Key", QString(33, u'A')},
    };
    for (const Row &row : rows) {
        ConfigFolder config;
        config.writeParGen({{row.element, row.text}});
        try {
            (void)config.compile();
            ADD_FAILURE() << row.element << " accepted";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(row.element))) << e.what();
            EXPECT_TRUE(e.message().contains(u"ParGen.xml"_s)) << e.what();
            EXPECT_FALSE(e.message().contains(row.text)) << "the key itself must not be shown: " << e.what();
        }
    }
}

TEST(RuleBank, KeyOfTheOtherMethodIsNotRead)
{
    ConfigFolder config;
    // Under OTAA the network session key is not parsed, so 40 characters pass although the field
    // takes 32.
    config.writeParGen({{"LoRa_Activation_Method", u"Over-the-Air Activation [OTAA]"_s},
                        {"LoRa_Network_Session_Key", QString(40, u'A')}});
    EXPECT_NO_THROW((void)config.compile());
}

TEST(RuleBank, TableCapacity)
{
    struct Row
    {
        int enabled;
        int disabled;
        bool accepted;
    };
    // 256 enabled rules fit even behind 50 disabled ones, since only enabled rows count; 257 are
    // refused in either list.
    const Row rows[] = {{256, 50, true}, {257, 0, false}};
    for (const Row &row : rows) {
        for (const bool uplinkSide : {true, false}) {
            ConfigFolder config;
            std::vector<std::vector<Pair>> list;
            for (int i = 0; i < row.disabled; ++i) {
                list.push_back(uplinkRow(u"N"_s, u"0"_s, u"1"_s));
            }
            for (int i = 0; i < row.enabled; ++i) {
                // Start byte i marks each enabled rule, so the record in slot 255 shows 255.
                list.push_back(uplinkRow(u"Y"_s, QString::number(i), u"1"_s));
            }
            config.writeLoRaRules(uplinkSide ? list : std::vector<std::vector<Pair>>{},
                                  uplinkSide ? std::vector<std::vector<Pair>>{} : list);
            if (row.accepted) {
                const CompiledBanks banks = config.compile();
                EXPECT_EQ(uplinkSide ? banks.uplinkRules : banks.downlinkRules, row.enabled);
                const int last = (uplinkSide ? 0x400 : 0x1000) + 12 * 255;
                EXPECT_EQ(readLE(banks.bank2, last, 2), 255u);
                // 0x1C00 = 0x1000 + 256 × 12. The 1024 bytes between the end of the downlink table
                // and the Modbus table at 0x2000 stay zero.
                EXPECT_EQ(banks.bank2.mid(0x1C00, 1024), QByteArray(1024, '\0'));
            } else {
                try {
                    (void)config.compile();
                    ADD_FAILURE() << row.enabled << " rules accepted";
                } catch (const Error &e) {
                    EXPECT_TRUE(e.message().contains(uplinkSide ? u"LoRaWAN_Uplink"_s : u"LoRaWAN_Downlink"_s))
                        << e.what();
                    EXPECT_TRUE(e.message().contains(u"256"_s)) << e.what();
                }
            }
        }
    }
}

TEST(RuleBank, MissingListIsAnError)
{
    struct Row
    {
        bool uplink;
        bool downlink;
        const char16_t *missing;
    };
    const Row rows[] = {{false, true, u"LoRaWAN_Uplink"}, {true, false, u"LoRaWAN_Downlink"}};
    for (const Row &row : rows) {
        ConfigFolder config;
        // The two flags choose which list elements the file contains. The error must name the one
        // left out and the rules file.
        config.writeLoRaRules({}, {}, row.uplink, row.downlink);
        try {
            (void)config.compile();
            ADD_FAILURE() << "accepted";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(row.missing))) << e.what();
            EXPECT_TRUE(e.message().contains(u"LoRaWAN_SetAccess.xml"_s)) << e.what();
        }
    }
}

// The save check of the rules window and the compilation must agree on which rows are enabled,
// or a row the check passed over reaches the converter with a Start Byte it never accepted.
TEST(RuleBank, TheCheckSeesEveryRuleTheImageHolds)
{
    // Enable counts when, after blanks, tabs and line ends are trimmed, it is a single Y in either
    // case. U+0178 and U+00FF, the Latin letters Ÿ and ÿ, must not be taken for it.
    const struct
    {
        QString enable;
        bool enabled;
    } cases[] = {
        {u"Y"_s, true},      {u"y"_s, true},       {u" Y "_s, true}, {u"\ty\r\n"_s, true}, {u"N"_s, false},
        {u""_s, false},      {u"YY"_s, false},     {u"Yes"_s, false}, {u"\u0178"_s, false}, {u"\u00FF"_s, false},
    };
    for (const auto &c : cases) {
        ConfigFolder config;
        config.writeParGen({{"LoRa_Payload_Size", u"51"_s}});
        // Start byte 9999 lies beyond the 51-byte payload, so the check must refuse the uplink row
        // exactly when compilation packs it.
        config.writeLoRaRules({uplinkRow(c.enable, u"9999"_s, u"1"_s)}, {uplinkRow(c.enable, u"0"_s, u"50"_s)});
        const CompiledBanks banks = config.compile();
        EXPECT_EQ(banks.uplinkRules, c.enabled ? 1 : 0) << c.enable.toStdString();
        EXPECT_EQ(banks.downlinkRules, c.enabled ? 1 : 0) << c.enable.toStdString();
        // checkFiles reads the same two files that compilation used and returns the first failure,
        // or nullopt.
        const auto failure = LoRaWANRules::checkFiles(config.parGen(), config.loraRules());
        // Enabled, the uplink row fails first on its Start Byte.
        EXPECT_EQ(failure, c.enabled ? std::optional(RuleCheckFailure{1243, 1, 1244, {}, 0, LoRaWANRules::UpStartByte})
                                      : std::nullopt)
            << c.enable.toStdString();
    }
}

// The same for a rule's timer: the check tests the Time of every rule whose timer the image starts,
// so no timer reaches the converter with a period the check never accepted (and, as always, of a
// rule whose OnTimer, trimmed, is "Y").
TEST(RuleBank, TheCheckTestsEveryTimerTheImageStarts)
{
    const struct
    {
        QString onTimer;
        bool timer;   // the image starts the timer
        bool checked; // the check tests the Time
    } cases[] = {
        {u"Y"_s, true, true},    {u"y"_s, true, true},  {u" Y"_s, false, true}, {u"Y "_s, false, true},
        {u" y"_s, false, false}, {u"N"_s, false, false}, {u""_s, false, false},
    };
    for (const auto &c : cases) {
        ConfigFolder config;
        config.writeParGen({{"LoRa_Payload_Size", u"51"_s}});
        config.writeLoRaRules({uplinkRow(u"Y"_s, u"0"_s, u"1"_s, {{"OnTimer", c.onTimer}, {"Time", u"5"_s}})}, {});
        const QByteArray bank2 = config.compile().bank2;
        // Trigger bit 0x04 of the first uplink record marks a started timer.
        EXPECT_EQ(readLE(bank2, 0x404, 1) & 0x04, c.timer ? 0x04u : 0u) << c.onTimer.toStdString();
        const auto failure = LoRaWANRules::checkFiles(config.parGen(), config.loraRules());
        EXPECT_EQ(failure, c.checked ? std::optional(RuleCheckFailure{1243, 1, 1246, {}, 0, LoRaWANRules::UpTime})
                                     : std::nullopt)
            << c.onTimer.toStdString();
    }
}
