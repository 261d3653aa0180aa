/*
 * Checks the uplink payload check against a table of ParGen and LoRaWAN rules files. Each case
 * writes only the files it has, then calls both checkUplinkPayload on the two paths and
 * Check_Config_LoraWAN on the whole configuration, and expects the same verdict from both. A
 * failing result names the first offending uplink row by its 0-based index, and gridRow gives the
 * 1-based row that the rules window shows. A second table holds files that cannot be read at all,
 * which must throw an Error whose message names the broken file.
 */
#include "update/PayloadCheck.h"

#include "common/Error.h"
#include "TestWorkspace.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using ordalis::test::TestWorkspace;

namespace {

// Wraps the given text as the LoRa_Payload_Size element of a ParGen document, so sizes that are no
// number can be tried too.
QByteArray parGen(const char *payloadSize)
{
    return QByteArray("<Par_Gen><LoRa_FPort>Fixed</LoRa_FPort><LoRa_Payload_Size>") + payloadSize +
           "</LoRa_Payload_Size></Par_Gen><!--SW_VERSION = 1.002-->";
}

// Both lists are filled from ready-made row text; the downlink rows only show that they are not
// checked.
QByteArray rules(const QByteArray &uplinkRows, const QByteArray &downlinkRows = {})
{
    return "<LoRaWAN_Set_Access><LoRaWAN_Uplink>" + uplinkRows + "</LoRaWAN_Uplink><LoRaWAN_Downlink>" + downlinkRows +
           "</LoRaWAN_Downlink></LoRaWAN_Set_Access><!--SW_VERSION = 1.002-->";
}

// One rules row with the given Enable and NumByte texts; every other attribute is fixed.
QByteArray row(const char *enable, const char *numByte)
{
    return QByteArray(R"(<row Enable=")") + enable + R"(" StartByte="0" NumByte=")" + numByte +
           R"(" OnChange="Y" OnCMD="N" OnTimer="N" Time="" FPort="" Mnemonic=""/>)";
}

struct PayloadCase
{
    const char *name;
    std::optional<QByteArray> parGen; // nothing: no ParGen.xml
    std::optional<QByteArray> rules;  // nothing: no LoRaWAN_SetAccess.xml
    bool passes;
    // Index among uplink rows of the first failing row, or -1 for a passing case.
    int failingRow = -1;
};

class PayloadCheckCases : public ::testing::TestWithParam<PayloadCase>
{
};

TEST_P(PayloadCheckCases, ChecksEnabledUplinkRows)
{
    const PayloadCase &c = GetParam();
    TestWorkspace ws;
    ws.openProject(u"Plant"_s);
    const ordalis::Configuration &s = ws.configuration();
    if (c.parGen) {
        ws.writeFile(s.parGenFile, *c.parGen);
    }
    if (c.rules) {
        ws.writeFile(s.loRaWANRulesFile, *c.rules);
    }
    // The file-based check and the configuration-based check are run on the same files.
    const ordalis::PayloadCheck result = ordalis::checkUplinkPayload(s.parGenFile, s.loRaWANRulesFile);
    EXPECT_EQ(result.passed, c.passes);
    EXPECT_EQ(result.row, c.failingRow);
    // gridRow is one more than row, and -1 stays -1.
    EXPECT_EQ(result.gridRow(), c.failingRow < 0 ? -1 : c.failingRow + 1);
    EXPECT_EQ(ordalis::Check_Config_LoraWAN(s), c.passes);
}

