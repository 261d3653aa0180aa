/*
 * Checks how compilation lays out the Modbus request table in bank2. Each enabled read or write
 * row becomes a 32-byte little-endian record, with reads first and writes after, starting at
 * offset 0x2000. Each test fills a ConfigFolder through readRow and writeRow and compiles it. It
 * then reads single fields back with recordField or compares the whole bank through ExpectedImage.
 * The tests cover field encoding, function codes and response lengths, conversion and flag bits,
 * which attributes fall back to 0 and which abort with an Error, the 1024-record limit, and the
 * record count stored in bank1.
 */
#include "ConfigFolder.h"
#include "common/Error.h"
#include "ExpectedImage.h"

#include <gtest/gtest.h>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

// Offset of the request table inside bank2. Record n starts at 0x2000 + 32 × n, so 1024 records
// fill the bank up to byte 40960.
constexpr int kTable = 0x2000;

// Reads one little-endian field of size bytes at offset within a record. For example, record 2 at
// offset 0x1F reads byte 0x2000 + 0x40 + 0x1F = 0x205F.
std::uint32_t recordField(const QByteArray &bank2, int record, int offset, int size)
{
    return readLE(bank2, kTable + 32 * record + offset, size);
}

} // namespace

TEST(ModbusRequests, RecordBytesFieldByField)
{
    ConfigFolder config;
    // One read row and one write row with every attribute set. The write row uses SwapWord instead
    // of Swap and the extremes 247 and 65535 for slave ID and address.
    config.writeModbusRules({readRow({{"Slave_ID", u"17"_s},
                                      {"Type", u"Input Status"_s},
                                      {"Address", u"40001"_s},
                                      {"NPoint", u"12"_s},
                                      {"PollTime", u"250000"_s},
                                      {"MaxError", u"70000"_s},
                                      {"Position", u"1499"_s},
                                      {"Bit", u"7"_s},
                                      {"Swap", u"Y"_s},
                                      {"Index_Topic", u"3"_s},
                                      {"Float_Conv", u"Y"_s},
                                      {"Operation", u"X 0.008"_s},
                                      {"Endian", u"Little"_s},
                                      {"Signed", u"Y"_s}})},
                            {writeRow({{"Slave_ID", u"247"_s},
                                       {"Type", u"Coil Status"_s},
                                       {"Address", u"65535"_s},
                                       {"NPoint", u"1"_s},
                                       {"PollTime", u"0"_s},
                                       {"OnChange", u"Y"_s},
                                       {"OnCMD", u"Y"_s},
                                       {"MaxError", u"5"_s},
                                       {"Position", u"300"_s},
                                       {"Bit", u"3"_s},
                                       {"SwapWord", u"Y"_s}})});
    const CompiledBanks banks = config.compile();
    EXPECT_EQ(banks.modbusRecords, 2);

    // The expected bank2 spans all 40960 bytes; only the fields listed below get values.
    ExpectedImage e(40960);
    int base = kTable;
    // Record 0 is the read row. Address 40001 is stored as written, with no offset taken off.
    e.u16(base + 0x00, 1499, "read position");
    e.u16(base + 0x02, 7, "read start bit");
    e.u32(base + 0x04, 250000, "read poll time");
    e.u8(base + 0x08, 17, "read slave ID");
    // Type "Input Status" gives function code 2. The response length 2 is the byte count of 12
    // single-bit points, rounded up from 12 / 8.
    e.u8(base + 0x09, 2, "read function code");
    e.u16(base + 0x0A, 40001, "read address");
    e.u16(base + 0x0C, 12, "read points");
    e.u16(base + 0x14, 3, "read topic index");
    e.u32(base + 0x18, 70000, "read max errors");
    // 0x07 joins Float_Conv (0x02), little Endian (0x01) and Signed (0x04), as ConversionAndFlags
    // checks bit by bit. 14 is the operation code expected for "X 0.008", and request flag 0x04
    // comes from Swap.
    e.u8(base + 0x1C, 0x07, "read conversion flags");
    e.u8(base + 0x1D, 14, "read operation");
    e.u8(base + 0x1E, 2, "read response length");
    e.u8(base + 0x1F, 0x04, "read request flags");
    base += 32;
    e.u16(base + 0x00, 300, "write position");
    e.u16(base + 0x02, 3, "write start bit");
    e.u32(base + 0x04, 0, "write poll time");
    e.u8(base + 0x08, 247, "write slave ID");
    // A single written coil gives function code 5, and write records carry response length 0.
    e.u8(base + 0x09, 5, "write function code");
    e.u16(base + 0x0A, 65535, "write address");
    e.u16(base + 0x0C, 1, "write points");
    e.u32(base + 0x18, 5, "write max errors");
    e.u8(base + 0x1E, 0, "write response length");
    // 0x19 joins OnChange (0x01), OnCMD (0x10) and SwapWord (0x08), the same bits WriteRowFlags
    // and ConversionAndFlags check one at a time.
    e.u8(base + 0x1F, 0x19, "write request flags");
    // The other 1022 slots, 32704 bytes after the second record, form one region of their own.
    e.name(kTable + 64, 32768 - 64, "records beyond the count");

    // Only the request table is compared here; the LoRaWAN part is taken over as it is.
    e.copy(0, banks.bank2.left(0x2000), "LoRaWAN part");
    EXPECT_TRUE(sameImage(banks.bank2, e));
}

