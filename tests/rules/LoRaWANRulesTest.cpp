/*
 * Tests LoRaWANRules against real files in a test workspace opened on project "p", whose
 * configuration gives the rules and ParGen paths. The tests cover reading the fixed/variable FPort
 * mode and payload size from ParGen.xml. They cover how open sizes the tables and shows or hides
 * the FPort column. They check the exact layout the writer produces, lossless round trips, and the
 * rule that everything after a blank Start Byte is dropped. The rest covers reading attributes by
 * name, missing and broken files, counting surplus rules, and the field checks run before saving.
 */
#include "rules/LoRaWANRules.h"

#include "common/Error.h"
#include "RulePrinters.h"
#include "TestWorkspace.h"

#include <gtest/gtest.h>

#include <map>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

using Up = LoRaWANRules::UplinkColumn;
using Down = LoRaWANRules::DownlinkColumn;

QByteArray parGen(const QByteArray &children)
{
    return "<Par_Gen>" + children + "</Par_Gen><!--SW_VERSION = 1.002-->";
}

// Builds a whole rules file; an empty argument gives an empty uplink or downlink list.
QByteArray rulesFile(const QByteArray &uplinkRows, const QByteArray &downlinkRows)
{
    return "<LoRaWAN_Set_Access><LoRaWAN_Uplink>" + uplinkRows + "</LoRaWAN_Uplink><LoRaWAN_Downlink>" + downlinkRows +
           "</LoRaWAN_Downlink></LoRaWAN_Set_Access><!--SW_VERSION = 1.002-->";
}

// One uplink row carrying all nine attributes. The Start Byte is taken verbatim, so callers can
// write blank ones. `more` is appended after the row.
QByteArray uplinkRow(const QByteArray &startByte, const QByteArray &more = "")
{
    return R"(<row Enable="Y" StartByte=")" + startByte +
           R"(" NumByte="4" OnChange="N" OnCMD="N" OnTimer="N" Time="" FPort="" Mnemonic=""/>)" + more;
}

// Builds `count` rows whose Start Bytes run 0, 1, ..., count-1, so none of them is blank. "up"
// gives uplink rows; any other kind gives downlink rows with five attributes.
QByteArray rows(int count, const QByteArray &kind)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out += kind == "up" ? uplinkRow(QByteArray::number(i))
                            : R"(<row Enable="Y" StartByte=")" + QByteArray::number(i) +
                                  R"(" NumByte="1" FPort="" Mnemonic=""/>)";
    }
    return out;
}

class LoRaWANRulesTest : public ::testing::Test
{
protected:
    LoRaWANRulesTest() { workspace.openProject(u"p"_s); }

    QString rulesPath() const { return workspace.configuration().loRaWANRulesFile; }
    QString parGenPath() const { return workspace.configuration().parGenFile; }

    test::TestWorkspace workspace;
};

} // namespace

// The table pins the parsing rules. A missing file gives fixed mode and payload 0. The FPort text
// is compared to "variable" after trimming and ignoring case, and any other word stays fixed. The
// payload must be a whole int after trimming, else 0. A comment before the root gives the
// defaults, while a root of any other name is still read.
TEST_F(LoRaWANRulesTest, ContextFromParGen)
{
    const struct
    {
        const char *name;
        QByteArray file; // empty: no ParGen.xml
        bool fixed;
        int maxPayload;
    } rows[] = {
        {"no file", "", true, 0},
        {"variable", parGen("<LoRa_FPort>Variable</LoRa_FPort><LoRa_Payload_Size>51</LoRa_Payload_Size>"), false, 51},
        {"variable, any case, spaces", parGen("<LoRa_FPort>  vaRIAble \t</LoRa_FPort>"), false, 0},
        {"fixed", parGen("<LoRa_FPort>Fixed</LoRa_FPort><LoRa_Payload_Size>242</LoRa_Payload_Size>"), true, 242},
        {"other text", parGen("<LoRa_FPort>variables</LoRa_FPort>"), true, 0},
        {"payload not a number", parGen("<LoRa_Payload_Size>51 bytes</LoRa_Payload_Size>"), true, 0},
        {"payload with blanks", parGen("<LoRa_Payload_Size> 115 </LoRa_Payload_Size>"), true, 115},
        {"payload beyond int", parGen("<LoRa_Payload_Size>99999999999</LoRa_Payload_Size>"), true, 0},
        {"comment first: no root", "<!--c--><Par_Gen><LoRa_FPort>VARIABLE</LoRa_FPort></Par_Gen>", true, 0},
        {"root of another name", "<X><LoRa_FPort>VARIABLE</LoRa_FPort></X>", false, 0},
    };
    for (const auto &row : rows) {
        // Removing first keeps a previous row's file from leaking into the next one, which matters
        // most for the "no file" row.
        QFile::remove(parGenPath());
        if (!row.file.isEmpty()) {
            workspace.writeFile(parGenPath(), row.file);
        }
        const LoRaWANContext context = LoRaWANRules::readContext(parGenPath());
        EXPECT_EQ(context.FPortFixed, row.fixed) << row.name;
        EXPECT_EQ(context.MaxPayloadSize, row.maxPayload) << row.name;
    }
}

