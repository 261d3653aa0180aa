/*
 * Drives the update command of a copied command-line tool through its refusals and failures and
 * through a full run against 127.0.0.1. CliFolder copies the tool and, unless told not to, the
 * updater into a temporary folder, lays out MASTER and the Plant configuration beside them, and
 * runs update with the given arguments. The exit codes and the files left behind show the order of
 * the steps. Argument errors exit 2 before any image or job exists, an oversized payload exits 3
 * before compiling, a broken rules file exits 4, and a missing updater exits 7 after the job file
 * is written.
 */
#include "EchoFakes.h"
#include "ToolRunner.h"
#include "update/UpdaterJob.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ordalis::test;

namespace {

#ifdef Q_OS_WIN
const QString CliName = u"ordalis-cli.exe"_s;
#else
const QString CliName = u"ordalis-cli"_s;
#endif

// A copy of the command-line tool in a folder of its own, with a configuration beside it; the job
// file and the updater belong next to the tool.
class CliFolder
{
public:
    // available is false if either copy fails, and every test then skips; the files below are
    // written either way.
    explicit CliFolder(bool withUpdater = true)
    {
        available = copyProgram(CliName, dir.path()) &&
                    (!withUpdater || copyProgram(ordalis::updaterProgramName(), dir.path()));
        QDir(dir.path()).mkpath(u"MASTER"_s);
        QDir(dir.path()).mkpath(u"Plant/bin"_s);
        write(u"MASTER/Sim52Q07.sim"_s, QByteArray(512, 'F'));
        // A payload size of 51 with the uplink row's NumByte 49 passes the payload check, as the
        // full run shows; PayloadCheckStopsBeforeCompiling raises NumByte to 50 to make it fail.
        write(u"Plant/ParGen.xml"_s, "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
        write(u"Plant/LoRaWAN_SetAccess.xml"_s,
              R"(<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable="Y" StartByte="0" NumByte="49"/></LoRaWAN_Uplink>)"
              R"(<LoRaWAN_Downlink/></LoRaWAN_Set_Access>)");
        write(u"Plant/ModbusM_SetAccess.xml"_s,
              "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus>");
    }

    // Names are relative to the temporary folder, not the project, so configuration files carry
    // their Plant/ prefix.
    void write(const QString &name, const QByteArray &content) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The tool runs from its copy in the temporary folder, with update put ahead of the arguments.
    [[nodiscard]] ToolRun update(const QStringList &arguments) const
    {
        return runTool(dir.filePath(CliName), QStringList{u"update"_s} + arguments);
    }

    [[nodiscard]] QString project() const { return dir.filePath(u"Plant"_s); }
    [[nodiscard]] bool exists(const QString &name) const { return QFileInfo::exists(dir.filePath(name)); }

    QTemporaryDir dir;
    bool available = false;
};

struct UsageCase
{
    const char *name;
    QStringList arguments; // "DIR" stands for the configuration folder
    // Text that the standard error output must contain.
    const char *complaint;
};

class UpdateCommandUsage : public ::testing::TestWithParam<UsageCase>
{
};

// Each refusal exits 2 and leaves neither bank1.bin nor Divorovu_Rozara.xml behind, so the
// arguments are checked before anything is compiled or written.
TEST_P(UpdateCommandUsage, RefusesBeforeAnyStep)
{
    const UsageCase &c = GetParam();
    CliFolder folder;
    if (!folder.available) {
        GTEST_SKIP() << "the programs are not in ORDALIS_DIST_DIR";
    }
    QStringList arguments = c.arguments;
    // Every DIR in the arguments becomes the project path, so DIR/none names a folder inside Plant
    // that is never created.
    arguments.replaceInStrings(u"DIR"_s, folder.project());
    const ToolRun run = folder.update(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QLatin1StringView(c.complaint))) << run.err.toStdString();
    EXPECT_FALSE(folder.exists(u"Plant/bin/bank1.bin"_s));
    EXPECT_FALSE(folder.exists(u"Divorovu_Rozara.xml"_s));
}

// The address check refuses letters and the three-part 127.0.1 as well as host names. --option
// refuses 3, and an unrecognised flag is named in the error.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateCommandUsage,
    ::testing::Values(UsageCase{"NoArguments", {}, "no configuration folder"},
                      UsageCase{"NoAddress", {u"DIR"_s}, "no device address"},
                      UsageCase{"AddressWithoutValue", {u"DIR"_s, u"--ip"_s}, "--ip needs a value"},
                      // A name is refused, never looked up.
                      UsageCase{"HostName", {u"DIR"_s, u"--ip"_s, u"converter.example"_s}, "is not a device address"},
                      UsageCase{"Letters", {u"DIR"_s, u"--ip"_s, u"a.b.c.d"_s}, "is not a device address"},
                      UsageCase{"ThreeParts", {u"DIR"_s, u"--ip"_s, u"127.0.1"_s}, "is not a device address"},
                      UsageCase{"OptionThree",
                                {u"DIR"_s, u"--ip"_s, u"127.0.0.1"_s, u"--option"_s, u"3"_s},
                                "--option must be 0, 1 or 2"},
                      UsageCase{"UnknownFlag", {u"DIR"_s, u"--ip"_s, u"127.0.0.1"_s, u"--fast"_s}, "unknown option '--fast'"},
                      UsageCase{"MissingFolder", {u"DIR/none"_s, u"--ip"_s, u"127.0.0.1"_s}, "does not exist"}),
    [](const ::testing::TestParamInfo<UsageCase> &info) { return std::string(info.param.name); });