TEST(ModbusRequests, FunctionCodesAndResponseLengths)
{
    struct Row
    {
        bool write;
        QString type;
        QString points;
        int function;
        int responseLength;
    };
    // Type matches in any case but is not trimmed, so a blank before or after "Coil Status" gives
    // function 0. Coil lengths round points up to bytes (10 → 2, 8 → 1). Register lengths take two
    // bytes per point and keep the low byte (200 → 400 − 256 = 144). An unknown or empty type
    // still counts two bytes per point. Writes pick 5 or 6 for one point and 15 or 16 for more.
    // Only coils and holding registers are writable.
    const Row rows[] = {
        {false, u"Coil Status"_s, u"10"_s, 1, 2},       {false, u"cOIL sTATUS"_s, u"8"_s, 1, 1},
        {false, u"Coil Status "_s, u"10"_s, 0, 20},     {false, u"Input Status"_s, u"9"_s, 2, 2},
        {false, u"Holding Register"_s, u"10"_s, 3, 20}, {false, u"Holding Register"_s, u"200"_s, 3, 144},
        {false, u"input register"_s, u"125"_s, 4, 250}, {false, u""_s, u"3"_s, 0, 6},
        {true, u"Coil Status"_s, u"1"_s, 5, 0},         {true, u"Coil Status"_s, u"8"_s, 15, 0},
        {true, u"Holding Register"_s, u"1"_s, 6, 0},    {true, u"HOLDING REGISTER"_s, u"10"_s, 16, 0},
        {true, u"Input Register"_s, u"1"_s, 0, 0},      {true, u" Coil Status"_s, u"1"_s, 0, 0},
    };
    std::vector<std::vector<Pair>> reads;
    std::vector<std::vector<Pair>> writes;
    // Each row goes to the list its write flag picks, with only Type and NPoint changed from the
    // helper's defaults.
    for (const Row &row : rows) {
        (row.write ? writes : reads)
            .push_back((row.write ? writeRow : readRow)({{"Type", row.type}, {"NPoint", row.points}}, {}));
    }
    ConfigFolder config;
    config.writeModbusRules(reads, writes);
    const QByteArray bank2 = config.compile().bank2;
    // Reads come first, so the records follow the order of the table above.
    int record = 0;
    for (const bool write : {false, true}) {
        for (const Row &row : rows) {
            if (row.write != write) {
                continue;
            }
            // Function code at 0x09 and response length at 0x1E, one byte each.
            EXPECT_EQ(recordField(bank2, record, 0x09, 1), std::uint32_t(row.function))
                << row.type.toStdString() << " " << row.points.toStdString();
            EXPECT_EQ(recordField(bank2, record, 0x1E, 1), std::uint32_t(row.responseLength))
                << row.type.toStdString() << " " << row.points.toStdString();
            ++record;
        }
    }
}

