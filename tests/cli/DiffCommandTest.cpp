/*
 * Runs the command-line tool's diff and update commands against a configuration built in a
 * temporary folder. It checks diff's exit code and its text and JSON reports at three points:
 * before any update, right after one, and after an edit of the uplink rules. The tool and the
 * updater are copied side by side, with a MASTER folder beside them and a Plant configuration that
 * holds its payload size and one uplink rule.
 */
#include "EchoFakes.h"
#include "ToolRunner.h"

#include "update/UpdaterJob.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_WIN
const QString kCli = u"ordalis-cli.exe"_s;
#else
const QString kCli = u"ordalis-cli"_s;
#endif

void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a rules file with one enabled uplink row starting at byte 0, whose NumByte is the given
// text, and an empty downlink section.
QByteArray uplinkRules(const QByteArray &numByte)
{
    return R"(<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable="Y" StartByte="0" NumByte=")" + numByte +
           R"("/></LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>)";
}

} // namespace

// The update through the stand-in updater keeps the images it handed over, and diff compares the
// configuration with them.
TEST(DiffCommand, FirstUpdateThenNoChangeThenTheEdit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(copyProgram(kCli, dir.path()) && copyProgram(ordalis::updaterProgramName(), dir.path()))
        << "the programs are not in ORDALIS_DIST_DIR";
    const QString cli = dir.filePath(kCli);
    const QString project = dir.filePath(u"Plant"_s);
    QDir(dir.path()).mkpath(u"MASTER"_s);
    QDir(dir.path()).mkpath(u"Plant/bin"_s);
    write(dir.filePath(u"MASTER/Sim52Q07.sim"_s), QByteArray(512, 'F'));
    write(project + u"/ParGen.xml"_s, "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
    write(project + u"/LoRaWAN_SetAccess.xml"_s, uplinkRules("49"));

    // No images have been handed over yet, so diff reports a first update and exits 1, the same
    // code it uses for changes.
    const ToolRun first = runTool(cli, {u"diff"_s, project});
    EXPECT_EQ(first.exitCode, 1);
    EXPECT_EQ(first.out, u"first update of this configuration\n"_s);

    if (!systemEchoAvailable()) {
        GTEST_SKIP() << "this user may not send ICMP echo requests";
    }
    const ToolRun update = runTool(cli, {u"update"_s, project, u"--ip"_s, u"127.0.0.1"_s});
    ASSERT_EQ(update.exitCode, 0) << update.err.toStdString();
    // After the update, each copy kept under bin/sent matches, byte for byte, the image just
    // compiled into bin.
    for (const char *bank : {"bank1.bin", "bank2.bin"}) {
        const QString name = QString::fromLatin1(bank);
        EXPECT_EQ(read(project + u"/bin/sent/"_s + name), read(project + u"/bin/"_s + name)) << bank;
    }

    const ToolRun same = runTool(cli, {u"diff"_s, project});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, u"no changes\n"_s);

    // Lowering NumByte from 49 to 20 is the only edit, so diff reports exactly one change, named
    // by rule index and field, with its old and new value.
    write(project + u"/LoRaWAN_SetAccess.xml"_s, uplinkRules("20"));
    const ToolRun edited = runTool(cli, {u"diff"_s, project});
    EXPECT_EQ(edited.exitCode, 1);
    EXPECT_EQ(edited.out, u"uplink rule 0: num_bytes: 49 → 20\n"_s);

    const ToolRun json = runTool(cli, {u"diff"_s, project, u"--json"_s});
    EXPECT_EQ(json.exitCode, 1);
    // With --json the same single change comes as an object whose where and after fields hold the
    // text report's location and new value; first_update is false because images were already
    // sent.
    const QJsonObject tree = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(tree.value(u"first_update"_s), QJsonValue(false));
    const QJsonArray changes = tree.value(u"changes"_s).toArray();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].toObject().value(u"where"_s).toString(), u"uplink rule 0: num_bytes"_s);
    EXPECT_EQ(changes[0].toObject().value(u"after"_s).toString(), u"20"_s);
}
