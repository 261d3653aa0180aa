#include "ToolRunner.h"
#include "TestWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace ordalis::test;

// Where the user's data lives, through the real ordalis-cli of a program folder built for the case:
// beside the program when its folder is writable, in the user's data folder when it is not, in the
// folder ORDALIS_WORKSPACE names when it is set. The bundled translations reach LANGUAGE, a file of
// the user's is never replaced.
namespace {

QByteArray readAll(const QString &path)
{
    return TestWorkspace::readFile(path);
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A program folder: ordalis-cli and the stand-in updater, with two bundled translations.
struct ProgramFolder
{
    QTemporaryDir root;
    QString program;

    ProgramFolder()
    {
        program = root.filePath(u"bin"_s);
        QDir().mkpath(program);
        available = copyProgram(u"ordalis-cli"_s, program) && copyProgram(u"Divorovu_Rozara"_s, program);
        writeAll(program + u"/translations/Deutsch.lng"_s, "\xEF\xBB\xBFSTR15 = Neue Konfiguration\n");
        writeAll(program + u"/translations/Deutsch.bmp"_s, "BM flag");
        writeAll(program + u"/samples/Example/ParGen.xml"_s, "<Par_Gen/>");
        writeAll(program + u"/samples/Example/bin/readme.txt"_s, "images go here");
    }

    bool available = false;
};

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `ordalis-cli arguments` of `folder` with `environment` set; as `user` when not empty.
CliRun runCli(const ProgramFolder &folder, const QStringList &arguments, const QProcessEnvironment &environment,
           bool asOtherUser = false)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QString program = QDir(folder.program).filePath(u"ordalis-cli"_s);
    QStringList args = arguments;
    if (asOtherUser) {
        args.prepend(program);
        args = QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s} + args;
        program = u"setpriv"_s;
    }
    process.start(program, args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QProcessEnvironment environmentWith(const QString &dataHome, const QString &workspace = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, dataHome);
    environment.insert(u"HOME"_s, dataHome);
    environment.remove(u"ORDALIS_WORKSPACE"_s);
    if (!workspace.isEmpty()) {
        environment.insert(u"ORDALIS_WORKSPACE"_s, workspace);
    }
    return environment;
}

} // namespace