// Without ParGen or with an unreadable size the limit is 0, so even NumByte 0 fails, while a
// missing rules file passes. Rows whose trimmed Enable is "Y" in either case are checked, and
// others are ignored. NumByte may have blanks around it but must be a non-negative int. The size
// 2147483647 allows 2147483645 but not 2147483647, so the bound stays two below the size without
// wrapping.
INSTANTIATE_TEST_SUITE_P(
    Table, PayloadCheckCases,
    ::testing::Values(
        PayloadCase{"NoParGen_NumByteZero_Fails", std::nullopt, rules(row("Y", "0")), false, 0},
        PayloadCase{"NoRulesFile_Passes", parGen("0"), std::nullopt, true},
        PayloadCase{"NoFilesAtAll_Passes", std::nullopt, std::nullopt, true},
        PayloadCase{"Payload51_NumByte49_Passes", parGen("51"), rules(row("Y", "49")), true},
        PayloadCase{"Payload51_NumByte50_Fails", parGen("51"), rules(row("Y", "49") + row("Y", "50")), false, 1},
        PayloadCase{"DisabledRow200_Ignored", parGen("51"), rules(row("N", "200") + row("Y", "10")), true},
        PayloadCase{"EmptyEnable_Ignored", parGen("51"), rules(row("", "200")), true},
        PayloadCase{"EnabledEmptyNumByte_Fails", parGen("51"), rules(row("Y", "")), false, 0},
        PayloadCase{"EnabledMissingNumByte_Fails", parGen("51"), rules(R"(<row Enable="Y" StartByte="0"/>)"), false, 0},
        PayloadCase{"NegativeNumByte_Fails", parGen("51"), rules(row("Y", "-1")), false, 0},
        PayloadCase{"NumByteWithLetters_Fails", parGen("51"), rules(row("Y", "1x")), false, 0},
        PayloadCase{"NumByteWithBlanks_Passes", parGen("51"), rules(row("Y", " 12 ")), true},
        PayloadCase{"NumByteBeyondInt_Fails", parGen("51"), rules(row("Y", "4294967296")), false, 0},
        // A rule the image counts as enabled is checked too.
        PayloadCase{"SmallY_Checked", parGen("51"), rules(row("y", "200")), false, 0},
        PayloadCase{"BlanksAroundY_Checked", parGen("51"), rules(row(" Y ", "200")), false, 0},
        PayloadCase{"PayloadNotANumber_LimitZero", parGen("big"), rules(row("Y", "0")), false, 0},
        PayloadCase{"PayloadElementMissing_LimitZero", QByteArray("<Par_Gen/>"), rules(row("Y", "0")), false, 0},
        PayloadCase{"ParGenStartsWithComment_LimitZero",
                    "<!--x--><Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>", rules(row("Y", "0")), false,
                    0},
        PayloadCase{"DownlinkNotChecked", parGen("51"), rules(row("Y", "10"), row("Y", "200")), true},
        PayloadCase{"EmptyUplinkList_Passes", parGen("0"), rules({}), true},
        PayloadCase{"CommentAmongRows_Skipped", parGen("51"), rules("<!--note-->" + row("Y", "49")), true},
        // Rows are counted as the rules window shows them: a comment is no row.
        PayloadCase{"CommentBeforeFailingRow_NotCounted", parGen("51"),
                    rules(row("Y", "1") + "<!--note-->" + row("Y", "50")), false, 1},
        // Payload sizes at and beyond the ends of the number range: the bound is never computed by
        // wrapping round, and a size that is no int is no limit (0), as for the rules window.
        PayloadCase{"PayloadInt64Min_LimitZero", parGen("-9223372036854775808"), rules(row("Y", "0")), false, 0},
        PayloadCase{"PayloadInt64Max_LimitZero", parGen("9223372036854775807"), rules(row("Y", "0")), false, 0},
        PayloadCase{"PayloadBeyondInt_LimitZero", parGen("2147483648"), rules(row("Y", "0")), false, 0},
        PayloadCase{"PayloadIntMin_NumByteZero_Fails", parGen("-2147483648"), rules(row("Y", "0")), false, 0},
        PayloadCase{"PayloadIntMax_NumByteIntMax_Fails", parGen("2147483647"), rules(row("Y", "2147483647")), false, 0},
        PayloadCase{"PayloadIntMax_NumByteTwoBelow_Passes", parGen("2147483647"), rules(row("Y", "2147483645")), true}),
    [](const ::testing::TestParamInfo<PayloadCase> &info) { return std::string(info.param.name); });

struct BrokenCase
{
    const char *name;
    std::optional<QByteArray> parGen;
    std::optional<QByteArray> rules;
    // Text the error message must contain, naming the file that broke.
    const char *fileInMessage;
};

class PayloadCheckBroken : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(PayloadCheckBroken, ThrowsNamingTheFile)
{
    const BrokenCase &c = GetParam();
    TestWorkspace ws;
    ws.openProject(u"Plant"_s);
    const ordalis::Configuration &s = ws.configuration();
    if (c.parGen) {
        ws.writeFile(s.parGenFile, *c.parGen);
    }
    if (c.rules) {
        ws.writeFile(s.loRaWANRulesFile, *c.rules);
    }
    // Only an Error counts; a normal return fails the case at once.
    try {
        (void)ordalis::Check_Config_LoraWAN(s);
        FAIL() << "no error";
    } catch (const ordalis::Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1StringView(c.fileInMessage))) << e.message().toStdString();
    }
}

// A rules file starting with a comment or lacking the uplink list is an error, while a ParGen
// starting with a comment gives only the limit 0.
INSTANTIATE_TEST_SUITE_P(
    Table, PayloadCheckBroken,
    ::testing::Values(
        BrokenCase{"ParGenNotXml", QByteArray("<Par_Gen><LoRa"), rules(row("Y", "0")), "ParGen.xml"},
        BrokenCase{"RulesNotXml", parGen("51"), QByteArray("<LoRaWAN_Set_Access><row"), "LoRaWAN_SetAccess.xml"},
        BrokenCase{"RulesWithoutUplinkList", parGen("51"),
                   QByteArray("<LoRaWAN_Set_Access><LoRaWAN_Downlink/></LoRaWAN_Set_Access>"), "LoRaWAN_SetAccess.xml"},
        BrokenCase{"RulesStartingWithComment", parGen("51"), "<!--c-->" + rules(row("Y", "0")),
                   "LoRaWAN_SetAccess.xml"}),
    [](const ::testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

} // namespace
