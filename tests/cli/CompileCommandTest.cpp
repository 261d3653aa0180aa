#include "ConfigFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

QString cliPath()
{
    const QString dist = QProcessEnvironment::systemEnvironment().value(u"ORDALIS_DIST_DIR"_s);
    return QDir(dist).filePath(u"ordalis-cli"_s);
}

CliRun runCli(const QStringList &args)
{
    QProcess process;
    process.start(cliPath(), args);
    CliRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "ordalis-cli did not run: " << cliPath().toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

const QString kAppKey = u"2B7E151628AED2A6ABF7158809CF4F3C"_s;

void writeConfiguration(const ConfigFolder &config)
{
    config.writeParGen({{"LoRa_Activation_Method", u"Over-the-Air Activation [OTAA]"_s},
                        {"LoRa_Application_Key", kAppKey},
                        {"LoRa_JoinEUI", u"70B3D57ED0000001"_s},
                        {"Eth_Conn_Device_Name", u"conv-7"_s}});
    config.writeLoRaRules({{{"Enable", u"Y"_s}, {"StartByte", u"4"_s}, {"NumByte", u"8"_s}, {"OnTimer", u"Y"_s}},
                           {{"Enable", u"Y"_s}, {"StartByte", u"12"_s}, {"NumByte", u"2"_s}}},
                          {{{"Enable", u"Y"_s}, {"StartByte", u"0"_s}, {"NumByte", u"2"_s}}});
    config.writeModbusRules({readRow({{"Type", u"Coil Status"_s}, {"NPoint", u"10"_s}})},
                            {writeRow({{"NPoint", u"1"_s}}), writeRow({{"Type", u"Coil Status"_s}})});
}

} // namespace

class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFile::exists(cliPath())) {
            FAIL() << "ordalis-cli not found at " << cliPath().toStdString() << " (ORDALIS_DIST_DIR)";
        }
    }
};

TEST_F(Cli, Compile_WritesImagesAndSummary)
{
    ConfigFolder config;
    writeConfiguration(config);
    const CliRun run = runCli({u"compile"_s, config.dir()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count(u'\n'), 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(u"2 uplink rules, 1 downlink rules, 3 Modbus requests"_s)) << run.out.toStdString();
    const CompiledBanks expected = config.compile();
    EXPECT_EQ(ConfigFolder::read(config.bank(1)), expected.bank1);
    EXPECT_EQ(ConfigFolder::read(config.bank(2)), expected.bank2);
}

TEST_F(Cli, CompileErrors_ExitOneAndFilesUntouched)
{
    struct Row
    {
        const char *title;
        QByteArray requests;
        const char16_t *named;
    };
    const Row rows[] = {
        {"malformed XML", "<EtherNetIP_to_Modbus><Modbus_Read>", u"ModbusM_SetAccess.xml"},
        {"strict attribute",
         "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write><row Enable=\"Y\" Slave_ID=\"x\"/>"
         "</Modbus_Write></EtherNetIP_to_Modbus>",
         u"Slave_ID"},
    };
    for (const Row &row : rows) {
        ConfigFolder config;
        writeConfiguration(config);
        QDir(config.dir()).mkpath(u"bin"_s);
        config.write(config.bank(1), "earlier image 1");
        config.write(config.bank(2), "earlier image 2");
        config.write(config.modbusRules(), row.requests);
        const CliRun run = runCli({u"compile"_s, config.dir()});
        EXPECT_EQ(run.exitCode, 1) << row.title;
        EXPECT_TRUE(run.err.contains(QString::fromUtf16(row.named))) << row.title << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << row.title;
        EXPECT_EQ(ConfigFolder::read(config.bank(1)), "earlier image 1") << row.title;
        EXPECT_EQ(ConfigFolder::read(config.bank(2)), "earlier image 2") << row.title;
    }
}

TEST_F(Cli, CompileMissingFolder_ExitOne)
{
    ConfigFolder config;
    const CliRun run = runCli({u"compile"_s, QDir(config.dir()).filePath(u"none"_s)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_FALSE(QDir(config.dir()).exists(u"none"_s));
}

TEST_F(Cli, DumpParameterBank_VerifiesChecksum)
{
    ConfigFolder config;
    writeConfiguration(config);
    ASSERT_EQ(runCli({u"compile"_s, config.dir()}).exitCode, 0);
    CliRun run = runCli({u"dump"_s, config.bank(1)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QString &line : {u"checksum_valid: yes"_s, u"ip_address: 192.168.0.10"_s, u"host_name: conv-7"_s,
                                u"request_count: 3"_s, u"line=0 baud_rate=115200"_s}) {
        EXPECT_TRUE(run.out.contains(line)) << line.toStdString() << "\n" << run.out.toStdString();
    }

    QByteArray damaged = ConfigFolder::read(config.bank(1));
    damaged[0x100] = 1;
    config.write(config.bank(1), damaged);
    run = runCli({u"dump"_s, config.bank(1), u"--json"_s});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(u"checksum"_s)) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(json.value(u"checksum_valid"_s), QJsonValue(false));
}

TEST_F(Cli, DumpRuleBank_HidesKeysUnlessAsked)
{
    ConfigFolder config;
    writeConfiguration(config);
    ASSERT_EQ(runCli({u"compile"_s, config.dir()}).exitCode, 0);

    const CliRun hidden = runCli({u"dump"_s, config.bank(2)});
    EXPECT_EQ(hidden.exitCode, 0) << hidden.err.toStdString();
    EXPECT_FALSE(hidden.out.contains(kAppKey, Qt::CaseInsensitive));
    EXPECT_TRUE(hidden.out.contains(u"application_key: hidden"_s)) << hidden.out.toStdString();
    EXPECT_TRUE(hidden.out.contains(u"network_session_key: not set"_s)) << hidden.out.toStdString();
    EXPECT_TRUE(hidden.out.contains(u"join_eui: 70B3D57ED0000001"_s)) << hidden.out.toStdString();

    const CliRun json = runCli({u"dump"_s, config.bank(2), u"--json"_s});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_FALSE(json.out.contains(kAppKey, Qt::CaseInsensitive));
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(root.value(u"lorawan"_s).toObject().value(u"activation"_s).toString(), u"OTAA"_s);
    EXPECT_EQ(root.value(u"uplink"_s).toArray().size(), 2);
    EXPECT_EQ(root.value(u"downlink"_s).toArray().size(), 1);
    const QJsonArray requests = root.value(u"modbus_requests"_s).toArray();
    ASSERT_EQ(requests.size(), 3);
    const int codes[] = {1, 6, 15};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].toObject().value(u"function_code"_s).toInt(), codes[i]) << i;
    }
    EXPECT_EQ(requests[0].toObject().value(u"response_length"_s).toInt(), 2);

    const CliRun shown = runCli({u"dump"_s, config.bank(2), u"--show-keys"_s});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_TRUE(shown.out.contains(u"application_key: "_s + kAppKey)) << shown.out.toStdString();
}

TEST_F(Cli, DumpRejectsOtherFiles)
{
    ConfigFolder config;
    config.write(QDir(config.dir()).filePath(u"short.bin"_s), QByteArray(100, '\0'));
    const CliRun wrongSize = runCli({u"dump"_s, QDir(config.dir()).filePath(u"short.bin"_s)});
    EXPECT_EQ(wrongSize.exitCode, 1);
    EXPECT_TRUE(wrongSize.err.contains(u"100 bytes"_s)) << wrongSize.err.toStdString();
    const CliRun missing = runCli({u"dump"_s, QDir(config.dir()).filePath(u"none.bin"_s)});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(runCli({u"dump"_s}).exitCode, 2);
}