TEST(ModbusRequests, ConversionAndFlags)
{
    struct Row
    {
        std::vector<Pair> attributes;
        int conversion;
        int operation;
        int requestFlags;
    };
    // Float_Conv "Y" in either case sets 0x02. Endian "little" in any case adds 0x01, but only
    // together with Float_Conv. Operation codes likewise appear only under Float_Conv and need a
    // blank after the sign: ": 10" without conversion and ":10" with it both give 0, as does NONE.
    // Signed sets 0x04 on its own. Swap and SwapWord set request bits 0x04 and 0x08 for "Y" or
    // "y", while "Yes" sets nothing.
    const Row rows[] = {
        {{{"Float_Conv", u"Y"_s}, {"Operation", u"x 100"_s}}, 0x02, 6, 0},
        {{{"Float_Conv", u"y"_s}, {"Operation", u"x 100"_s}, {"Endian", u"little"_s}}, 0x03, 6, 0},
        {{{"Operation", u": 10"_s}, {"Endian", u"Little"_s}}, 0x00, 0, 0},
        {{{"Float_Conv", u"N"_s}, {"Operation", u": 10"_s}}, 0x00, 0, 0},
        {{{"Float_Conv", u"Y"_s}, {"Operation", u": 0.08"_s}}, 0x02, 11, 0},
        {{{"Float_Conv", u"Y"_s}, {"Operation", u"NONE"_s}}, 0x02, 0, 0},
        {{{"Float_Conv", u"Y"_s}, {"Operation", u":10"_s}}, 0x02, 0, 0},
        {{{"Float_Conv", u"Y"_s}, {"Operation", u"x 256"_s}, {"Endian", u"BIG"_s}}, 0x02, 10, 0},
        {{{"Signed", u"Y"_s}}, 0x04, 0, 0},
        {{{"Swap", u"y"_s}, {"SwapWord", u"Y"_s}}, 0x00, 0, 0x0C},
        {{{"Swap", u"Yes"_s}}, 0x00, 0, 0x00},
    };
    std::vector<std::vector<Pair>> reads;
    for (const Row &row : rows) {
        reads.push_back(readRow(row.attributes));
    }
    ConfigFolder config;
    // All rows are reads, so row i lands in record i.
    config.writeModbusRules(reads, {});
    const QByteArray bank2 = config.compile().bank2;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        EXPECT_EQ(recordField(bank2, i, 0x1C, 1), std::uint32_t(rows[i].conversion)) << "row " << i;
        EXPECT_EQ(recordField(bank2, i, 0x1D, 1), std::uint32_t(rows[i].operation)) << "row " << i;
        EXPECT_EQ(recordField(bank2, i, 0x1F, 1), std::uint32_t(rows[i].requestFlags)) << "row " << i;
    }
}

TEST(ModbusRequests, WriteRowFlags)
{
    struct Row
    {
        QString onChange, onCmd, swap;
        int flags;
    };
    // OnChange, OnCMD and Swap set 0x01, 0x10 and 0x04 for "Y" in either case. The bits add up,
    // 0x01 + 0x10 + 0x04 = 0x15, and empty strings set none.
    const Row rows[] = {
        {u"Y"_s, u"N"_s, u"N"_s, 0x01},
        {u"N"_s, u"y"_s, u"N"_s, 0x10},
        {u"y"_s, u"Y"_s, u"Y"_s, 0x15},
        {u""_s, u""_s, u""_s, 0x00},
    };
    std::vector<std::vector<Pair>> writes;
    for (const Row &row : rows) {
        writes.push_back(writeRow({{"OnChange", row.onChange}, {"OnCMD", row.onCmd}, {"Swap", row.swap}}));
    }
    ConfigFolder config;
    // Only writes are given, so write row i is record i with no reads ahead of it.
    config.writeModbusRules({}, writes);
    const QByteArray bank2 = config.compile().bank2;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        EXPECT_EQ(recordField(bank2, i, 0x1F, 1), std::uint32_t(rows[i].flags)) << "row " << i;
    }
}

