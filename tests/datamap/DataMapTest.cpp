/*
 * Tests DataMap, which lays the enabled Modbus read and write requests and LoRaWAN uplink and
 * downlink rules over two 1500-byte areas, input and output. It reports conflicts, unfed bytes,
 * unused bytes and ranges outside an area. Each case fills the tables of a ModbusRequests and a
 * LoRaWANRules, computes the map, then checks the finding messages and the state of chosen bytes.
 * Further tests cover which rows touch a byte, and a map read from saved files.
 */
#include "datamap/DataMap.h"

#include "base/Texts.h"
#include "common/Paths.h"
#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

// A Modbus request as the map reads it; Slave ID "1" and the other fields empty.
struct Request
{
    QString enable;
    QString type;
    // Byte of the area where the data starts; "-" also leaves the Slave ID blank.
    QString position;
    // Count of points: bits for Coil and Input Status, 16-bit registers for Holding Register, so 2
    // registers take 4 bytes and 16 status bits take 2.
    QString npoint;
    // Left empty by rows that give no start bit, as the register rows do.
    QString startBit = {};
};

// A LoRaWAN rule as the map reads it.
struct Rule
{
    QString enable;
    // With Num. Byte it covers start to start + count - 1, so 1498 with 4 is bytes 1498-1501.
    QString startByte;
    // A count of 0, like a start that is not a byte, gives no stretch and no finding.
    QString numByte;
};

struct MapCase
{
    const char *name;
    // Read requests fill bytes of the input area.
    std::vector<Request> reads;
    // Write requests take bytes of the output area.
    std::vector<Request> writes;
    // Uplink rules send input bytes: a sent byte that no read fills is not fed, and a filled byte
    // that no uplink sends is unused.
    std::vector<Rule> uplinks;
    // Downlink rules fill output bytes that write requests take; the downlink at 1499-1500 is both
    // outside, for byte 1500, and unused, for byte 1499.
    std::vector<Rule> downlinks;
    QStringList findings;                       // every finding, as the map tells them, in order
    std::map<int, CellState> inputCells = {};   // some bytes of the input area
    std::map<int, CellState> outputCells = {};  // some bytes of the output area
};

// Rows go from row 0, each column picked by the read or write enumerator of ModbusRequests; column
// 1 is the enable field in both tables.
void fillRequests(RuleTable &table, const std::vector<Request> &requests, bool read)
{
    using M = ModbusRequests;
    int r = 0;
    for (const Request &q : requests) {
        table.setField(r, 1, q.enable);
        // A blank Slave ID ends the requests: in the disabled-rows case the enabled request after
        // it, at byte 0 like row 1, brings no conflict.
        table.setField(r, read ? int(M::ReadSlaveID) : int(M::WriteSlaveID), q.position == u"-" ? QString() : u"1"_s);
        table.setField(r, read ? int(M::ReadType) : int(M::WriteType), q.type);
        table.setField(r, read ? int(M::ReadPosition) : int(M::WritePosition), q.position);
        table.setField(r, read ? int(M::ReadNPoint) : int(M::WriteNPoint), q.npoint);
        table.setField(r, read ? int(M::ReadStartBit) : int(M::WriteStartBit), q.startBit);
        ++r;
    }
}

void fillRules(RuleTable &table, const std::vector<Rule> &rules)
{
    // Rows go from row 0, so the n-th rule is reported as row n + 1.
    int r = 0;
    for (const Rule &rule : rules) {
        // For rules a lower-case "y" enables. In the disabled-rows case, the rules after the
        // uplink with a blank Start Byte take no part: the 9-byte uplink from byte 0 would
        // otherwise leave bytes 4-8 unfed.
        table.setField(r, 1, rule.enable);
        table.setField(r, 2, rule.startByte); // Start Byte, then Num. Byte, in both tables
        table.setField(r, 3, rule.numByte);
        ++r;
    }
}

// Each finding becomes its text with default Texts, in the map's order.
QStringList messages(const DataMap &map)
{
    const Texts texts;
    QStringList lines;
    for (const MapFinding &finding : map.findings()) {
        lines << findingMessage(finding, texts);
    }
    return lines;
}

// Type names as the requests table holds them.
const QString Coil = u"Coil Status"_s;
const QString Input = u"Input Status"_s;
const QString Holding = u"Holding Register"_s;