// The same object is reopened in the order false, true, false. The Start Byte set before each open
// must be gone afterwards, which shows that open clears the rows. Capacity is 256 rows when fixed
// and 223 when variable, and the downlink table gets the same row count.
TEST_F(LoRaWANRulesTest, OpenSetsCapacityAndFPortColumns)
{
    LoRaWANRules rules;
    for (const bool fixed : {false, true, false}) {
        rules.uplink().setField(0, Up::UpStartByte, u"5"_s);
        rules.open(LoRaWANContext{fixed, 51});
        const int capacity = fixed ? 256 : 223;
        EXPECT_EQ(rules.uplink().capacity(), capacity);
        EXPECT_EQ(rules.downlink().rowCount(), capacity);
        EXPECT_EQ(rules.uplink().isColumnHidden(Up::UpFPort), fixed);
        EXPECT_EQ(rules.downlink().isColumnHidden(Down::DownFPort), fixed);
        EXPECT_EQ(rules.uplink().rowFields(0), rules.uplink().newRow());
        EXPECT_EQ(rules.uplink().rowFields(capacity - 1), rules.uplink().newRow());
    }
}

// The writer keeps every text verbatim (" 7 " untrimmed, "abc" as Num. Byte) and always writes all
// nine uplink attributes in one order. In Mnemonic it escapes <, & and " but leaves ' and > as
// they are. A downlink row without a Start Byte is not written, so the empty list comes out
// self-closed.
TEST_F(LoRaWANRulesTest, WriterLayoutIsExact)
{
    LoRaWANRules rules;
    rules.open(LoRaWANContext{true, 51});
    // Uplink fields go in the column order seen in the output: Enable, StartByte, NumByte,
    // OnChange, OnCMD, OnTimer, Time, FPort, Mnemonic.
    rules.uplink().setRowFields(0, {u"Y"_s, u" 7 "_s, u"4"_s, u"Y"_s, u""_s, u"N"_s, u""_s, u"12"_s, u"<&\"'> x"_s});
    rules.uplink().setRowFields(1, {u"N"_s, u"5000"_s, u"abc"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s});
    rules.downlink().setField(0, Down::DownMnemonic, u"ignored: no Start Byte"_s);
    rules.save(rulesPath());
    EXPECT_EQ(
        workspace.readFile(rulesPath()).toStdString(),
        std::string(
            R"(<LoRaWAN_Set_Access><LoRaWAN_Uplink>)"
            R"(<row Enable="Y" StartByte=" 7 " NumByte="4" OnChange="Y" OnCMD="" OnTimer="N" Time="" FPort="12" Mnemonic="&lt;&amp;&quot;'> x"/>)"
            R"(<row Enable="N" StartByte="5000" NumByte="abc" OnChange="" OnCMD="" OnTimer="" Time="" FPort="" Mnemonic=""/>)"
            R"(</LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access><!--SW_VERSION = 1.002-->)"));
}

