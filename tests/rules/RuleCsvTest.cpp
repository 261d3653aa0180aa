/*
 * Checks CSV exchange of rule tables. exportCsv writes a header of column titles with bracketed
 * attribute names, then one line per rule. readCsv parses a CSV against a table and its attribute
 * names and reports the first malformed line with a reason. importCsv places the parsed rows,
 * replacing or appending, and lists the records that did not fit. Tables builds both rules files'
 * tables the way the windows open them, so a round trip can be compared as saved XML.
 */
#include "rules/RuleCsv.h"

#include "base/Texts.h"
#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"
#include "rules/RuleTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both rule files' tables, opened as the windows open them.
struct Tables
{
    // The LoRaWAN context's first value is the opposite of variableFPort. The capacity test relies
    // on true giving the 223-rule tables.
    Tables(bool variableFPort = false)
    {
        lora.open(LoRaWANContext{!variableFPort, 51});
        modbus.open();
    }

    // The Write case breaks out to the return after the switch, so every path returns a table.
    RuleTable &of(rulecsv::TableKind kind)
    {
        switch (kind) {
        case rulecsv::TableKind::Uplink:
            return lora.uplink();
        case rulecsv::TableKind::Downlink:
            return lora.downlink();
        case rulecsv::TableKind::Read:
            return modbus.readTable();
        case rulecsv::TableKind::Write:
            break;
        }
        return modbus.writeTable();
    }

    // The rules file that holds `kind`, as saved now.
    QByteArray saved(rulecsv::TableKind kind, const QString &path) const
    {
        // The whole file of that kind is saved, including the other table of the pair, so
        // comparisons cover untouched rows too.
        if (kind == rulecsv::TableKind::Uplink || kind == rulecsv::TableKind::Downlink) {
            lora.save(path);
        } else {
            modbus.save(path);
        }
        return readAll(path);
    }

    LoRaWANRules lora;
    ModbusRequests modbus;
};

// Texts that spreadsheets and CSV quoting get wrong.
const QStringList kAwkward = {
    u"a, b"_s, u"say \"hi\""_s, u"two\r\nlines"_s, u"one\nbreak"_s, u"Überdruck °C ½ 東京"_s,
    u" 7 "_s,  u"a;b"_s,        u"\""_s,           u""_s,           u"x"_s,
};

// Fills the first `rules` rows: the key column a number, every other field a text from kAwkward.
void fill(RuleTable &table, int rules)
{
    // The key column gets r + 1 so that every filled row counts as a rule. The other columns
    // rotate through kAwkward by (r + c), so each column meets several awkward texts. For example,
    // r 0 and c 1 takes kAwkward[1].
    for (int r = 0; r < rules; ++r) {
        for (int c = 1; c <= table.dataColumnCount(); ++c) {
            const QString text = c == table.keyColumn() ? QString::number(r + 1) : kAwkward[(r + c) % kAwkward.size()];
            table.setField(r, c, text);
        }
    }
}

const rulecsv::TableKind kKinds[] = {rulecsv::TableKind::Uplink, rulecsv::TableKind::Downlink, rulecsv::TableKind::Read,
                                     rulecsv::TableKind::Write};

} // namespace

// For each table kind, 23 rules are exported and imported into fresh tables with replace, and the
// saved XML must be byte-identical to the file saved before export.
TEST(RuleCsvTest, ExportThenImport_GivesTheSameRulesFile)
{
    const Texts texts;
    QTemporaryDir dir;
    for (const rulecsv::TableKind kind : kKinds) {
        SCOPED_TRACE(int(kind));
        Tables before;
        fill(before.of(kind), 23);
        // Hidden in fixed FPort mode, still moved.
        const QByteArray original = before.saved(kind, dir.filePath(u"before.xml"_s));
        const QByteArray csv = rulecsv::exportCsv(before.of(kind), rulecsv::attributesOf(kind), texts);
        // Export starts with the same three-byte mark that Import_SpreadsheetShapedFiles shows is
        // optional on input.
        ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));

        Tables after;
        const rulecsv::CsvRead read = rulecsv::readCsv(csv, after.of(kind), rulecsv::attributesOf(kind));
        ASSERT_EQ(read.malformedLine, 0) << read.reason.toStdString();
        const rulecsv::Placement placement = rulecsv::importCsv(after.of(kind), read, false);
        EXPECT_EQ(placement.imported, 23);
        EXPECT_TRUE(placement.notFitted.isEmpty());
        EXPECT_EQ(after.saved(kind, dir.filePath(u"after.xml"_s)), original);
    }
}