class DataMapCases : public testing::TestWithParam<MapCase>
{
};

TEST_P(DataMapCases, FindsWhatTheRowsDoToEachOther)
{
    const MapCase &c = GetParam();
    ModbusRequests requests;
    requests.open();
    LoRaWANRules rules;
    rules.open(LoRaWANContext{});
    fillRequests(requests.readTable(), c.reads, true);
    fillRequests(requests.writeTable(), c.writes, false);
    fillRules(rules.uplink(), c.uplinks);
    fillRules(rules.downlink(), c.downlinks);

    const DataMap map =
        DataMap::compute(requests.readTable(), requests.writeTable(), rules.uplink(), rules.downlink());

    // A byte beyond the area gets only an Outside finding, so the uplink at 1498-1501 is not fed
    // only at 1498.
    EXPECT_EQ(messages(map), c.findings);
    // hasConflict must be true exactly when some finding is a conflict.
    EXPECT_EQ(map.hasConflict(), c.findings.join(u'\n').contains(u"Conflict:"_s));
    // States are compared as ints so that a mismatch prints a number; only the listed bytes are
    // checked.
    for (const auto &[byte, state] : c.inputCells) {
        EXPECT_EQ(int(map.state(MapArea::Input, byte)), int(state)) << "input byte " << byte;
    }
    for (const auto &[byte, state] : c.outputCells) {
        EXPECT_EQ(int(map.state(MapArea::Output, byte)), int(state)) << "output byte " << byte;
    }
}

