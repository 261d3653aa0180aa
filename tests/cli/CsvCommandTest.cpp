/*
 * Drives the export and import commands of ordalis-cli on a folder whose rule texts need CSV
 * quoting, and inspects the Modbus rules file through ModbusRequests after import.
 * writeAwkwardRules gives each test quoted, multi-line and non-ASCII mnemonics. kTables pairs each
 * table name with the file that holds it, so one loop covers all four tables. Import is checked
 * for appending, replacing, malformed lines, a failed save check and a full table; a refused
 * import must leave the rules file byte for byte as it was.
 */
#include "ConfigFolder.h"
#include "ToolRunner.h"

#include "rules/ModbusRequests.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

QString cli()
{
    // Path of the built ordalis-cli under distDir(), run as a child process by runTool.
    return QDir(distDir()).filePath(u"ordalis-cli"_s);
}

// A configuration with rules in all four tables whose texts need CSV quoting.
void writeAwkwardRules(const ConfigFolder &config)
{
    // LoRa_FPort is set to Fixed and LoRa_Payload_Size to 51 for every awkward configuration.
    config.writeParGen({{"LoRa_FPort", u"Fixed"_s}, {"LoRa_Payload_Size", u"51"_s}});
    // The first rule has spaces around StartByte, an empty OnCMD and a mnemonic with quotes, a
    // comma, a semicolon and a non-ASCII sign. The second rule has empty Time and FPort values and
    // a line break in its mnemonic.
    const std::vector<std::vector<Pair>> uplink = {
        {{"Enable", u"N"_s},
         {"StartByte", u" 7 "_s},
         {"NumByte", u"4"_s},
         {"OnChange", u"Y"_s},
         {"OnCMD", u""_s},
         {"OnTimer", u"N"_s},
         {"Time", u"900"_s},
         {"FPort", u"12"_s},
         {"Mnemonic", u"tank \"A\", level; °C"_s}},
        {{"Enable", u"Y"_s},
         {"StartByte", u"20"_s},
         {"NumByte", u"2"_s},
         {"OnChange", u"N"_s},
         {"OnCMD", u"Y"_s},
         {"OnTimer", u"N"_s},
         {"Time", u""_s},
         {"FPort", u""_s},
         {"Mnemonic", u"two\nlines"_s}},
    };
    const std::vector<std::vector<Pair>> downlink = {
        {{"Enable", u"Y"_s},
         {"StartByte", u"0"_s},
         {"NumByte", u"8"_s},
         {"FPort", u"3"_s},
         {"Mnemonic", u"Ventil, Öffnung"_s}},
    };
    config.writeLoRaRules(uplink, downlink);
    // Two read requests and one write request. The import tests expect Slave IDs 1 and 4 for the
    // two read rows, and the first row's mnemonic as the first mnemonic.
    config.writeModbusRules({readRow({{"Mnemonic", u"pump, \"main\""_s}}), readRow({{"Slave_ID", u"4"_s}})},
                            {writeRow({{"Mnemonic", u"東京, valve"_s}})});
}

// Ties a table name to the ConfigFolder accessor of the file that holds it. Uplink and downlink
// share the LoRa rules file, and read and write share the Modbus rules file.
struct Tables
{
    const char *table;
    QString (ConfigFolder::*file)() const;
};

const Tables kTables[] = {
    {"uplink", &ConfigFolder::loraRules},
    {"downlink", &ConfigFolder::loraRules},
    {"read", &ConfigFolder::modbusRules},
    {"write", &ConfigFolder::modbusRules},
};

} // namespace

TEST(CsvCommandTest, ExportThenImport_LeavesTheRulesFileByteForByte)
{
    for (const Tables &t : kTables) {
        SCOPED_TRACE(t.table);
        ConfigFolder config;
        writeAwkwardRules(config);
        // The file as the program writes it.
        const QString csv = QDir(config.dir()).filePath(u"table.csv"_s);
        const QString table = QString::fromLatin1(t.table);
        // A first export and import puts the file into the form the program itself writes. The
        // bytes saved after that are the baseline for the second round.
        ASSERT_EQ(runTool(cli(), {u"export"_s, config.dir(), u"--table"_s, table, u"--out"_s, csv}).exitCode, 0);
        ASSERT_EQ(runTool(cli(), {u"import"_s, config.dir(), u"--table"_s, table, csv}).exitCode, 0);
        const QByteArray saved = ConfigFolder::read((config.*t.file)());

        const ToolRun exported = runTool(cli(), {u"export"_s, config.dir(), u"--table"_s, table});
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        // Exporting to standard output must give the same text as exporting with --out.
        EXPECT_EQ(QString::fromUtf8(ConfigFolder::read(csv)), exported.out);
        const ToolRun imported = runTool(cli(), {u"import"_s, config.dir(), u"--table"_s, table, csv});
        EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
        // A second import of the same CSV must leave the rules file unchanged, byte for byte.
        EXPECT_EQ(ConfigFolder::read((config.*t.file)()), saved);
    }
}

