/*
 * Checks ModbusRequests against its XML requests file and its save check. The file holds a read
 * list and a write list, which load fills into two RuleTables and save writes back in a fixed
 * layout. The static helpers lastByte and isStatusType compute the data-area range a request
 * covers. check, and checkFile on a path, report the first failing cell as a RuleCheckFailure. The
 * helpers build XML files and valid request rows with chosen columns changed, and fail() gives the
 * failure each check number is expected to produce. Each test opens project "p" first, so that
 * path() names the project's Modbus rules file.
 */
#include "rules/ModbusRequests.h"

#include "common/Error.h"
#include "RulePrinters.h"
#include "TestWorkspace.h"

#include <gtest/gtest.h>

#include <map>

#include <limits>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

using R = ModbusRequests::ReadColumn;
using W = ModbusRequests::WriteColumn;

// Wraps the two lists in the root element and appends the trailing comment that the writer test
// expects a saved file to end with, so a loaded-then-saved file can be compared byte for byte.
QByteArray requestsFile(const QByteArray &readRows, const QByteArray &writeRows)
{
    return "<EtherNetIP_to_Modbus><Modbus_Read>" + readRows + "</Modbus_Read><Modbus_Write>" + writeRows +
           "</Modbus_Write></EtherNetIP_to_Modbus><!--SW_VERSION = 1.002-->";
}

// Each row is an enabled one-point Holding Register read whose Address is its index, so `count`
// rows give `count` distinct rules.
QByteArray readRows(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out +=
            R"(<row Enable="Y" Slave_ID="1" Type="Holding Register" Address=")" + QByteArray::number(i) +
            R"(" NPoint="1" PollTime="100" MaxError="0" Position="0" Bit="" Swap="N" SwapWord="N" Index_Topic="" Mnemonic=""/>)";
    }
    return out;
}

// A valid enabled read request, then changes by column.
QStringList readRequest(std::initializer_list<std::pair<int, QString>> changes = {})
{
    // Fields are in column order: the 1-based column c sits at index c - 1. The defaults pass
    // every check, because the "valid" case in SaveCheck expects no failure.
    QStringList fields{
        u"Y"_s, u"1"_s,   u"Holding Register"_s, u"0"_s, u"10"_s, u"1000"_s, u"0"_s, u"0"_s, u""_s, u"N"_s,
        u"N"_s, u"read"_s};
    for (const auto &[column, text] : changes) {
        // The column enums count from 1 and QStringList from 0, so {R::ReadNPoint, "0"} replaces
        // the field at index ReadNPoint - 1.
        fields[column - 1] = text;
    }
    return fields;
}

QStringList writeRequest(std::initializer_list<std::pair<int, QString>> changes = {})
{
    // The write row has 14 fields against the read row's 12. Its defaults also pass the check,
    // with Poll Time 1000 and Max Error 0.
    QStringList fields{u"Y"_s, u"1"_s,    u"Holding Register"_s,
                       u"0"_s, u"10"_s,   u"1000"_s,
                       u"Y"_s, u"N"_s,    u"0"_s,
                       u"0"_s, u""_s,     u"N"_s,
                       u"N"_s, u"write"_s};
    for (const auto &[column, text] : changes) {
        fields[column - 1] = text;
    }
    return fields;
}

// The failure of test `text` in `row`, located at the cell that test reads (a request whose data
// runs past the end of the area is located at its Position).
RuleCheckFailure fail(int text, QString appended = {}, int row = 1)
{
    // Maps a check number to a pair: table 0 is the read table and table 1 the write table, each
    // with the column the check reads. cells.at throws std::out_of_range for an unlisted number,
    // so a mistyped number fails loudly instead of building a wrong expectation.
    const std::map<int, std::pair<int, int>> cells{
        {3069, {0, R::ReadSlaveID}},   {3070, {0, R::ReadType}},      {3071, {0, R::ReadAddress}},
        {3072, {0, R::ReadNPoint}},    {3073, {0, R::ReadPollTime}},  {3074, {0, R::ReadMaxError}},
        {3075, {0, R::ReadPosition}},  {3076, {0, R::ReadStartBit}},  {3077, {0, R::ReadPosition}},
        {3079, {1, W::WriteSlaveID}},  {3080, {1, W::WriteType}},     {3081, {1, W::WriteAddress}},
        {3082, {1, W::WriteNPoint}},   {3083, {1, W::WritePollTime}}, {3084, {1, W::WriteMaxError}},
        {3085, {1, W::WritePosition}}, {3086, {1, W::WriteStartBit}}, {3087, {1, W::WritePosition}},
    };
    const auto [table, column] = cells.at(text);
    // The row defaults to 1 because failures count rows from 1: CheckNamesTheRow expects "Error
    // row 3" for table row 2.
    return {3068, row, text, std::move(appended), table, column};
}