// Blanks, negatives, lower case, tabs, non-ASCII characters and a newline in a downlink Mnemonic
// must all come back unchanged, in both FPort modes.
TEST_F(LoRaWANRulesTest, RoundTripKeepsTextsExactly)
{
    const QStringList odd[] = {
        {u"Y"_s, u" 7 "_s, u"4"_s, u"Y"_s, u"N"_s, u"Y"_s, u" 60"_s, u"12"_s, u"<&\"'> \u00e8\u20ac"_s},
        {u"N"_s, u"5000"_s, u"-3"_s, u"y"_s, u""_s, u"maybe"_s, u"x"_s, u"999"_s, u"tab\there"_s},
        {u""_s, u"0"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"  lead and trail  "_s},
    };
    for (const bool fixed : {true, false}) {
        LoRaWANRules rules;
        rules.open(LoRaWANContext{fixed, 51});
        for (int r = 0; r < 3; ++r) {
            rules.uplink().setRowFields(r, odd[r]);
        }
        rules.downlink().setRowFields(0, {u"Y"_s, u"1"_s, u"2"_s, u"7"_s, u"line\nbreak"_s});
        rules.save(rulesPath());

        LoRaWANRules back;
        back.open(LoRaWANContext{fixed, 51});
        const RulesLoad loaded = back.load(rulesPath());
        EXPECT_TRUE(loaded.found);
        EXPECT_EQ(loaded.surplus, 0);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(back.uplink().rowFields(r), odd[r]) << "fixed " << fixed << " row " << r;
        }
        // Row 3 was never set, so it must load as a new row, not as a leftover.
        EXPECT_EQ(back.uplink().rowFields(3), back.uplink().newRow());
        EXPECT_EQ(back.downlink().rowFields(0), rules.downlink().rowFields(0));
        EXPECT_EQ(back.downlink().ruleCount(), 1);
    }
}

// The table is never opened here, so saving and loading work on the default tables. The Start Byte
// of row 1 is only spaces and counts as blank, so row 2 is lost. Downlink row 0 is blank, so no
// downlink rule survives even though row 1 has a Start Byte.
TEST_F(LoRaWANRulesTest, RowsAfterABlankStartByteAreNotSaved)
{
    LoRaWANRules rules;
    rules.uplink().setField(0, Up::UpStartByte, u"1"_s);
    rules.uplink().setField(1, Up::UpStartByte, u"   "_s);
    rules.uplink().setField(2, Up::UpStartByte, u"3"_s);
    rules.downlink().setField(1, Down::DownStartByte, u"3"_s); // row 0 is blank
    rules.save(rulesPath());
    LoRaWANRules back;
    back.load(rulesPath());
    EXPECT_EQ(back.uplink().ruleCount(), 1);
    EXPECT_EQ(back.uplink().rowFields(1), back.uplink().newRow());
    EXPECT_EQ(back.uplink().rowFields(2), back.uplink().newRow());
    EXPECT_EQ(back.downlink().ruleCount(), 0);
    EXPECT_TRUE(workspace.readFile(rulesPath()).contains("<LoRaWAN_Downlink/>"));
}

// Rows are matched by position, not by element name (an <item> is read too). Attributes are
// matched by name, in any order, and comments between rows are skipped.
TEST_F(LoRaWANRulesTest, ReaderTakesAttributesByName)
{
    const QByteArray file =
        rulesFile(R"(<row Mnemonic="m" StartByte="3" Enable="N"/>)"
                  R"(<!-- a note between rules --><item Enable="Y" StartByte="4" OnTimer="Y" Time="30"/>)",
                  R"(<row StartByte="9"/>)");
    workspace.writeFile(rulesPath(), file);
    LoRaWANRules rules;
    rules.load(rulesPath());
    const RuleTable &up = rules.uplink();
    // An absent attribute gives an empty field, Enable and On Timer included.
    EXPECT_EQ(up.rowFields(0), (QStringList{u"N"_s, u"3"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"m"_s}));
    // The comment is passed over: the next element is rule 1, not a blank row ending the rules.
    EXPECT_EQ(up.rowFields(1), (QStringList{u"Y"_s, u"4"_s, u""_s, u""_s, u""_s, u"Y"_s, u"30"_s, u""_s, u""_s}));
    EXPECT_EQ(up.ruleCount(), 2);
    EXPECT_EQ(rules.downlink().rowFields(0), (QStringList{u""_s, u"9"_s, u""_s, u""_s, u""_s}));

    // Saving keeps every rule.
    rules.save(rulesPath());
    LoRaWANRules back;
    back.load(rulesPath());
    EXPECT_EQ(back.uplink().ruleCount(), 2);
}