TEST(CsvCommandTest, Import_Outcomes)
{
    using R = ModbusRequests::ReadColumn;
    const struct
    {
        const char *name;
        QByteArray csv;
        bool append;
        int exitCode;
        // An empty string is contained in every QString, so "" makes the standard-error check
        // below always pass.
        const char *err;           // part of standard error; "" for none expected
        QStringList slaveIds;      // the Slave IDs of the read requests afterwards
        const char *firstMnemonic; // of the first request afterwards
    } cases[] = {
        {"spreadsheet file: semicolons, quotes, reordered columns, appended",
         "Mnemonic [Mnemonic];Position [Position];Slave ID [Slave_ID];NPoint [NPoint];Type [Type];Address [Address];"
         "Poll Time [PollTime];Max Error [MaxError]\r\n"
         "\"flow; \"\"B\"\"\";40;9;1;Input Register;7;250;0\r\n",
         true,
         0,
         "",
         {u"1"_s, u"4"_s, u"9"_s},
         "pump, \"main\""},
        {"replacing",
         "Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,Mnemonic\n5,Coil Status,1,8,100,0,3,0,x\n",
         false,
         0,
         "",
         {u"5"_s},
         "x"},
        {"malformed line", "Slave_ID,Mnemonic\n5,a\n6,\"b\n", false, 1, "line 3", {u"1"_s, u"4"_s}, "pump, \"main\""},
        {"the save check fails",
         "Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position\n300,Coil Status,1,8,100,0,3\n",
         true,
         1,
         "nothing written",
         {u"1"_s, u"4"_s},
         "pump, \"main\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigFolder config;
        writeAwkwardRules(config);
        const QByteArray before = ConfigFolder::read(config.modbusRules());
        const QString csv = QDir(config.dir()).filePath(u"in.csv"_s);
        config.write(csv, c.csv);
        QStringList args{u"import"_s, config.dir(), u"--table"_s, u"read"_s, csv};
        if (c.append) {
            args.append(u"--append"_s);
        }
        const ToolRun run = runTool(cli(), args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
        if (c.exitCode != 0) {
            // A refused import must leave the file exactly as it was before the run.
            EXPECT_EQ(ConfigFolder::read(config.modbusRules()), before);
        }
        ModbusRequests requests;
        requests.open();
        (void)requests.load(config.modbusRules());
        QStringList ids;
        for (int r = 0; r < requests.readTable().ruleCount(); ++r) {
            ids.append(requests.readTable().field(r, R::ReadSlaveID));
        }
        EXPECT_EQ(ids, c.slaveIds);
        // Row 0 is read even when the table may be empty. Every case here leaves at least one
        // request in the table.
        EXPECT_EQ(requests.readTable().field(0, R::ReadMnemonic), QString::fromUtf8(c.firstMnemonic));
    }
}

TEST(CsvCommandTest, Import_BeyondCapacity_NamesTheLinesAndKeepsTheRest)
{
    ConfigFolder config;
    writeAwkwardRules(config);
    QByteArray csv = "Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position\n";
    for (int i = 0; i < ModbusRequests::Capacity; ++i) {
        csv += "7,Holding Register,0,1,1000,0,0\n";
    }
    const QString path = QDir(config.dir()).filePath(u"many.csv"_s);
    config.write(path, csv);
    // Two requests are in the table already: the last two records find no room.
    const ToolRun run = runTool(cli(), {u"import"_s, config.dir(), u"--table"_s, u"read"_s, path, u"--append"_s});
    // Dropping the lines that do not fit is not an error: the import exits 0 and fills the table
    // to Capacity.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"lines 512, 513 are not imported"_s)) << run.err.toStdString();
    ModbusRequests requests;
    requests.open();
    (void)requests.load(config.modbusRules());
    EXPECT_EQ(requests.readTable().ruleCount(), ModbusRequests::Capacity);
}

TEST(CsvCommandTest, WrongCommandLines_AreUsageErrors)
{
    ConfigFolder config;
    // The cases are export without --table, a table name that does not exist, and import without a
    // CSV file. Each is a usage error with exit 2.
    const QStringList cases[] = {
        {u"export"_s, config.dir()},
        {u"export"_s, config.dir(), u"--table"_s, u"sideways"_s},
        {u"import"_s, config.dir(), u"--table"_s, u"read"_s},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        EXPECT_EQ(runTool(cli(), args).exitCode, 2);
    }
}
