#include "comm_settings/CommParams.h"
#include "base/Texts.h"
#include "TestWorkspace.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// The built-in English text of entry `number`.
QString englishText(int number)
{
    static const Texts texts;
    return texts.text(number);
}

struct CliRun
{
    int exitCode = -1;
    QString out;
};

CliRun runCheck(const QString &dir)
{
    QProcess process;
    process.start(QDir(qEnvironmentVariable("ORDALIS_DIST_DIR")).filePath(u"ordalis-cli"_s), {u"check"_s, dir});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

QByteArray uplinkRules(const QByteArray &rows)
{
    return "<LoRaWAN_Set_Access><LoRaWAN_Uplink>" + rows +
           "</LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access><!--SW_VERSION = 1.002-->";
}

} // namespace

TEST(CliCheck, EmptyConfigurationPasses)
{
    test::TestWorkspace ws;
    const QString dir = ws.openProject(u"Plant A"_s);
    const CliRun run = runCheck(dir);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.out, u"All checks passed\n"_s);
}

TEST(CliCheck, EachFailureIsPrintedWithItsFile)
{
    test::TestWorkspace ws;
    const QString dir = ws.openProject(u"Plant B"_s);
    Communication_Parameters values;
    values.LoRa_LNCHECK = u"61"_s;
    saveParGen(values, QDir(dir).filePath(u"ParGen.xml"_s)); // payload size 230 for AS923 data rate 6
    ws.writeFile(QDir(dir).filePath(u"LoRaWAN_SetAccess.xml"_s),
                 uplinkRules(R"(<row Enable="Y" StartByte="0" NumByte="229" OnChange="N" OnCMD="N" OnTimer="N" )"
                             R"(Time="" FPort="" Mnemonic=""/>)"));
    ws.writeFile(QDir(dir).filePath(u"ModbusM_SetAccess.xml"_s), "<Modbus_Set_Access><Modbus_Read>");

    const CliRun run = runCheck(dir);
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // The payload check finds the same fault in the same row as the rules check: said once.
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[0], u"ParGen.xml: Error LoRa!! LNCHECK must be between 5 and 60 minutes"_s);
    EXPECT_TRUE(lines[1].startsWith(u"LoRaWAN_SetAccess.xml: Error row 1"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(u"228"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u"ModbusM_SetAccess.xml: The file "_s)) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(u"not valid XML"_s)) << lines[2].toStdString();
}

namespace {

QByteArray loraRow(const char *enable, const char *numByte)
{
    return QByteArray(R"(<row Enable=")") + enable + R"(" StartByte="0" NumByte=")" + numByte +
           R"(" OnChange="Y" OnCMD="N" OnTimer="N" Time="" FPort="" Mnemonic=""/>)";
}

QByteArray modbusFile(const QByteArray &readRows)
{
    return "<EtherNetIP_to_Modbus><Modbus_Read>" + readRows +
           "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus><!--SW_VERSION = 1.002-->";
}

QByteArray modbusRow(const char *slave, const char *npoint, const char *bit = "")
{
    return QByteArray(R"(<row Enable="Y" Slave_ID=")") + slave + R"(" Type="Holding Register" Address="0" NPoint=")" +
           npoint + R"(" PollTime="100" MaxError="0" Position="0" Bit=")" + bit +
           R"(" Swap="N" SwapWord="N" Index_Topic="" Mnemonic=""/>)";
}

} // namespace

// A ParGen.xml that cannot be read is said once, under its own name; the checks that take their
// limits from it are left out, while the other files are still read and checked.
TEST(CliCheck, BrokenParGenIsReportedOnce)
{
    test::TestWorkspace ws;
    const QString dir = ws.openProject(u"Plant C"_s);
    ws.writeFile(QDir(dir).filePath(u"ParGen.xml"_s), "<Par_Gen><LoRa_Payload_Size>51</LoRa");
    ws.writeFile(QDir(dir).filePath(u"LoRaWAN_SetAccess.xml"_s), uplinkRules(loraRow("Y", "49")));

    CliRun run = runCheck(dir);
    EXPECT_EQ(run.exitCode, 1);
    QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"ParGen.xml: The file "_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u"not valid XML"_s)) << lines[0].toStdString();

    // The rules file's own fault is still found, under its own name.
    ws.writeFile(QDir(dir).filePath(u"LoRaWAN_SetAccess.xml"_s),
                 "<LoRaWAN_Set_Access><LoRaWAN_Downlink/></LoRaWAN_Set_Access>");
    ws.writeFile(QDir(dir).filePath(u"ModbusM_SetAccess.xml"_s), modbusFile(modbusRow("0", "1")));
    run = runCheck(dir);
    EXPECT_EQ(run.exitCode, 1);
    lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"ParGen.xml: The file "_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(u"LoRaWAN_SetAccess.xml: The file "_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(u"LoRaWAN_Uplink"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u"ModbusM_SetAccess.xml: Error row 1"_s)) << lines[2].toStdString();
}