// Loading a missing file reports found as false and leaves the tables empty. The Start Byte set
// earlier was already cleared by open.
TEST_F(LoRaWANRulesTest, MissingFileLoadsNothing)
{
    LoRaWANRules rules;
    rules.uplink().setField(0, Up::UpStartByte, u"1"_s);
    rules.open(LoRaWANContext{});
    const RulesLoad loaded = rules.load(rulesPath());
    EXPECT_FALSE(loaded.found);
    EXPECT_EQ(rules.uplink().ruleCount(), 0);
}

// Each broken file must throw an Error whose message names LoRaWAN_SetAccess.xml and the expected
// reason: the line for a parse error, or the list that was not found.
TEST_F(LoRaWANRulesTest, BrokenFileIsReportedAndNeverOverwritten)
{
    const struct
    {
        const char *name;
        QByteArray file;
        QString reason;
    } rows[] = {
        {"not well-formed", rulesFile(uplinkRow("1"), "").replace("</LoRaWAN_Downlink>", ""), u"line 1"_s},
        {"no downlink list",
         "<LoRaWAN_Set_Access><LoRaWAN_Uplink>" + uplinkRow("1") + "</LoRaWAN_Uplink></LoRaWAN_Set_Access>",
         u"LoRaWAN_Downlink"_s},
        {"no uplink list", "<LoRaWAN_Set_Access><LoRaWAN_Downlink/></LoRaWAN_Set_Access>", u"LoRaWAN_Uplink"_s},
        {"declaration first", "<?xml version=\"1.0\"?>" + rulesFile(uplinkRow("1"), ""), u"LoRaWAN_Uplink"_s},
    };
    for (const auto &row : rows) {
        workspace.writeFile(rulesPath(), row.file);
        LoRaWANRules rules;
        rules.open(LoRaWANContext{});
        try {
            (void)rules.load(rulesPath());
            ADD_FAILURE() << row.name << ": no error";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(u"LoRaWAN_SetAccess.xml"_s)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(row.reason)) << e.message().toStdString();
        }
        // Nothing half-loaded, and no save over the file.
        EXPECT_EQ(rules.uplink().ruleCount(), 0) << row.name;
        // After a failed load, save must refuse, so a half-read file can never replace the one on
        // disk.
        EXPECT_THROW(rules.save(rulesPath()), Error) << row.name;
        EXPECT_EQ(workspace.readFile(rulesPath()), row.file) << row.name;
        // A new opening starts clean.
        rules.open(LoRaWANContext{});
        // Only a fresh open lifts the refusal; this save must not throw.
        rules.save(rulesPath());
    }
}