TEST(UpdateCommand, PayloadCheckStopsBeforeCompiling)
{
    CliFolder folder;
    if (!folder.available) {
        GTEST_SKIP() << "the programs are not in ORDALIS_DIST_DIR";
    }
    folder.write(u"Plant/LoRaWAN_SetAccess.xml"_s,
                 R"(<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable="Y" StartByte="0" NumByte="50"/></LoRaWAN_Uplink>)"
                 R"(<LoRaWAN_Downlink/></LoRaWAN_Set_Access>)");
    const ToolRun run = folder.update({folder.project(), u"--ip"_s, u"127.0.0.1"_s});
    // Two messages are expected: the general one and one giving the offending NumByte with the
    // payload size. NumByte 50 fails against a size of 51, where CliFolder's 49 passes.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains(u"Num. Byte not conformed with Max Payload Size"_s)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"NumByte '50', payload size 51"_s)) << run.err.toStdString();
    // Neither an image nor a job is left, so the payload check runs before compiling.
    EXPECT_FALSE(folder.exists(u"Plant/bin/bank1.bin"_s));
    EXPECT_FALSE(folder.exists(u"Divorovu_Rozara.xml"_s));
}

TEST(UpdateCommand, BrokenRulesFileStopsWithItsError)
{
    CliFolder folder;
    if (!folder.available) {
        GTEST_SKIP() << "the programs are not in ORDALIS_DIST_DIR";
    }
    // The file breaks off inside an element and cannot be parsed. Exit code 4 is also what the
    // full-disk test gets when the images cannot be written.
    folder.write(u"Plant/LoRaWAN_SetAccess.xml"_s, "<LoRaWAN_Set_Access><row");
    const ToolRun run = folder.update({folder.project(), u"--ip"_s, u"127.0.0.1"_s});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(run.err.contains(u"LoRaWAN_SetAccess.xml"_s)) << run.err.toStdString();
}

// The whole road against this host's loopback address: the device stand-in answering is the host itself.
TEST(UpdateCommand, UpdatesThroughTheStandInUpdater)
{
    CliFolder folder;
    if (!folder.available) {
        GTEST_SKIP() << "the programs are not in ORDALIS_DIST_DIR";
    }
    if (!systemEchoAvailable()) {
        GTEST_SKIP() << "this user may not send ICMP echo requests";
    }
    const ToolRun run =
        folder.update({folder.project(), u"--ip"_s, u"127.0.0.1"_s, u"--option"_s, u"2"_s, u"--no-read-back"_s});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"The device answered"_s));
    EXPECT_TRUE(run.out.contains(u"Device 127.0.0.1, 2 operations"_s)) << run.out.toStdString();
    // The expected line holds the bank1 path with the platform's separators, built with
    // toNativeSeparators so that the comparison matches on any platform.
    const QString bank1 = QDir::toNativeSeparators(QDir(folder.project()).filePath(u"bin/bank1.bin"_s));
    // For this call with --no-read-back, the expected operation line shows read back 0.
    EXPECT_TRUE(run.out.contains(u"Operation 1: file %1, start address 0x07000, bank type 2, read back 0"_s.arg(bank1)))
        << run.out.toStdString();
    // The run leaves Divorovu_Rozara.xml and Divorovu_Rozara.log in the tool's folder, not in the
    // project, and the compiled bank2.bin is 40960 bytes long.
    EXPECT_TRUE(folder.exists(u"Divorovu_Rozara.xml"_s));
    EXPECT_TRUE(folder.exists(u"Divorovu_Rozara.log"_s));
    EXPECT_EQ(QFileInfo(folder.dir.filePath(u"Plant/bin/bank2.bin"_s)).size(), 40960);
}

// Leading zeros are decimal: the address tested, said and handed to the updater is the same one.
TEST(UpdateCommand, AddressWithLeadingZerosReachesTheUpdaterAsTested)
{
    CliFolder folder;
    if (!folder.available) {
        GTEST_SKIP() << "the programs are not in ORDALIS_DIST_DIR";
    }
    if (!systemEchoAvailable()) {
        GTEST_SKIP() << "this user may not send ICMP echo requests";
    }
    const ToolRun run = folder.update({folder.project(), u"--ip"_s, u"127.000.000.001"_s, u"--option"_s, u"2"_s});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // Both the device-test line and the device line must show the plain form 127.0.0.1.
    EXPECT_TRUE(run.out.contains(u"Testing the device at 127.0.0.1\n"_s)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(u"Device 127.0.0.1, 2 operations"_s)) << run.out.toStdString();
}

TEST(UpdateCommand, MissingUpdaterIsReported)
{
    // Passing false leaves the updater out of the copy, so available depends only on the tool
    // being copied.
    CliFolder folder(false);
    if (!folder.available) {
        GTEST_SKIP() << "the programs are not in ORDALIS_DIST_DIR";
    }
    if (!systemEchoAvailable()) {
        GTEST_SKIP() << "this user may not send ICMP echo requests";
    }
    const ToolRun run = folder.update({folder.project(), u"--ip"_s, u"127.0.0.1"_s});
    // The echo check is needed here even though no updater starts, since the job file, which this
    // test expects to exist, comes after the device test.
    EXPECT_EQ(run.exitCode, 7) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"Updater program not found"_s)) << run.err.toStdString();
    EXPECT_TRUE(folder.exists(u"Divorovu_Rozara.xml"_s)) << "the job is written before the updater is looked for";
}

} // namespace