class ModbusRequestsTest : public ::testing::Test
{
protected:
    // The project must be open before path() is used, because configuration() supplies the file
    // name.
    ModbusRequestsTest() { workspace.openProject(u"p"_s); }
    QString path() const { return workspace.configuration().modbusRulesFile; }
    test::TestWorkspace workspace;
};

} // namespace

// A load then save must emit every attribute of each list in a fixed order, with absent ones
// written empty. Slave ID keeps its inner spaces, and <, & and " in attribute values are escaped
// while the apostrophe is not. Comments are dropped. Index_Topic is written empty even when the
// file held "5". Write rows carry OnChange and OnCMD and have no Index_Topic.
TEST_F(ModbusRequestsTest, WriterLayoutIsExactAndIndexTopicAlwaysEmpty)
{
    workspace.writeFile(
        path(),
        requestsFile(
            R"(<row Enable="N" Slave_ID=" 300 " Type="coil status" Index_Topic="5" Mnemonic="&lt;&amp;&quot;'"/>)",
            R"(<!-- note --><row Enable="Y" Slave_ID="2" OnChange="Y"/>)"));
    ModbusRequests requests;
    requests.load(path());
    requests.save(path());
    EXPECT_EQ(
        workspace.readFile(path()).toStdString(),
        std::string(
            R"(<EtherNetIP_to_Modbus><Modbus_Read>)"
            R"(<row Enable="N" Slave_ID=" 300 " Type="coil status" Address="" NPoint="" PollTime="" MaxError="" Position="" Bit="" Swap="" SwapWord="" Index_Topic="" Mnemonic="&lt;&amp;&quot;'"/>)"
            R"(</Modbus_Read><Modbus_Write>)"
            R"(<row Enable="Y" Slave_ID="2" Type="" Address="" NPoint="" PollTime="" OnChange="Y" OnCMD="" MaxError="" Position="" Bit="" Swap="" SwapWord="" Mnemonic=""/>)"
            R"(</Modbus_Write></EtherNetIP_to_Modbus><!--SW_VERSION = 1.002-->)"));
}

// Save keeps values that check would reject, such as NPoint 99999 and Position 1500. It writes
// rows in order and stops at the first row with a blank Slave ID. That blank is the new row 2, so
// row 3 is lost, and write row 0 makes the write list empty.
TEST_F(ModbusRequestsTest, RoundTripKeepsTextsAndDropsRowsAfterABlankSlaveID)
{
    ModbusRequests requests;
    const QStringList odd = readRequest({{R::ReadEnable, u"N"_s},
                                         {R::ReadSlaveID, u" 5 "_s},
                                         {R::ReadNPoint, u"99999"_s},
                                         {R::ReadPosition, u"1500"_s},
                                         {R::ReadMnemonic, u"<&\"'> \u00e8"_s}});
    requests.readTable().setRowFields(0, odd);
    requests.readTable().setRowFields(1, readRequest());
    // Row 2 is left new, so it ends the saved read list.
    requests.readTable().setRowFields(3, readRequest());   // row 2 is a new row: not saved after it
    requests.writeTable().setRowFields(1, writeRequest()); // row 0 has no Slave ID
    requests.save(path());
    EXPECT_TRUE(workspace.readFile(path()).contains("<Modbus_Write/>"));

    ModbusRequests back;
    // found tells whether the file was there. After reload, row 3 comes back as a new row, and 2
    // read rules remain.
    EXPECT_TRUE(back.load(path()).found);
    EXPECT_EQ(back.readTable().rowFields(0), odd);
    EXPECT_EQ(back.readTable().rowFields(1), readRequest());
    EXPECT_EQ(back.readTable().ruleCount(), 2);
    EXPECT_EQ(back.readTable().rowFields(3), back.readTable().newRow());
    EXPECT_EQ(back.writeTable().ruleCount(), 0);
}