// A coil request at byte 10 with 4 points from bit 0 fills bits 80-83, and one from bit 4 fills
// 84-87, so both share byte 10 without conflict; 2 Input Status points from bit 3 take bits 83-84
// and overlap each. Three coils from bit 7 of byte 10 take bits 87-89, running into bits 0-1 of
// byte 11, so only the row at bit 1 of byte 11 clashes. Two Holding Registers at byte 0 fill bytes
// 0-3, leaving 4-7 of an 8-byte uplink not fed.
INSTANTIATE_TEST_SUITE_P(
    Configurations, DataMapCases,
    testing::Values(
        MapCase{"CoilBitsSideBySideInOneByte",
                {{u"Y"_s, Coil, u"10"_s, u"4"_s, u"0"_s}, {u"Y"_s, Coil, u"10"_s, u"4"_s, u"4"_s}},
                {},
                {{u"Y"_s, u"10"_s, u"1"_s}},
                {},
                {},
                {{10, CellState::Used}, {9, CellState::Empty}, {11, CellState::Empty}}},
        MapCase{"CoilBitsOverlappingInOneByte",
                {{u"Y"_s, Coil, u"10"_s, u"4"_s, u"0"_s},
                 {u"Y"_s, Coil, u"10"_s, u"4"_s, u"4"_s},
                 {u"Y"_s, Input, u"10"_s, u"2"_s, u"3"_s}},
                {},
                {{u"Y"_s, u"10"_s, u"1"_s}},
                {},
                {u"Conflict: [Modbus Read] row 1 and [Modbus Read] row 3 store into byte 10"_s,
                 u"Conflict: [Modbus Read] row 2 and [Modbus Read] row 3 store into byte 10"_s},
                {{10, CellState::Conflict}}},
        MapCase{"StatusBitsRunIntoTheNextByte",
                {{u"Y"_s, Coil, u"10"_s, u"3"_s, u"7"_s}, {u"Y"_s, Coil, u"11"_s, u"1"_s, u"2"_s},
                 {u"Y"_s, Coil, u"11"_s, u"1"_s, u"1"_s}},
                {},
                {{u"Y"_s, u"10"_s, u"2"_s}},
                {},
                {u"Conflict: [Modbus Read] row 1 and [Modbus Read] row 3 store into byte 11"_s},
                {{10, CellState::Used}, {11, CellState::Conflict}}},
        MapCase{"RegistersOverAStatusRange",
                {{u"Y"_s, Input, u"20"_s, u"16"_s, u"0"_s}, {u"Y"_s, Holding, u"21"_s, u"2"_s}},
                {},
                {{u"Y"_s, u"20"_s, u"5"_s}},
                {},
                {u"Conflict: [Modbus Read] row 1 and [Modbus Read] row 2 store into byte 21"_s},
                {{20, CellState::Used}, {21, CellState::Conflict}, {22, CellState::Used}, {24, CellState::Used}}},
        MapCase{"UplinkHalfFed",
                {{u"Y"_s, Holding, u"0"_s, u"2"_s}},
                {},
                {{u"Y"_s, u"0"_s, u"8"_s}},
                {},
                {u"Not fed: [LoraWAN Uplink] row 1 sends byte 4-7 that no read request fills"_s},
                {{3, CellState::Used}, {4, CellState::NotFed}, {7, CellState::NotFed}, {8, CellState::Empty}}},
        MapCase{"ReadNobodySends",
                {{u"Y"_s, Holding, u"50"_s, u"1"_s}},
                {},
                {},
                {},
                {u"Unused: [Modbus Read] row 1 fills byte 50-51 that no uplink rule sends"_s},
                {{50, CellState::Unused}, {51, CellState::Unused}}},
        MapCase{"WriteFedByTwoDownlinks",
                {},
                {{u"Y"_s, Holding, u"100"_s, u"2"_s}, {u"Y"_s, Coil, u"104"_s, u"1"_s, u"0"_s}},
                {},
                {{u"Y"_s, u"100"_s, u"2"_s}, {u"Y"_s, u"102"_s, u"2"_s}, {u"Y"_s, u"200"_s, u"1"_s}},
                {u"Not fed: [Modbus Write] row 2 takes byte 104 that no downlink rule fills"_s,
                 u"Unused: [LoraWAN Downlink] row 3 fills byte 200 that no write request takes"_s},
                {},
                {{100, CellState::Used}, {103, CellState::Used}, {104, CellState::NotFed}, {200, CellState::Unused}}},
        MapCase{"RangesAtTheEndOfTheArea",
                {{u"Y"_s, Coil, u"1499"_s, u"1"_s, u"7"_s}},
                {},
                {{u"Y"_s, u"1499"_s, u"1"_s},
                 {u"Y"_s, u"1500"_s, u"1"_s},
                 {u"Y"_s, u"1536"_s, u"4"_s},
                 {u"Y"_s, u"1498"_s, u"4"_s},
                 {u"Y"_s, u"1536"_s, u"0"_s}},
                {{u"Y"_s, u"1499"_s, u"2"_s}},
                {u"Outside: [LoraWAN Uplink] row 2 reaches byte 1500, beyond the 1500 bytes of the area"_s,
                 u"Outside: [LoraWAN Uplink] row 3 reaches byte 1536-1539, beyond the 1500 bytes of the area"_s,
                 u"Outside: [LoraWAN Uplink] row 4 reaches byte 1498-1501, beyond the 1500 bytes of the area"_s,
                 u"Not fed: [LoraWAN Uplink] row 4 sends byte 1498 that no read request fills"_s,
                 u"Outside: [LoraWAN Downlink] row 1 reaches byte 1499-1500, beyond the 1500 bytes of the area"_s,
                 u"Unused: [LoraWAN Downlink] row 1 fills byte 1499 that no write request takes"_s},
                {{1498, CellState::NotFed}, {1499, CellState::Used}}},
        MapCase{"DisabledRowsAndRowsAfterTheListIgnored",
                {{u"Y"_s, Holding, u"0"_s, u"1"_s},
                 {u"N"_s, Holding, u"0"_s, u"1"_s},
                 {u" Y "_s, Holding, u"2"_s, u"1"_s},
                 {u"y"_s, Holding, u"40"_s, u"1"_s}, // the requests window checks only "Y"
                 {u"Y"_s, Holding, u"-"_s, u"1"_s}, // blank Slave ID: the requests end here
                 {u"Y"_s, Holding, u"0"_s, u"1"_s}},
                {{u"N"_s, Holding, u"10"_s, u"1"_s}},
                {{u"y"_s, u"0"_s, u"4"_s}, {u""_s, u"0"_s, u"10"_s}, {u"Y"_s, u" "_s, u"9"_s}, {u"Y"_s, u"0"_s, u"9"_s}}, // "y" counts for a LoRaWAN rule
                {{u"N"_s, u"7"_s, u"1"_s}},
                {},
                {{0, CellState::Used}, {3, CellState::Used}, {4, CellState::Empty}, {40, CellState::Empty}},
                {{7, CellState::Empty}, {10, CellState::Empty}}},
        MapCase{"RowsWithoutAStretchTakeNoPart",
                {{u"Y"_s, Holding, u"x"_s, u"1"_s}, {u"Y"_s, Holding, u"5"_s, u"0"_s}, {u"Y"_s, Coil, u"5"_s, u"1"_s, u"-1"_s}},
                {},
                {{u"Y"_s, u"-1"_s, u"3"_s}, {u"Y"_s, u"20"_s, u"0"_s}},
                {},
                {},
                {{5, CellState::Empty}, {20, CellState::Empty}}}),
    [](const testing::TestParamInfo<MapCase> &info) { return std::string(info.param.name); });