// The surplus is the number of rules beyond capacity, added over both lists. For example, with 256
// + 256 rows in variable mode, each list loses 256 - 223 = 33 rules, giving 66. With 230 + 10
// rows, only the uplink list loses rules: 230 - 223 = 7.
TEST_F(LoRaWANRulesTest, RulesBeyondTheTableAreCounted)
{
    const struct
    {
        const char *name;
        int uplinkRows;
        int downlinkRows;
        bool fixed;
        int surplus;
    } rowsTable[] = {
        {"full file, fixed", 256, 256, true, 0},
        {"full file, variable", 256, 256, false, 66},
        {"uplink only beyond", 230, 10, false, 7},
        {"exactly the capacity", 223, 223, false, 0},
    };
    for (const auto &row : rowsTable) {
        workspace.writeFile(rulesPath(), rulesFile(rows(row.uplinkRows, "up"), rows(row.downlinkRows, "down")));
        LoRaWANRules rules;
        rules.open(LoRaWANContext{row.fixed, 51});
        const RulesLoad loaded = rules.load(rulesPath());
        EXPECT_EQ(loaded.surplus, row.surplus) << row.name;
        // The warning text is expected to be the surplus count inserted into the confirmation
        // question.
        EXPECT_EQ(surplusWarning(workspace.texts(), LoRaWANRules::SurplusText, loaded.surplus),
                  u"%1 rules of the file do not fit in the table and would be lost when saving. Continue anyway?"_s.arg(
                      row.surplus))
            << row.name;
        // The loaded uplink table holds at most its capacity.
        EXPECT_EQ(rules.uplink().ruleCount(), std::min(row.uplinkRows, rules.uplink().capacity())) << row.name;
    }
    // Rules after a blank Start Byte are not rules, inside or beyond the table.
    workspace.writeFile(rulesPath(), rulesFile(rows(100, "up") + uplinkRow(" ") + rows(200, "up"), ""));
    LoRaWANRules rules;
    rules.open(LoRaWANContext{false, 51});
    EXPECT_EQ(rules.load(rulesPath()).surplus, 0);
    // Here 225 keyed rows come before the blank one, so the surplus is 225 - 223 = 2; the 5 rows
    // after it are ignored.
    workspace.writeFile(rulesPath(), rulesFile(rows(225, "up") + uplinkRow("") + rows(5, "up"), ""));
    EXPECT_EQ(rules.load(rulesPath()).surplus, 2);
}

// In fixed mode the FPort column is hidden but its values stay: they are not checked, yet they are
// saved. On reopening in variable mode, the downlink FPort 300 is checked and fails with text
// 1255.
TEST_F(LoRaWANRulesTest, FPortKeptWhileHidden)
{
    workspace.writeFile(rulesPath(), rulesFile(R"(<row Enable="Y" StartByte="0" NumByte="4" FPort="12"/>)",
                                               R"(<row Enable="Y" StartByte="0" NumByte="4" FPort="300"/>)"));
    LoRaWANRules rules;
    rules.open(LoRaWANContext{true, 51});
    rules.load(rulesPath());
    EXPECT_EQ(rules.check(), std::nullopt); // FPort 300 is not checked while hidden
    rules.save(rulesPath());
    LoRaWANRules back;
    back.open(LoRaWANContext{false, 51});
    back.load(rulesPath());
    EXPECT_EQ(back.uplink().field(0, Up::UpFPort), u"12"_s);
    EXPECT_EQ(back.downlink().field(0, Down::DownFPort), u"300"_s);
    ASSERT_TRUE(back.check().has_value());
    EXPECT_EQ(back.check()->text, 1255);
}

namespace {

// One SaveCheck case: the context to open with, the fields of row 0 of each table, and the failure
// check() must return.
struct CheckCase
{
    const char *name;
    LoRaWANContext context;
    QStringList uplink;   // row 0 of the uplink table; empty: none
    QStringList downlink; // row 0 of the downlink table; empty: none
    std::optional<RuleCheckFailure> failure;
};

// The failure of test `text` in row 1, located at the cell that test reads.
RuleCheckFailure rowFail(int text, QString appended = {})
{
    // Maps each test's text id to its table (0 for uplink, 1 for downlink) and the column it
    // reads; at() throws if a case uses an id not listed.
    const std::map<int, std::pair<int, int>> cells{
        {1244, {0, Up::UpStartByte}},     {1245, {0, Up::UpNumByte}},     {1246, {0, Up::UpTime}},
        {1254, {0, Up::UpFPort}},         {1247, {1, Down::DownStartByte}}, {1248, {1, Down::DownNumByte}},
        {1255, {1, Down::DownFPort}},
    };
    const auto [table, column] = cells.at(text);
    // Row 1 is the grid row of index 0; the grid numbers rows from 1, as the later test showing
    // row 3 for index 2 confirms.
    return {1243, 1, text, std::move(appended), table, column};
}


// Leaves OnChange and OnCMD empty and sets Mnemonic to "m", so each case fills only the fields it
// tests.
QStringList up(const QString &enable, const QString &start, const QString &num, const QString &onTimer = {},
               const QString &time = {}, const QString &fport = {})
{
    return {enable, start, num, {}, {}, onTimer, time, fport, u"m"_s};
}

// Downlink fields in order: Enable, StartByte, NumByte, FPort, Mnemonic.
QStringList down(const QString &enable, const QString &start, const QString &num, const QString &fport = {})
{
    return {enable, start, num, fport, u"m"_s};
}

} // namespace

