/*
 * Checks rulesBelowBlankKey on four rule tables: the LoRaWAN uplink and downlink tables and the
 * Modbus read and write tables. Each case writes its keys into rows 0, 1, ... of the key column
 * and expects a count of the keyed rows that lie below the first blank key. The cases show that a
 * key of only spaces or a tab counts as blank. They also show that every non-blank key after the
 * first gap is counted, even past a second gap.
 */
#include "rules/BlankKeyRules.h"

#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

struct BlankKeyCase
{
    const char *name;
    std::vector<const char *> keys; // the key column of rows 0, 1, ...; the rest stay new rows
    int dropped;
};

// Lets gtest print a failing parameter by its case name instead of its raw bytes.
void PrintTo(const BlankKeyCase &c, std::ostream *out)
{
    *out << c.name;
}

class BlankKeyRules : public ::testing::TestWithParam<BlankKeyCase>
{
};

TEST_P(BlankKeyRules, CountsKeyedRowsBelowTheFirstBlankKey)
{
    const BlankKeyCase &c = GetParam();
    LoRaWANRules rules;
    // The tables need opening before rows can be written; the fixed mode with payload 51 is the
    // same context the LoRaWAN tests use.
    rules.open(LoRaWANContext{true, 51});
    ModbusRequests requests;
    requests.open();
    const struct
    {
        RuleTable *table;
        int key;
    } tables[] = {{&rules.uplink(), LoRaWANRules::UpStartByte},
                  {&rules.downlink(), LoRaWANRules::DownStartByte},
                  {&requests.readTable(), ModbusRequests::ReadSlaveID},
                  {&requests.writeTable(), ModbusRequests::WriteSlaveID}};
    for (const auto &t : tables) {
        // Guards the test itself: if a table's key column moved, the keys would land in another
        // column and the count would mean nothing.
        ASSERT_EQ(t.table->keyColumn(), t.key);
        for (std::size_t row = 0; row < c.keys.size(); ++row) {
            t.table->setField(int(row), t.key, QString::fromLatin1(c.keys[row]));
        }
        // Streaming the key column tells which of the four tables gave the wrong count.
        EXPECT_EQ(rulesBelowBlankKey(*t.table), c.dropped) << t.key;
    }
}

// The name generator gives each instance its case name, so the names must stay valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, BlankKeyRules,
                         ::testing::Values(BlankKeyCase{"NoRules", {}, 0}, BlankKeyCase{"AllKept", {"1", "2", "3"}, 0},
                                           BlankKeyCase{"InsertedBlankRow", {"1", "", "2", "3"}, 2},
                                           BlankKeyCase{"BlanksOnlyAfterTheGap", {"1", " ", "", "\t"}, 0},
                                           BlankKeyCase{"BlankFirstRow", {"", "7"}, 1},
                                           BlankKeyCase{"TwoGaps", {"1", "", "2", "", "3"}, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