// A comment between rows is skipped without ending the list, so 2 + 3 rows give 5 rules. Text and
// a comment alone in the write list give no rules.
TEST_F(ModbusRequestsTest, CommentInsideAListIsPassedOver)
{
    workspace.writeFile(path(), requestsFile(readRows(2) + "<!-- later ones -->" + readRows(3), "text<!--x-->"));
    ModbusRequests requests;
    requests.load(path());
    EXPECT_EQ(requests.readTable().ruleCount(), 5);
    EXPECT_EQ(requests.writeTable().ruleCount(), 0);
}

TEST_F(ModbusRequestsTest, BrokenFileIsReportedAndNeverOverwritten)
{
    const struct
    {
        const char *name;
        QByteArray file;
        QString reason;
    } rows[] = {
        {"not well-formed", "<EtherNetIP_to_Modbus><Modbus_Read>\n<row Enable=\"Y\"></Modbus_Read>", u"line 2"_s},
        {"no write list", "<EtherNetIP_to_Modbus><Modbus_Read/></EtherNetIP_to_Modbus>", u"Modbus_Write"_s},
        {"empty file", "", u"ModbusM_SetAccess.xml"_s},
    };
    for (const auto &row : rows) {
        workspace.writeFile(path(), row.file);
        ModbusRequests requests;
        try {
            (void)requests.load(path());
            ADD_FAILURE() << row.name << ": no error";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(u"ModbusM_SetAccess.xml"_s)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(row.reason)) << e.message().toStdString();
        }
        EXPECT_EQ(requests.readTable().ruleCount(), 0) << row.name;
        // A failed load leaves the object refusing to save, so empty lists never replace the file
        // that could not be read.
        EXPECT_THROW(requests.save(path()), Error) << row.name;
        EXPECT_EQ(workspace.readFile(path()), row.file) << row.name;
    }
}

// Tables hold 512 rules, so 520 read rows leave a surplus of 520 - 512 = 8. The write list of
// exactly 512 adds nothing to it, even though its rows carry read attributes.
TEST_F(ModbusRequestsTest, RequestsBeyondTheTableAreCounted)
{
    workspace.writeFile(path(), requestsFile(readRows(520), readRows(512)));
    ModbusRequests requests;
    EXPECT_EQ(requests.load(path()).surplus, 8);
    EXPECT_EQ(requests.readTable().ruleCount(), 512);
    EXPECT_EQ(requests.writeTable().ruleCount(), 512);
}

// Worked cases for lastByte. A register request spans 2 bytes per point: 1490 + 5 * 2 - 1 = 1499,
// and 6 points end at 1501. A status request adds (bit + npoint - 1) / 8 to the position: 1499 +
// (7 + 2 - 1) / 8 = 1500, and 0 + 1999 / 8 = 249. Integer division truncates toward zero, so bit
// -20 gives 10 + (-20) / 8 = 10 - 2 = 8.
TEST_F(ModbusRequestsTest, DataAreaSpace)
{
    const struct
    {
        bool status;
        qint64 position, npoint, bit, last;
    } rows[] = {
        {false, 1490, 5, 0, 1499},
        {false, 1490, 6, 0, 1501},
        {true, 1499, 1, 7, 1499},
        {true, 1499, 2, 7, 1500},
        {true, 0, 2000, 0, 249},
        {true, 0, 9, 0, 1},
        {true, 10, 1, -20, 8},
        // Sums beyond the 64-bit range stop at its ends instead of wrapping round.
        {true, 0, 2, std::numeric_limits<qint64>::max(), (std::numeric_limits<qint64>::max() - 1) / 8},
        {true, 1499, 2000, std::numeric_limits<qint64>::max(), (std::numeric_limits<qint64>::max() - 1) / 8 + 1499},
        {true, 0, 1, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min() / 8},
        {false, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), 0,
         std::numeric_limits<qint64>::max()},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(ModbusRequests::lastByte(row.status, row.position, row.npoint, row.bit), row.last);
    }
    const struct
    {
        QString type;
        bool read, write;
    } types[] = {
        {u"Coil Status"_s, true, true},        {u" coil STATUS "_s, true, true}, {u"Input Status"_s, true, false},
        {u"Holding Register"_s, false, false}, {u"   "_s, false, false},         {u"Coil"_s, false, false},
    };
    // isStatusType ignores case and surrounding spaces. Coil Status is a status type in both
    // tables, Input Status only when the second argument is true (the read case), and a blank or
    // partial name never is.
    for (const auto &row : types) {
        EXPECT_EQ(ModbusRequests::isStatusType(row.type, true), row.read) << row.type.toStdString();
        EXPECT_EQ(ModbusRequests::isStatusType(row.type, false), row.write) << row.type.toStdString();
    }
}