// What the compilation refuses, check reports as its last check, under the file concerned, even
// when every check of the windows passes; rows are named as the grids number them.
struct RefusalCase
{
    const char *name;
    std::function<void(Communication_Parameters &)> parGen; // changes to the defaults
    QByteArray loraRules;                                   // empty: no file
    QByteArray modbusRules;                                 // empty: no file
    QString line;                                           // the one line expected, from its start
    QString contains;                                       // and a part of it
};

class CliCheckRefusals : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(CliCheckRefusals, ReportedUnderTheFileConcerned)
{
    const RefusalCase &c = GetParam();
    test::TestWorkspace ws;
    const QString dir = ws.openProject(u"Plant D"_s);
    Communication_Parameters values;
    if (c.parGen) {
        c.parGen(values);
    }
    saveParGen(values, QDir(dir).filePath(u"ParGen.xml"_s));
    if (!c.loraRules.isEmpty()) {
        ws.writeFile(QDir(dir).filePath(u"LoRaWAN_SetAccess.xml"_s), c.loraRules);
    }
    if (!c.modbusRules.isEmpty()) {
        ws.writeFile(QDir(dir).filePath(u"ModbusM_SetAccess.xml"_s), c.modbusRules);
    }
    const CliRun run = runCheck(dir);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(c.line)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(c.contains)) << lines[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliCheckRefusals,
    ::testing::Values(RefusalCase{"JoinEuiLongerThanItsField",
                                  [](Communication_Parameters &v) { v.LoRa_JoinEUI = u"00112233445566778"_s; },
                                  {},
                                  {},
                                  u"ParGen.xml: The file "_s,
                                  u"LoRa_JoinEUI holds 17 characters, more than the 16"_s},
                      RefusalCase{"SessionKeyLongerThanItsField",
                                  [](Communication_Parameters &v) { v.LoRa_Network_Session_Key = QString(33, u'A'); },
                                  {},
                                  {},
                                  u"ParGen.xml: The file "_s,
                                  u"LoRa_Network_Session_Key holds 33 characters"_s},
                      // The window's table ends at the first blank Slave ID; the compilation reads every row.
                      RefusalCase{"RequestAfterABlankSlaveId",
                                  {},
                                  {},
                                  modbusFile(modbusRow("1", "1") + R"(<row Enable="N" Slave_ID=""/>)" +
                                             "<!--hand-edited-->" + modbusRow("1", "many")),
                                  u"ModbusM_SetAccess.xml: The file "_s,
                                  u"row 3 of Modbus_Read has the attribute NPoint=\"many\""_s},
                      // A "y" rule is checked as the image counts it, and named by its grid row once.
                      RefusalCase{"PayloadOfASmallYRule",
                                  {},
                                  uplinkRules(loraRow("Y", "10") + "<!--note-->" + loraRow("y", "229")),
                                  {},
                                  u"LoRaWAN_SetAccess.xml: Error row 2!! "_s,
                                  u"Number Byte must be between 0 and 228"_s}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

// Payload sizes at the ends of the number range: the payload check fails instead of wrapping round.
TEST(CliCheck, PayloadSizeAtTheEndOfTheRangeFails)
{
    test::TestWorkspace ws;
    const QString dir = ws.openProject(u"Plant E"_s);
    ws.writeFile(QDir(dir).filePath(u"ParGen.xml"_s),
                 "<Par_Gen><LoRa_Payload_Size>-9223372036854775808</LoRa_Payload_Size></Par_Gen>");
    ws.writeFile(QDir(dir).filePath(u"LoRaWAN_SetAccess.xml"_s), uplinkRules(loraRow("y", "0")));
    const CliRun run = runCheck(dir);
    EXPECT_EQ(run.exitCode, 1);
    // The save check counts the "y" row as the image does, and names the limit it read: none.
    EXPECT_TRUE(run.out.contains(u"LoRaWAN_SetAccess.xml: Error row 1!! [LoraWAN Uplink] Number Byte must be between 0 and -2"_s))
        << run.out.toStdString();
}

// A status request whose start bit ends the 64-bit range needs more room than any data area.
TEST(CliCheck, StartBitAtTheEndOfTheRangeFails)
{
    test::TestWorkspace ws;
    const QString dir = ws.openProject(u"Plant F"_s);
    ws.writeFile(QDir(dir).filePath(u"ModbusM_SetAccess.xml"_s),
                 "<EtherNetIP_to_Modbus><Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\" Type=\"Coil Status\" "
                 "Address=\"0\" NPoint=\"8\" PollTime=\"100\" MaxError=\"0\" Position=\"0\" "
                 "Bit=\"9223372036854775807\" Swap=\"N\" SwapWord=\"N\" Index_Topic=\"\" Mnemonic=\"\"/>"
                 "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>");
    const CliRun run = runCheck(dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, u"ModbusM_SetAccess.xml: "_s + englishText(3068) + u"1"_s + englishText(3077) + u'\n') << run.out.toStdString();
}