TEST(ModbusRequests, ReadsFirstThenWrites_CountInParameterBank)
{
    ConfigFolder config;
    // Only rows whose Enable is left as readRow and writeRow set it are compiled. "y", "N", " Y",
    // "n" and a removed Enable each drop the row. The five rows that remain carry slave IDs 1 to 5
    // in list order, reads before writes.
    config.writeModbusRules(
        {readRow({{"Slave_ID", u"1"_s}}), readRow({{"Enable", u"y"_s}}), readRow({{"Slave_ID", u"2"_s}}),
         readRow({{"Enable", u"N"_s}}), readRow({}, {"Enable"}), readRow({{"Enable", u" Y"_s}}),
         readRow({{"Slave_ID", u"3"_s}})},
        {writeRow({{"Slave_ID", u"4"_s}}), writeRow({{"Enable", u"n"_s}}), writeRow({{"Slave_ID", u"5"_s}})});
    const CompiledBanks banks = config.compile();
    EXPECT_EQ(banks.modbusRecords, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(recordField(banks.bank2, i, 0x08, 1), std::uint32_t(i + 1)) << "record " << i;
    }
    // Everything after the fifth record, 32768 − 160 bytes, is zero.
    EXPECT_EQ(banks.bank2.mid(kTable + 5 * 32), QByteArray(32768 - 5 * 32, '\0'));
    // The record count also goes into bank1 at 0x048.
    EXPECT_EQ(readLE(banks.bank1, 0x048, 4), 5u);

    // The count is covered by the checksum.
    std::uint32_t sum = 0;
    for (int i = 0; i < 0x7FC; ++i) {
        sum += static_cast<std::uint8_t>(banks.bank1[i]);
    }
    EXPECT_EQ(readLE(banks.bank1, 0x7FC, 4), sum);
    // 3506 is the checksum of the parameter bank with no files (see ParameterBankTest). A count of
    // 5 fits in its first byte, so it adds exactly 5 to the byte sum.
    EXPECT_EQ(sum, 3506u + 5u);
}

TEST(ModbusRequests, GuardedAttributes)
{
    struct Row
    {
        bool write;
        std::vector<Pair> changes;
        std::vector<const char *> removed;
        int offset;
        int size;
        std::uint32_t expected;
    };
    // Position, Bit and Index_Topic fall back to 0 when missing, empty or not a number, for writes
    // as for reads. Numbers too large are cut to the field width instead of refused, even for
    // attributes that abort on bad text. PollTime 4294967297 = 2^32 + 1 keeps 1, and Slave_ID 300
    // keeps 300 − 256 = 44. Address is trimmed before it is read.
    const Row rows[] = {
        {false, {}, {"Position"}, 0x00, 2, 0},
        {false, {{"Position", u"abc"_s}}, {}, 0x00, 2, 0},
        {false, {{"Position", u""_s}}, {}, 0x00, 2, 0},
        {false, {{"Bit", u""_s}}, {}, 0x02, 2, 0},
        {false, {{"Bit", u"5"_s}}, {}, 0x02, 2, 5},
        {false, {{"Index_Topic", u""_s}}, {}, 0x14, 2, 0},
        {false, {{"Index_Topic", u"12"_s}}, {}, 0x14, 2, 12},
        {true, {{"Bit", u""_s}}, {}, 0x02, 2, 0},
        {true, {}, {"Bit"}, 0x02, 2, 0},
        {true, {{"Bit", u"x"_s}}, {}, 0x02, 2, 0},
        {true, {{"Index_Topic", u"4"_s}}, {}, 0x14, 2, 4},
        {false, {{"PollTime", u"4294967297"_s}}, {}, 0x04, 4, 1},
        {false, {{"MaxError", u"100000000"_s}}, {}, 0x18, 4, 100000000},
        {false, {{"Slave_ID", u"300"_s}}, {}, 0x08, 1, 44},
        {false, {{"Address", u" 7 "_s}}, {}, 0x0A, 2, 7},
    };
    for (const Row &row : rows) {
        // A fresh folder per row, with that row alone in its list, so the checked field is always
        // in record 0.
        ConfigFolder config;
        if (row.write) {
            config.writeModbusRules({}, {writeRow(row.changes, row.removed)});
        } else {
            config.writeModbusRules({readRow(row.changes, row.removed)}, {});
        }
        EXPECT_EQ(recordField(config.compile().bank2, 0, row.offset, row.size), row.expected)
            << (row.write ? "write" : "read") << " offset " << row.offset;
    }
}