// Each case fills row 0 of the read and/or write table and expects check() to return that failure
// or none. The cases show the rules. Slave ID must lie in 1..247 and is trimmed first. A Type of
// spaces counts as a register, but an empty Type fails. NPoint limits are 2000 and 125 for reads
// and 1968 and 123 for writes, and the appended text is that limit. Read Poll Time must be
// 1..100000000, while a write allows 0. Start Bit is required only for status types. Disabled rows
// are skipped, and read errors come before write errors.
TEST_F(ModbusRequestsTest, SaveCheck)
{
    struct Row
    {
        const char *name;
        QStringList read;  // row 0 of the read table; empty: none
        QStringList write; // row 0 of the write table; empty: none
        std::optional<RuleCheckFailure> failure;
    };
    const QString coil = u"Coil Status"_s;
    const QString input = u"Input Status"_s;
    const QString inputReg = u"Input Register"_s;
    const QString holding = u"Holding Register"_s;
    const Row rows[] = {
        {"valid", readRequest(), writeRequest(), std::nullopt},
        {"Slave ID 0", readRequest({{R::ReadSlaveID, u"0"_s}}), {}, fail(3069)},
        {"Slave ID 248", readRequest({{R::ReadSlaveID, u"248"_s}}), {}, fail(3069)},
        {"Slave ID with blanks", readRequest({{R::ReadSlaveID, u" 247 "_s}}), {}, std::nullopt},
        {"Type empty", readRequest({{R::ReadType, u""_s}}), {}, fail(3070)},
        {"Type of spaces: register",
         readRequest({{R::ReadType, u"  "_s}, {R::ReadNPoint, u"125"_s}}),
         {},
         std::nullopt},
        {"Address 65536", readRequest({{R::ReadAddress, u"65536"_s}}), {}, fail(3071)},
        {"Input Status 2000",
         readRequest({{R::ReadType, input}, {R::ReadNPoint, u"2000"_s}, {R::ReadStartBit, u"0"_s}}),
         {},
         std::nullopt},
        {"Coil Status 2001",
         readRequest({{R::ReadType, coil}, {R::ReadNPoint, u"2001"_s}, {R::ReadStartBit, u"0"_s}}),
         {},
         fail(3072, u"2000"_s)},
        {"Input Register 126",
         readRequest({{R::ReadType, inputReg}, {R::ReadNPoint, u"126"_s}}),
         {},
         fail(3072, u"125"_s)},
        {"NPoint 0", readRequest({{R::ReadNPoint, u"0"_s}}), {}, fail(3072, u"125"_s)},
        {"hand-typed type counts as register",
         readRequest({{R::ReadType, u"Holding"_s}, {R::ReadNPoint, u"126"_s}}),
         {},
         fail(3072, u"125"_s)},
        {"read Poll Time 0", readRequest({{R::ReadPollTime, u"0"_s}}), {}, fail(3073)},
        {"read Poll Time 100000001", readRequest({{R::ReadPollTime, u"100000001"_s}}), {}, fail(3073)},
        {"Max Error -1", readRequest({{R::ReadMaxError, u"-1"_s}}), {}, fail(3074)},
        {"Position 1500", readRequest({{R::ReadPosition, u"1500"_s}}), {}, fail(3075, u"1499"_s)},
        {"Position empty", readRequest({{R::ReadPosition, u""_s}}), {}, fail(3075, u"1499"_s)},
        {"status without Start Bit", readRequest({{R::ReadType, coil}}), {}, fail(3076)},
        {"register without Start Bit", readRequest({{R::ReadStartBit, u""_s}}), {}, std::nullopt},
        {"Holding Register 1490 + 5",
         readRequest({{R::ReadPosition, u"1490"_s}, {R::ReadNPoint, u"5"_s}}),
         {},
         std::nullopt},
        {"Holding Register 1490 + 6",
         readRequest({{R::ReadPosition, u"1490"_s}, {R::ReadNPoint, u"6"_s}}),
         {},
         fail(3077)},
        {"Coil 1499 bit 7 N 1",
         readRequest(
             {{R::ReadType, coil}, {R::ReadPosition, u"1499"_s}, {R::ReadStartBit, u"7"_s}, {R::ReadNPoint, u"1"_s}}),
         {},
         std::nullopt},
        {"Coil 1499 bit 7 N 2",
         readRequest(
             {{R::ReadType, coil}, {R::ReadPosition, u"1499"_s}, {R::ReadStartBit, u"7"_s}, {R::ReadNPoint, u"2"_s}}),
         {},
         fail(3077)},
        {"Start Bit not a number reads 0",
         readRequest(
             {{R::ReadType, coil}, {R::ReadPosition, u"1499"_s}, {R::ReadStartBit, u"x"_s}, {R::ReadNPoint, u"8"_s}}),
         {},
         std::nullopt},
        // A start bit at the end of the 64-bit range lies far beyond the data area, never before it.
        {"Coil bit int64 max",
         readRequest({{R::ReadType, coil},
                      {R::ReadPosition, u"0"_s},
                      {R::ReadStartBit, u"9223372036854775807"_s},
                      {R::ReadNPoint, u"8"_s}}),
         {},
         fail(3077)},
        {"Coil bit int64 max, N 1",
         readRequest({{R::ReadType, coil},
                      {R::ReadPosition, u"0"_s},
                      {R::ReadStartBit, u"9223372036854775807"_s},
                      {R::ReadNPoint, u"1"_s}}),
         {},
         fail(3077)},
        {"write Coil bit int64 max",
         {},
         writeRequest(
             {{W::WriteType, coil}, {W::WriteStartBit, u"9223372036854775807"_s}, {W::WriteNPoint, u"1968"_s}}),
         fail(3087)},
        {"Coil bit beyond int64 reads 0",
         readRequest({{R::ReadType, coil},
                      {R::ReadPosition, u"1499"_s},
                      {R::ReadStartBit, u"9223372036854775808"_s},
                      {R::ReadNPoint, u"8"_s}}),
         {},
         std::nullopt},
        {"Coil bit int64 min lies before the area",
         readRequest({{R::ReadType, coil},
                      {R::ReadPosition, u"0"_s},
                      {R::ReadStartBit, u"-9223372036854775808"_s},
                      {R::ReadNPoint, u"2000"_s}}),
         {},
         std::nullopt},
        {"disabled read, enabled write", readRequest({{R::ReadEnable, u"N"_s}, {R::ReadSlaveID, u"999"_s}}),
         writeRequest({{W::WriteSlaveID, u"0"_s}}), fail(3079)},
        {"write Poll Time 0", {}, writeRequest({{W::WritePollTime, u"0"_s}}), std::nullopt},
        {"write Poll Time -1", {}, writeRequest({{W::WritePollTime, u"-1"_s}}), fail(3083)},
        {"write Coil 1968",
         {},
         writeRequest({{W::WriteType, coil}, {W::WriteNPoint, u"1968"_s}, {W::WriteStartBit, u"0"_s}}),
         std::nullopt},
        {"write Coil 1969",
         {},
         writeRequest({{W::WriteType, coil}, {W::WriteNPoint, u"1969"_s}, {W::WriteStartBit, u"0"_s}}),
         fail(3082, u"1968"_s)},
        {"write Holding 124", {}, writeRequest({{W::WriteNPoint, u"124"_s}}), fail(3082, u"123"_s)},
        {"write Input Status is register",
         {},
         writeRequest({{W::WriteType, input}, {W::WriteNPoint, u"124"_s}}),
         fail(3082, u"123"_s)},
        {"write Type empty", {}, writeRequest({{W::WriteType, u""_s}}), fail(3080)},
        {"write Address", {}, writeRequest({{W::WriteAddress, u"-1"_s}}), fail(3081)},
        {"write Max Error", {}, writeRequest({{W::WriteMaxError, u"x"_s}}), fail(3084)},
        {"write Position", {}, writeRequest({{W::WritePosition, u"1500"_s}}), fail(3085, u"1499"_s)},
        {"write status without Start Bit", {}, writeRequest({{W::WriteType, coil}}), fail(3086)},
        {"write end of data", {}, writeRequest({{W::WritePosition, u"1499"_s}, {W::WriteNPoint, u"1"_s}}), fail(3087)},
        {"read error first", readRequest({{R::ReadAddress, u"x"_s}}), writeRequest({{W::WriteSlaveID, u"0"_s}}),
         fail(3071)},
        {"enabled with blanks", readRequest({{R::ReadEnable, u" Y"_s}, {R::ReadSlaveID, u"0"_s}}), {}, fail(3069)},
    };
    // A fresh ModbusRequests per case keeps rows from earlier cases out of the check.
    for (const Row &row : rows) {
        ModbusRequests requests;
        if (!row.read.isEmpty()) {
            requests.readTable().setRowFields(0, row.read);
        }
        if (!row.write.isEmpty()) {
            requests.writeTable().setRowFields(0, row.write);
        }
        EXPECT_EQ(requests.check(), row.failure) << row.name;
    }
}

