/*
 * Checks the map command of the command-line tool, which lays the uplink rules of
 * LoRaWAN_SetAccess.xml over the Modbus read rows of ModbusM_SetAccess.xml byte by byte. The
 * command reports conflicts, bytes sent that no read fills, and bytes filled that no uplink sends.
 * MapFolder writes both files into a temporary folder from row fragments. The parameterized cases
 * compare the plain report and the exit code, while separate tests read the JSON and SVG forms and
 * the error exits. Every test skips when distDir() is empty, since the tool is run from there.
 */
#include "ToolRunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ordalis::test;

namespace {

// The tool runs in place from distDir() with no copy; only the configuration folder is temporary.
QString cliProgram()
{
#ifdef Q_OS_WIN
    return QDir(distDir()).filePath(u"ordalis-cli.exe"_s);
#else
    return QDir(distDir()).filePath(u"ordalis-cli"_s);
#endif
}

// A configuration folder holding the two rule files with the given rows.
struct MapFolder
{
    QTemporaryDir dir;

    // Fragments go inside each file's root element as given, so a fragment that leaves a tag open
    // makes the file unparsable, which the last test relies on.
    MapFolder(const QString &loraRows, const QString &modbusRows)
    {
        write(u"LoRaWAN_SetAccess.xml"_s, u"<LoRaWAN_Set_Access>"_s + loraRows + u"</LoRaWAN_Set_Access>"_s);
        write(u"ModbusM_SetAccess.xml"_s, u"<EtherNetIP_to_Modbus>"_s + modbusRows + u"</EtherNetIP_to_Modbus>"_s);
    }

    void write(const QString &name, const QString &text)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
};

const QString NoLoRa = u"<LoRaWAN_Uplink/><LoRaWAN_Downlink/>"_s;
// One enabled uplink row from StartByte 0 with NumByte 8 sends bytes 0 to 7.
const QString UplinkBytes0To7 =
    u"<LoRaWAN_Uplink><row Enable=\"Y\" StartByte=\"0\" NumByte=\"8\"/></LoRaWAN_Uplink><LoRaWAN_Downlink/>"_s;
// Per the expected report, row 1 (two holding registers at position 0) fills bytes 0 to 3 and row
// 2 (four coils at position 3, bit 0) stores into byte 3. The rows therefore meet only at byte 3,
// and uplink bytes 4 to 7 are left unfed.
const QString TwoReadsOverlapping =
    u"<Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" NPoint=\"2\" Position=\"0\"/>"
    "<row Enable=\"Y\" Slave_ID=\"2\" Type=\"Coil Status\" NPoint=\"4\" Position=\"3\" Bit=\"0\"/></Modbus_Read>"
    "<Modbus_Write/>"_s;
// Two holding registers give four bytes per row, so row 1 covers bytes 0 to 3 and row 2, at
// position 4, covers bytes 4 to 7, with no overlap.
const QString ReadsSideBySide =
    u"<Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" NPoint=\"2\" Position=\"0\"/>"
    "<row Enable=\"Y\" Slave_ID=\"2\" Type=\"Holding Register\" NPoint=\"2\" Position=\"4\"/></Modbus_Read>"
    "<Modbus_Write/>"_s;

// One table row: the test-name suffix, both rule fragments, and the exit code and exact standard
// output expected.
struct CliCase
{
    const char *name;
    QString lora;
    QString modbus;
    int exitCode;
    QString out;
};

class MapCommandCases : public testing::TestWithParam<CliCase>
{
};

// A conflict gives exit code 1, while Unused findings alone, as in FindingsWithoutConflict, still
// give 0.
TEST_P(MapCommandCases, PrintsOneLinePerFindingAndFailsOnConflicts)
{
    if (distDir().isEmpty()) {
        GTEST_SKIP() << "ORDALIS_DIST_DIR is not set";
    }
    const CliCase &c = GetParam();
    MapFolder folder(c.lora, c.modbus);
    const ToolRun run = runTool(cliProgram(), {u"map"_s, folder.dir.path()});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), c.out.toStdString());
}

// The case name becomes the test-name suffix, so each name must be unique and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Folders, MapCommandCases,
    testing::Values(
        CliCase{"Conflict", UplinkBytes0To7, TwoReadsOverlapping, 1,
                u"Conflict: [Modbus Read] row 1 and [Modbus Read] row 2 store into byte 3\n"
                "Not fed: [LoraWAN Uplink] row 1 sends byte 4-7 that no read request fills\n"_s},
        CliCase{"FindingsWithoutConflict", NoLoRa, ReadsSideBySide, 0,
                u"Unused: [Modbus Read] row 1 fills byte 0-3 that no uplink rule sends\n"
                "Unused: [Modbus Read] row 2 fills byte 4-7 that no uplink rule sends\n"_s},
        CliCase{"NothingToSay", UplinkBytes0To7, ReadsSideBySide, 0,
                u"No findings: every byte sent is filled and no two read requests overlap\n"_s}),
    [](const testing::TestParamInfo<CliCase> &info) { return std::string(info.param.name); });