TEST(ModbusRequests, StrictAttributes_ErrorNamesFileRowAndAttribute)
{
    struct Row
    {
        bool write;
        const char *attribute;
        const char16_t *value; // nullptr: attribute removed
    };
    // These attributes stop compilation when missing, empty, not a whole number or, like NPoint
    // 99999999999, out of range. Position is strict only for writes; for reads it falls back to 0
    // (see GuardedAttributes).
    const Row rows[] = {
        {false, "Slave_ID", u"abc"}, {false, "NPoint", nullptr},   {false, "Address", u""},
        {false, "PollTime", u"1.5"}, {false, "MaxError", nullptr}, {true, "Position", nullptr},
        {true, "Position", u"x"},    {true, "Slave_ID", u""},      {true, "NPoint", u"99999999999"},
        {true, "PollTime", nullptr},
    };
    for (const Row &row : rows) {
        ConfigFolder config;
        std::vector<Pair> changes;
        std::vector<const char *> removed;
        if (row.value) {
            changes.emplace_back(row.attribute, QString::fromUtf16(row.value));
        } else {
            removed.push_back(row.attribute);
        }
        // The faulty row is the second of its list, behind a disabled one.
        auto make = row.write ? writeRow : readRow;
        // The first row holds "bad" in the same attribute. Because it is disabled it must not
        // raise the error, yet the row number in the message still counts it.
        std::vector<std::vector<Pair>> list = {make({{"Enable", u"N"_s}, {row.attribute, u"bad"_s}}, {}),
                                               make(changes, removed)};
        if (row.write) {
            // The other list gets one default row, so only the list under test can fail; a missing
            // list is an error of its own.
            config.writeModbusRules({readRow()}, list);
        } else {
            config.writeModbusRules(list, {writeRow()});
        }
        try {
            (void)config.compile();
            ADD_FAILURE() << row.attribute << " accepted";
        } catch (const Error &e) {
            const QString message = e.message();
            EXPECT_TRUE(message.contains(u"ModbusM_SetAccess.xml"_s)) << e.what();
            EXPECT_TRUE(message.contains(u"row 2 of "_s + (row.write ? u"Modbus_Write"_s : u"Modbus_Read"_s)))
                << e.what();
            EXPECT_TRUE(message.contains(QString::fromUtf8(row.attribute))) << e.what();
        }
    }
}

TEST(ModbusRequests, TableCapacity)
{
    struct Row
    {
        int reads;
        int writes;
        bool accepted;
    };
    // The limit of 1024 covers reads and writes together. 512 + 512 and 1000 + 24 fill the table
    // exactly, while 512 + 513 and 1025 + 0 go past it, and the error names the limit.
    const Row rows[] = {{512, 512, true}, {1000, 24, true}, {512, 513, false}, {1025, 0, false}};
    for (const Row &row : rows) {
        ConfigFolder config;
        const std::vector<std::vector<Pair>> reads(row.reads, readRow());
        const std::vector<std::vector<Pair>> writes(row.writes, writeRow());
        config.writeModbusRules(reads, writes);
        if (row.accepted) {
            const CompiledBanks banks = config.compile();
            EXPECT_EQ(banks.modbusRecords, 1024);
            EXPECT_EQ(banks.bank2.size(), 40960);
            // Both accepted rows end with writes, so record 1023 is the last write row. The
            // expected slave ID takes 2 as the writeRow default and 1 as the readRow one.
            EXPECT_EQ(recordField(banks.bank2, 1023, 0x08, 1), row.writes > 0 ? 2u : 1u);
        } else {
            try {
                (void)config.compile();
                ADD_FAILURE() << row.reads << " + " << row.writes << " accepted";
            } catch (const Error &e) {
                EXPECT_TRUE(e.message().contains(u"1024"_s)) << e.what();
            }
        }
    }
}

TEST(ModbusRequests, MissingListIsAnError)
{
    for (const bool readList : {false, true}) {
        ConfigFolder config;
        // The last two arguments say whether the read and the write list are written at all. One
        // is left out each time, and the error must name that one even though the other list is
        // empty.
        config.writeModbusRules({}, {}, readList, !readList);
        try {
            (void)config.compile();
            ADD_FAILURE() << "accepted";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(readList ? u"Modbus_Write"_s : u"Modbus_Read"_s)) << e.what();
        }
    }
}
