/*
 * Runs ordalis-cli update on Linux with either the project's bin folder or the tool's folder on a
 * small file system filled to the last byte. It checks that the command stops at the write that
 * fails. A shell script written under the updater's name only touches a marker file outside both
 * folders, so any start of it shows. An old job file and images compiled beforehand show whether
 * anything earlier was overwritten. The expected last steps follow the command's order: payload
 * check, images, device test, then the job file.
 */
#include "EchoFakes.h"
#include "SmallFileSystem.h"
#include "ToolRunner.h"
#include "update/UpdaterJob.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace ordalis::test;

#ifdef Q_OS_LINUX
namespace {

// Where the disk is full when ordalis-cli update runs.
struct FullDiskCase
{
    const char *name;
    bool imagesFull; // bin of the configuration; otherwise the tool's folder, where the job goes
    int exitCode;
    const char *lastStepSaid; // the last step the command reports done
};

// A failing case is printed by its name rather than as raw bytes.
void PrintTo(const FullDiskCase &c, std::ostream *out)
{
    *out << c.name;
}

class UpdateOnFullDisk : public ::testing::TestWithParam<FullDiskCase>
{
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Writes one enabled uplink row from byte 0 with the given NumByte and an empty downlink section.
void writeRules(const QString &project, int numByte)
{
    writeFile(project + u"/LoRaWAN_SetAccess.xml"_s,
              R"(<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable="Y" StartByte="0" NumByte=")" +
                  QByteArray::number(numByte) + R"("/></LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>)");
}

} // namespace

// A write that fails on a full disk stops the update before the updater: the updater would
// otherwise send the device the images or carry out the job of an earlier update.
TEST_P(UpdateOnFullDisk, StopsBeforeTheUpdaterAndKeepsTheOldFiles)
{
    const FullDiskCase &c = GetParam();
    QTemporaryDir base;
    const QString tool = base.filePath(u"tool"_s);
    const QString project = base.filePath(u"Plant"_s);
    const QString bin = project + u"/bin"_s;
    QDir().mkpath(tool);
    QDir().mkpath(bin);
    // The tool's folder must hold the copied tool, so its file system is the tool's size plus 1024
    // * 1024 bytes, while the images' folder gets 256 * 1024 bytes.
    const qint64 toolSize = QFileInfo(QDir(distDir()).filePath(u"ordalis-cli"_s)).size();
    SmallFileSystem disk(c.imagesFull ? bin : tool, c.imagesFull ? 256 * 1024 : toolSize + 1024 * 1024);
    // When mounting is not possible, the test skips with the reason SmallFileSystem gives.
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason().toStdString();
    }
    ASSERT_TRUE(copyProgram(u"ordalis-cli"_s, tool)) << "ordalis-cli is not in ORDALIS_DIST_DIR";
    // The marker lies in base, outside both small file systems, so the script can create it even
    // while the disk is full.
    const QString ran = base.filePath(u"updater-ran"_s);
    const QString updater = QDir(tool).filePath(ordalis::updaterProgramName());
    writeFile(updater, "#!/bin/sh\ntouch '" + ran.toUtf8() + "'\n");
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(tool).mkpath(u"MASTER"_s);
    writeFile(tool + u"/MASTER/Sim52Q07.sim"_s, QByteArray(512, 'F'));
    const QString job = QDir(tool).filePath(QString::fromLatin1(ordalis::UpdaterJobFileName));
    // The job's exact content is checked at the end, so a truncated or replaced file fails the
    // test.
    writeFile(job, "<job of an earlier update/>");
    writeFile(project + u"/ParGen.xml"_s, "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
    writeFile(project + u"/ModbusM_SetAccess.xml"_s,
              "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus>");
    writeRules(project, 49);
    const QString cli = QDir(tool).filePath(u"ordalis-cli"_s);
    // A first compile with NumByte 49 leaves images on disk while there is still room; the rules
    // then change to 12, so the update has a different configuration to write.
    ASSERT_EQ(runTool(cli, {u"compile"_s, project}).exitCode, 0);
    const QByteArray oldBank1 = readAll(bin + u"/bank1.bin"_s);
    const QByteArray oldBank2 = readAll(bin + u"/bank2.bin"_s);
    writeRules(project, 12);
    // Only the job case gets as far as the device test, so only it needs echo requests; the images
    // case stops before that step.
    if (!c.imagesFull && !systemEchoAvailable()) {
        GTEST_SKIP() << "this user may not send ICMP echo requests";
    }
    // Free space is taken away only now, after everything the test itself writes.
    ASSERT_TRUE(disk.leaveFree(0));

    const ToolRun run = runTool(cli, {u"update"_s, project, u"--ip"_s, u"127.0.0.1"_s});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"No space left on device"_s)) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.lastStepSaid))) << run.out.toStdString();
    // Neither Job written nor Running appears, so the command stopped before saving the job and
    // before starting the updater.
    EXPECT_FALSE(run.out.contains(u"Job written"_s)) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(u"Running"_s)) << run.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ran)) << "the updater was started";
    EXPECT_EQ(readAll(job), "<job of an earlier update/>");
    // Only the images case checks the old images; in the job case the images lie outside the full
    // file system.
    if (c.imagesFull) {
        EXPECT_TRUE(readAll(bin + u"/bank1.bin"_s) == oldBank1 && readAll(bin + u"/bank2.bin"_s) == oldBank2)
            << "the old images changed";
    }
}

// The exit code and the last step reported tell the two cases apart: 4 after Payload check passed
// for the images, and 6 after The device answered for the job.
INSTANTIATE_TEST_SUITE_P(Table, UpdateOnFullDisk,
                         ::testing::Values(FullDiskCase{"ImagesFolderFull", true, 4, "Payload check passed"},
                                           FullDiskCase{"JobFolderFull", false, 6, "The device answered"}),
                         [](const ::testing::TestParamInfo<FullDiskCase> &info) {
                             return std::string(info.param.name);
                         });
#endif