TEST(MapCommandTest, JsonGivesEveryByteWithItsRowsAndTheFindings)
{
    if (distDir().isEmpty()) {
        GTEST_SKIP() << "ORDALIS_DIST_DIR is not set";
    }
    MapFolder folder(UplinkBytes0To7, TwoReadsOverlapping);
    const ToolRun run = runTool(cliProgram(), {u"map"_s, folder.dir.path(), u"--json"_s});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const QJsonArray input = root.value(u"input"_s).toArray();
    // Each of the input and output arrays holds 1500 entries, and the entry at index n carries
    // byte n, as byte 3 shows below.
    ASSERT_EQ(input.size(), 1500);
    EXPECT_EQ(root.value(u"output"_s).toArray().size(), 1500);
    const QJsonObject byte3 = input[3].toObject();
    EXPECT_EQ(byte3.value(u"byte"_s).toInt(), 3);
    EXPECT_EQ(byte3.value(u"state"_s).toString(), u"conflict"_s);
    EXPECT_EQ(byte3.value(u"fill"_s).toArray(),
              (QJsonArray{u"[Modbus Read] row 1"_s, u"[Modbus Read] row 2"_s}));
    EXPECT_EQ(byte3.value(u"send"_s).toArray(), QJsonArray{u"[LoraWAN Uplink] row 1"_s});
    // Byte 8 lies past the uplink row and both read rows, so its state is empty.
    EXPECT_EQ(input[8].toObject().value(u"state"_s).toString(), u"empty"_s);
    const QJsonArray findings = root.value(u"findings"_s).toArray();
    // Findings keep the text report's order, conflict first, so the not-fed range 4 to 7 is at
    // index 1.
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings[1].toObject().value(u"kind"_s).toString(), u"not fed"_s);
    EXPECT_EQ(findings[1].toObject().value(u"firstByte"_s).toInt(), 4);
    EXPECT_EQ(findings[1].toObject().value(u"lastByte"_s).toInt(), 7);
}

TEST(MapCommandTest, SvgWritesThePicture)
{
    if (distDir().isEmpty()) {
        GTEST_SKIP() << "ORDALIS_DIST_DIR is not set";
    }
    MapFolder folder(UplinkBytes0To7, TwoReadsOverlapping);
    const QString svg = folder.dir.filePath(u"map.svg"_s);
    // With --svg the picture goes to the file and nothing goes to standard output, yet the exit
    // code still reports the conflict.
    const ToolRun run = runTool(cliProgram(), {u"map"_s, folder.dir.path(), u"--svg"_s, svg});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(u"<svg "_s));
    EXPECT_TRUE(text.trimmed().endsWith(u"</svg>"_s));
    // Bytes 0 to 2 used, byte 3 in conflict, bytes 4 to 7 not fed: one run of each colour.
    EXPECT_TRUE(text.contains(u"<rect x=\"20\" y=\"40\" width=\"36\" height=\"12\" fill=\"#5CB85C\"/>"_s));
    // Each byte is 12 units wide starting at x 20, so bytes 0 to 2 give width 36 and byte 3 starts
    // at 20 + 36 = 56 with width 12; the finding's text is written into the picture as well.
    EXPECT_TRUE(text.contains(u"<rect x=\"56\" y=\"40\" width=\"12\" height=\"12\" fill=\"#D9303A\"/>"_s));
    EXPECT_TRUE(text.contains(u"Conflict: [Modbus Read] row 1 and [Modbus Read] row 2 store into byte 3"_s));
}

TEST(MapCommandTest, RefusesAMissingFolderAndABrokenFile)
{
    if (distDir().isEmpty()) {
        GTEST_SKIP() << "ORDALIS_DIST_DIR is not set";
    }
    QTemporaryDir dir;
    // A folder that does not exist gives exit code 2, distinct from the 1 that an unparsable file
    // gives below.
    EXPECT_EQ(runTool(cliProgram(), {u"map"_s, dir.filePath(u"none"_s)}).exitCode, 2);
    MapFolder folder(u"<LoRaWAN_Uplink>"_s, ReadsSideBySide);
    const ToolRun run = runTool(cliProgram(), {u"map"_s, folder.dir.path()});
    // The unclosed LoRaWAN_Uplink tag makes the rules file fail to parse, and the error output
    // names that file.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(u"LoRaWAN_SetAccess.xml"_s)) << run.err.toStdString();
}

} // namespace