// The cases pin these rules. An enabled row has an Enable of Y in any case, after trimming. Start
// Byte must be 0 to 1536 after trimming. Num. Byte must be 0 to payload - 2, and that limit is
// appended to the failure (51 gives 49, 0 gives -2). With On Timer set, Time must be 30 to 86400.
// In variable mode, uplink FPort 0 fails while 223 passes, and downlink 224 fails. Disabled rows
// are not checked, and uplink is checked before downlink.
TEST_F(LoRaWANRulesTest, SaveCheck)
{
    const LoRaWANContext fixed51{true, 51};
    const LoRaWANContext variable51{false, 51};
    const LoRaWANContext noPayload{true, 0};
    const CheckCase rows[] = {
        {"valid", fixed51, up(u"Y"_s, u"0"_s, u"49"_s), down(u"Y"_s, u"1536"_s, u"0"_s), std::nullopt},
        {"Start Byte above 1536", fixed51, up(u"Y"_s, u"1537"_s, u"1"_s), {}, rowFail(1244)},
        {"Start Byte negative", fixed51, up(u"Y"_s, u"-1"_s, u"1"_s), {}, rowFail(1244)},
        {"Start Byte not a number", fixed51, up(u"Y"_s, u"x"_s, u"1"_s), {}, rowFail(1244)},
        {"Start Byte with blanks", fixed51, up(u"Y"_s, u" 7 "_s, u"1"_s), {}, std::nullopt},
        {"Num. Byte above payload - 2", fixed51, up(u"Y"_s, u"0"_s, u"50"_s), {}, rowFail(1245, u"49"_s)},
        {"Num. Byte empty", fixed51, up(u"Y"_s, u"0"_s, u""_s), {}, rowFail(1245, u"49"_s)},
        {"no payload size", noPayload, up(u"Y"_s, u"0"_s, u"0"_s), {}, rowFail(1245, u"-2"_s)},
        {"disabled out of range", noPayload, up(u"N"_s, u"9999"_s, u"x"_s), down(u""_s, u"5000"_s, u""_s),
         std::nullopt},
        {"enabled with blanks", fixed51, up(u" Y "_s, u"9999"_s, u"1"_s), {}, rowFail(1244)},
        {"lower-case y is enabled", fixed51, up(u"y"_s, u"9999"_s, u"1"_s), {}, rowFail(1244)},
        {"timer clear, time empty", fixed51, up(u"Y"_s, u"0"_s, u"1"_s, u"N"_s, u""_s), {}, std::nullopt},
        {"timer, time 29", fixed51, up(u"Y"_s, u"0"_s, u"1"_s, u"Y"_s, u"29"_s), {}, rowFail(1246)},
        {"timer, time 30", fixed51, up(u"Y"_s, u"0"_s, u"1"_s, u" Y"_s, u"30"_s), {}, std::nullopt},
        {"lower-case timer, time 5", fixed51, up(u"Y"_s, u"0"_s, u"1"_s, u"y"_s, u"5"_s), {}, rowFail(1246)},
        {"timer with a blank, time 5", fixed51, up(u"Y"_s, u"0"_s, u"1"_s, u" Y"_s, u"5"_s), {}, rowFail(1246)},
        {"timer, time 86401", fixed51, up(u"Y"_s, u"0"_s, u"1"_s, u"Y"_s, u"86401"_s), {}, rowFail(1246)},
        {"fixed: FPort not checked", fixed51, up(u"Y"_s, u"0"_s, u"1"_s, {}, {}, u"0"_s), {}, std::nullopt},
        {"variable: FPort 0", variable51, up(u"Y"_s, u"0"_s, u"1"_s, {}, {}, u"0"_s), {}, rowFail(1254)},
        {"variable: FPort 223", variable51, up(u"Y"_s, u"0"_s, u"1"_s, {}, {}, u"223"_s),
         down(u"Y"_s, u"0"_s, u"1"_s, u"224"_s), rowFail(1255)},
        {"downlink Start Byte", fixed51, {}, down(u"Y"_s, u"1537"_s, u"1"_s), rowFail(1247)},
        {"downlink Num. Byte", fixed51, {}, down(u"Y"_s, u"0"_s, u"50"_s), rowFail(1248, u"49"_s)},
        {"uplink first", fixed51, up(u"Y"_s, u"0"_s, u"50"_s), down(u"Y"_s, u"1537"_s, u"1"_s), rowFail(1245, u"49"_s)},
    };
    for (const CheckCase &row : rows) {
        LoRaWANRules rules;
        rules.open(row.context);
        if (!row.uplink.isEmpty()) {
            rules.uplink().setRowFields(0, row.uplink);
        }
        if (!row.downlink.isEmpty()) {
            rules.downlink().setRowFields(0, row.downlink);
        }
        EXPECT_EQ(rules.check(), row.failure) << row.name;
    }
}