TEST(RuleCsvTest, Export_HeaderHasTitlesAndAttributeNames)
{
    const Texts texts;
    Tables tables;
    tables.lora.downlink().setField(0, LoRaWANRules::DownStartByte, u"10"_s);
    tables.lora.downlink().setField(0, LoRaWANRules::DownFPort, u"12"_s);
    tables.lora.downlink().setField(0, LoRaWANRules::DownMnemonic, u"tank, level"_s);
    const QByteArray csv = rulecsv::exportCsv(tables.lora.downlink(), LoRaWANRules::downlinkAttributes(), texts);
    // mid(3) skips that mark. Splitting on LF gives the header, the single rule line still ending
    // in CR, and an empty tail after the last break, so 3 parts.
    const QList<QByteArray> lines = csv.mid(3).split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QString header = QString::fromUtf8(lines[0]);
    for (const char *name : {"[Enable]", "[StartByte]", "[NumByte]", "[FPort]", "[Mnemonic]"}) {
        EXPECT_TRUE(header.contains(QLatin1StringView(name))) << header.toStdString();
    }
    EXPECT_TRUE(header.contains(texts.text(tables.lora.downlink().column(LoRaWANRules::DownStartByte).headerText)));
    // Unset NumByte is written as an empty field, and the Mnemonic containing a comma is quoted.
    EXPECT_EQ(lines[1], "Y,10,,12,\"tank, level\"\r");
}

