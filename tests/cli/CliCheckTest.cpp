#include "comm_settings/CommParams.h"
#include "TestWorkspace.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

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
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_EQ(lines[0], u"ParGen.xml: Error LoRa!! LNCHECK must be between 5 and 60 minutes"_s);
    EXPECT_TRUE(lines[1].startsWith(u"LoRaWAN_SetAccess.xml: Error row 1"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(u"228"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u"ModbusM_SetAccess.xml: The file "_s)) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(u"not valid XML"_s)) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(u"LoRaWAN_SetAccess.xml: "_s)) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(u"uplink rule 0, NumByte \"229\", payload size 230"_s)) << lines[3].toStdString();
}