// Row 1 is disabled, so its NPoint 0 is not reported, and row 2 fails and is named "row 3". Row 3
// is new, so check stops there and never reaches the Slave ID 0 in row 4.
TEST_F(ModbusRequestsTest, CheckNamesTheRowAndStopsAtTheFirstBlankSlaveID)
{
    ModbusRequests requests;
    RuleTable &read = requests.readTable();
    read.setRowFields(0, readRequest());
    read.setRowFields(1, readRequest({{R::ReadEnable, u"N"_s}, {R::ReadNPoint, u"0"_s}}));
    read.setRowFields(2, readRequest({{R::ReadNPoint, u"126"_s}}));
    read.setRowFields(4, readRequest({{R::ReadSlaveID, u"0"_s}}));
    const auto failure = requests.check();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message(workspace.texts()), u"Error row 3!! [Modbus Read] NPoint must be between 1 and 125"_s);
    // A Slave ID of one space counts as blank, so the list now ends at row 2 and nothing is left
    // to fail.
    read.setField(2, R::ReadSlaveID, u" "_s);
    EXPECT_EQ(requests.check(), std::nullopt);

    requests.writeTable().setRowFields(0, writeRequest({{W::WritePosition, u"1500"_s}}));
    EXPECT_EQ(requests.check()->message(workspace.texts()), u"Error row 1!! [Modbus Write] Position must be between 0 and 1499"_s);
}

// Loads and checks in one call the way a window would. A missing file gives no failure. The write
// row has no Address, and an empty Address fails the 0..65535 range. The optional surplus pointer
// receives 0 because nothing exceeded the tables.
TEST_F(ModbusRequestsTest, CheckFileAsTheWindowWould)
{
    EXPECT_EQ(ModbusRequests::checkFile(path()), std::nullopt); // no file: nothing to check
    workspace.writeFile(path(), requestsFile(readRows(3), R"(<row Enable="Y" Slave_ID="1" Type="Coil Status"/>)"));
    int surplus = -1;
    const auto failure = ModbusRequests::checkFile(path(), &surplus);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message(workspace.texts()), u"Error row 1!! [Modbus Write] Address must be between 0 and 65535"_s);
    EXPECT_EQ(surplus, 0);
}