TEST(DataLocation, EachModeKeepsTheDataInItsPlace)
{
    enum class Mode
    {
        Portable,
        Installed,
        Chosen
    };
    for (const Mode mode : {Mode::Portable, Mode::Installed, Mode::Chosen}) {
        const char *name = mode == Mode::Portable ? "portable" : mode == Mode::Installed ? "installed" : "chosen";
        ProgramFolder folder;
        if (!folder.available) {
            GTEST_SKIP() << "the programs are not in ORDALIS_DIST_DIR";
        }
        QTemporaryDir home;
        const QString workspace = home.filePath(u"workspace"_s);
        const QString userData = home.filePath(u"Veltrix/Ordalis"_s);
        const bool asOtherUser = mode == Mode::Installed && ::geteuid() == 0;
        if (mode == Mode::Installed) {
            // A program folder like /usr/bin: nobody who runs the program may write there. Root
            // writes anywhere, so the program runs as another user then.
            QFile::setPermissions(folder.root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther);
            QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
            for (const QString &program : {u"ordalis-cli"_s, u"Divorovu_Rozara"_s}) {
                QFile::setPermissions(QDir(folder.program).filePath(program),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther);
            }
            if (!asOtherUser) {
                QFile::setPermissions(folder.program, QFile::ReadOwner | QFile::ExeOwner);
            }
        }
        const CliRun run = runCli(folder, {u"texts"_s, u"--list"_s},
                               environmentWith(home.path(), mode == Mode::Chosen ? workspace : QString()), asOtherUser);
        ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.err.toStdString();

        const QString root = mode == Mode::Portable ? folder.program : mode == Mode::Installed ? userData : workspace;
        for (const char *sub : {"MASTER", "PROJECTS", "LANGUAGE"}) {
            EXPECT_TRUE(QFileInfo(QDir(root).filePath(QString::fromLatin1(sub))).isDir()) << name << " " << sub;
        }
        EXPECT_EQ(readAll(root + u"/LANGUAGE/Deutsch.lng"_s), "\xEF\xBB\xBFSTR15 = Neue Konfiguration\n") << name;
        EXPECT_EQ(readAll(root + u"/LANGUAGE/Deutsch.bmp"_s), "BM flag") << name;
        EXPECT_EQ(readAll(root + u"/MASTER/Example/ParGen.xml"_s), "<Par_Gen/>") << name;
        EXPECT_EQ(readAll(root + u"/MASTER/Example/bin/readme.txt"_s), "images go here") << name;
        EXPECT_TRUE(run.out.contains(u"Deutsch\t"_s + QDir::toNativeSeparators(root + u"/LANGUAGE/Deutsch.lng"_s)))
            << name << "\n" << run.out.toStdString();
        // Nothing of the user's beside a program that is not portable.
        if (mode != Mode::Portable) {
            EXPECT_FALSE(QFileInfo::exists(folder.program + u"/LANGUAGE"_s)) << name;
            EXPECT_FALSE(QFileInfo::exists(folder.program + u"/MASTER"_s)) << name;
        }
        // The updater reads its job beside itself: away from the program, it goes where the job is written.
        EXPECT_TRUE(QFileInfo(root + u"/Divorovu_Rozara"_s).isExecutable()) << name;
        QFile::setPermissions(folder.program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(DataLocation, BundledFilesNeverReplaceTheUsersFiles)
{
    ProgramFolder folder;
    if (!folder.available) {
        GTEST_SKIP() << "the programs are not in ORDALIS_DIST_DIR";
    }
    writeAll(folder.program + u"/translations/Italiano.lng"_s, "\xEF\xBB\xBFSTR15 = Nuova configurazione\n");
    QTemporaryDir home;
    const QString workspace = home.filePath(u"workspace"_s);
    // The user's own Deutsch.lng, and an Italiano.lng removed by the user is brought back.
    writeAll(workspace + u"/LANGUAGE/Deutsch.lng"_s, "STR15 = Meine Konfiguration\n");
    // A sample the user has changed stays as it is.
    writeAll(workspace + u"/MASTER/Example/LoRaWAN_SetAccess.xml"_s, "mine");

    const CliRun run = runCli(folder, {u"texts"_s, u"Deutsch"_s}, environmentWith(home.path(), workspace));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"STR15 = Meine Konfiguration\n"_s));
    EXPECT_EQ(readAll(workspace + u"/LANGUAGE/Deutsch.lng"_s), "STR15 = Meine Konfiguration\n");
    EXPECT_EQ(readAll(workspace + u"/LANGUAGE/Italiano.lng"_s), "\xEF\xBB\xBFSTR15 = Nuova configurazione\n");
    EXPECT_EQ(readAll(workspace + u"/MASTER/Example/LoRaWAN_SetAccess.xml"_s), "mine");
    EXPECT_FALSE(QFileInfo::exists(workspace + u"/MASTER/Example/ParGen.xml"_s));

    // English is the built-in table, listed without a file.
    const CliRun english = runCli(folder, {u"texts"_s, u"English"_s}, environmentWith(home.path(), workspace));
    EXPECT_EQ(english.exitCode, 0);
    EXPECT_TRUE(english.out.contains(u"STR15 = New Configuration\n"_s)) << english.out.toStdString();
    const CliRun list = runCli(folder, {u"texts"_s, u"--list"_s}, environmentWith(home.path(), workspace));
    EXPECT_TRUE(list.out.startsWith(u"English (built in)\nDeutsch\t"_s)) << list.out.toStdString();
}