// Four Holding Registers at byte 0 fill bytes 0-7, and 8 coils from bit 4 of byte 6 fill bits
// 52-59, so byte 7 has both as fillers, in table order, while only the second uplink sends it.
// MapRow counts rows from 0, one less than the row numbers in messages.
TEST(DataMapTest, HoverListsEveryRowTouchingAByte)
{
    ModbusRequests requests;
    requests.open();
    LoRaWANRules rules;
    rules.open(LoRaWANContext{});
    fillRequests(requests.readTable(), {{u"Y"_s, Holding, u"0"_s, u"4"_s}, {u"Y"_s, Coil, u"6"_s, u"8"_s, u"4"_s}}, true);
    fillRules(rules.uplink(), {{u"Y"_s, u"6"_s, u"1"_s}, {u"Y"_s, u"7"_s, u"1"_s}});
    const DataMap map = DataMap::compute(requests.readTable(), requests.writeTable(), rules.uplink(), rules.downlink());

    const QVector<MapSpan> fill = DataMap::touching(map.fillers(MapArea::Input), 7);
    ASSERT_EQ(fill.size(), 2);
    EXPECT_EQ(fill[0].source, (MapRow{MapTable::Read, 0}));
    EXPECT_EQ(fill[1].source, (MapRow{MapTable::Read, 1}));
    EXPECT_EQ(fill[1].firstBit, 6 * 8 + 4);
    EXPECT_EQ(fill[1].lastBit, 6 * 8 + 4 + 7);
    const QVector<MapSpan> sent = DataMap::touching(map.users(MapArea::Input), 7);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].source, (MapRow{MapTable::Uplink, 1}));
}

TEST(DataMapTest, ReadsTheFilesAsTheWindowsDo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString parGen = joinPath(dir.path(), u"ParGen.xml"_s);
    const QString lora = joinPath(dir.path(), u"LoRaWAN_SetAccess.xml"_s);
    const QString modbus = joinPath(dir.path(), u"ModbusM_SetAccess.xml"_s);
    {
        // The tables are saved in a scope that ends before the map reads the files.
        ModbusRequests requests;
        requests.open();
        fillRequests(requests.readTable(), {{u"Y"_s, Holding, u"0"_s, u"2"_s}, {u"Y"_s, Holding, u"2"_s, u"1"_s}}, true);
        requests.save(modbus);
        LoRaWANRules rules;
        rules.open(LoRaWANContext{});
        fillRules(rules.uplink(), {{u"Y"_s, u"0"_s, u"8"_s}});
        rules.save(lora);
    }
    // No ParGen.xml: the rules open in fixed FPort mode, as the window opens them.
    const DataMap map = DataMap::ofFiles(parGen, lora, modbus);
    const Texts texts;
    // Holding reads at bytes 0-3 and 2-3 clash at 2-3, and the 8-byte uplink from byte 0 leaves
    // 4-7 unfed: two findings.
    ASSERT_EQ(map.findings().size(), 2);
    EXPECT_EQ(findingMessage(map.findings()[0], texts),
              u"Conflict: [Modbus Read] row 1 and [Modbus Read] row 2 store into byte 2-3"_s);
    EXPECT_EQ(findingMessage(map.findings()[1], texts),
              u"Not fed: [LoraWAN Uplink] row 1 sends byte 4-7 that no read request fills"_s);

    // Missing files hold no rows.
    const DataMap empty = DataMap::ofFiles(parGen, lora + u"x"_s, modbus + u"x"_s);
    // Files that do not exist add no rows, so there are no findings and byte 0 is empty.
    EXPECT_TRUE(empty.findings().isEmpty());
    EXPECT_EQ(empty.state(MapArea::Input, 0), CellState::Empty);
}

} // namespace