// The reader takes either separator, finds columns by "Title [Attribute]" or by bare attribute
// names in any case, and ignores unknown columns and extra empty trailing fields. It decodes
// unmarked input whose bytes are not UTF-8 so that they give the characters in the expected
// Mnemonic. Columns absent from the file keep the new-row values, which is why Enable is "Y" and
// Address empty.
TEST(RuleCsvTest, Import_SpreadsheetShapedFiles)
{
    using R = ModbusRequests::ReadColumn;
    const struct
    {
        const char *name;
        QByteArray csv;
        QStringList first; // Enable, Slave ID, Type, Mnemonic of the first request
        int count;
    } cases[] = {
        {"semicolons, quotes, reordered, no mark, LF",
         "Mnemonic [Mnemonic];Slave ID [Slave_ID];Type [Type];Enable [Enable]\n"
         "\"Pump; \"\"A\"\"\";3;Holding Register;N\n"
         "x;4;Coil Status;Y\n",
         {u"N"_s, u"3"_s, u"Holding Register"_s, u"Pump; \"A\""_s},
         2},
        {"bare attribute names in other case, CRLF, unknown column, trailing separators",
         "\xEF\xBB\xBF"
         "slave_id,Comment,TYPE,mnemonic\r\n5,ignored,Input Register,\"two\r\nlines\",,\r\n",
         {u"Y"_s, u"5"_s, u"Input Register"_s, u"two\r\nlines"_s},
         1},
        {"Windows-1252 without a mark, empty lines skipped",
         "Slave_ID;Mnemonic\r\n7;Temp\xB0"
         "C \x80\r\n;\r\n\r\n",
         {u"Y"_s, u"7"_s, u""_s, u"Temp°C €"_s},
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tables tables;
        RuleTable &table = tables.modbus.readTable();
        const rulecsv::CsvRead read = rulecsv::readCsv(c.csv, table, ModbusRequests::readAttributes());
        ASSERT_EQ(read.malformedLine, 0) << read.reason.toStdString();
        rulecsv::importCsv(table, read, false);
        EXPECT_EQ(table.ruleCount(), c.count);
        EXPECT_EQ((QStringList{table.field(0, R::ReadEnable), table.field(0, R::ReadSlaveID),
                               table.field(0, R::ReadType), table.field(0, R::ReadMnemonic)}),
                  c.first);
        EXPECT_EQ(table.field(0, R::ReadAddress), u""_s);
    }
}

TEST(RuleCsvTest, Import_MalformedLineIsNamed)
{
    const struct
    {
        const char *name;
        QByteArray csv;
        int line;
    } cases[] = {
        {"quote never closed", "Slave_ID,Mnemonic\n1,a\n2,\"open\n3,b\n", 3},
        {"text after the closing quote", "Slave_ID,Mnemonic\n1,\"a\"b\n", 2},
        {"quote inside an unquoted field", "Slave_ID,Mnemonic\n1,a\n2,5\" pipe\n", 3},
        {"too few fields, after a field with a line break", "Slave_ID,Mnemonic\n1,\"a\nb\nc\"\n2\n", 5},
        {"too many fields", "Slave_ID;Mnemonic\n1;a;b\n", 2},
        {"no known column", "Name,Comment\n1,a\n", 1},
        {"empty file", "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tables tables;
        const rulecsv::CsvRead read =
            rulecsv::readCsv(c.csv, tables.modbus.readTable(), ModbusRequests::readAttributes());
        EXPECT_EQ(read.malformedLine, c.line);
        EXPECT_FALSE(read.reason.isEmpty());
        EXPECT_TRUE(read.rows.isEmpty());
    }
}

TEST(RuleCsvTest, Import_BeyondCapacity_NamesTheLinesLeftOut)
{
    const auto records = [](int count) {
        QByteArray csv = "StartByte,NumByte\r\n";
        for (int i = 0; i < count; ++i) {
            csv += QByteArray::number(i) + ",2\r\n";
        }
        return csv;
    };
    const struct
    {
        const char *name;
        int before; // rules in the table before the import
        int records;
        bool append;
        int imported;
        QVector<int> notFitted;
    } cases[] = {
        {"append into a nearly full table", 220, 5, true, 3, {5, 6}},
        {"replace with more than fit", 220, 225, false, 223, {225, 226}},
        {"append into a full table", 223, 2, true, 0, {2, 3}},
        {"append that fits", 10, 4, true, 4, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tables tables(true); // variable FPort: 223 rules a table
        RuleTable &table = tables.lora.uplink();
        ASSERT_EQ(table.capacity(), LoRaWANRules::VariableCapacity);
        for (int r = 0; r < c.before; ++r) {
            table.setField(r, LoRaWANRules::UpStartByte, u"1000"_s);
        }
        // Texts after the end of the rules must not join them behind the imported ones.
        if (c.before + 2 < table.capacity()) {
            table.setField(c.before + 1, LoRaWANRules::UpStartByte, u"999"_s);
        }
        const rulecsv::CsvRead read = rulecsv::readCsv(records(c.records), table, LoRaWANRules::uplinkAttributes());
        ASSERT_EQ(read.malformedLine, 0);
        const rulecsv::Placement placement = rulecsv::importCsv(table, read, c.append);
        EXPECT_EQ(placement.imported, c.imported);
        EXPECT_EQ(placement.notFitted, c.notFitted);
        // Example: appending 5 to 220 gives min(223, 225) = 223 rules, and appending 4 to 10 gives
        // 14.
        const int expectedRules = std::min(table.capacity(), (c.append ? c.before : 0) + c.records);
        EXPECT_EQ(table.ruleCount(), expectedRules);
        if (c.append && c.imported > 0) {
            EXPECT_EQ(table.field(c.before - 1, LoRaWANRules::UpStartByte), u"1000"_s);
            EXPECT_EQ(table.field(c.before, LoRaWANRules::UpStartByte), u"0"_s);
        }
    }
}