// check() reads only up to the first blank Start Byte and skips the disabled row 1. It reports
// index 2 as grid row 3, and the message carries the table name and the limit.
TEST_F(LoRaWANRulesTest, CheckStopsAtTheFirstBlankStartByteAndNamesTheGridRow)
{
    LoRaWANRules rules;
    rules.open(LoRaWANContext{true, 51});
    RuleTable &up = rules.uplink();
    up.setRowFields(0, {u"Y"_s, u"0"_s, u"1"_s, {}, {}, {}, {}, {}, {}});
    up.setRowFields(1, {u"N"_s, u"0"_s, u"999"_s, {}, {}, {}, {}, {}, {}});
    up.setRowFields(2, {u"Y"_s, u"0"_s, u"60"_s, {}, {}, {}, {}, {}, {}});
    up.setRowFields(4, {u"Y"_s, u"0"_s, u"60"_s, {}, {}, {}, {}, {}, {}}); // row 3 is a new row: the end
    ASSERT_TRUE(rules.check().has_value());
    EXPECT_EQ(rules.check()->row, 3);
    EXPECT_EQ(rules.check()->message(workspace.texts()), u"Error row 3!! [LoraWAN Uplink] Number Byte must be between 0 and 49"_s);
    up.setField(2, Up::UpEnable, u"N"_s);
    // Once row 2 is disabled nothing fails; the invalid row 4 lies past the blank row 3 and is
    // never read.
    EXPECT_EQ(rules.check(), std::nullopt);
}

// checkFiles reads the context and the rules straight from the files and returns the first
// failure. It also returns the surplus through the optional out-parameter, which here must come
// back as 0.
TEST_F(LoRaWANRulesTest, CheckFilesAsTheWindowWould)
{
    workspace.writeFile(rulesPath(), rulesFile(uplinkRow("0"), ""));
    int surplus = -1;
    // Without ParGen.xml: fixed mode, no payload size, so the enabled rule fails with -2.
    const auto failure = LoRaWANRules::checkFiles(parGenPath(), rulesPath(), &surplus);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message(workspace.texts()), u"Error row 1!! [LoraWAN Uplink] Number Byte must be between 0 and -2"_s);
    EXPECT_EQ(surplus, 0);
    // With a payload size of 51, the uplink row's Num. Byte of 4 fits the limit of 49, so nothing
    // fails.
    workspace.writeFile(parGenPath(), parGen("<LoRa_Payload_Size>51</LoRa_Payload_Size>"));
    EXPECT_EQ(LoRaWANRules::checkFiles(parGenPath(), rulesPath()), std::nullopt);
}
