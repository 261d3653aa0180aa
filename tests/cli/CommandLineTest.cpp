/*
 * Runs the built ordalis-cli as a separate process for each command line and checks its exit
 * status, stdout and stderr. Every run goes through cli, which starts the program from the dist
 * folder. The Commands list drives the help and version loops, so only the five commands named
 * there are covered. Inputs are folders in QTemporaryDir, either empty, missing, or holding files
 * written by saveParGen or by hand. One test changes the process's working directory, which stays
 * changed for any test run after it.
 */
#include "ToolRunner.h"
#include "comm_settings/CommParams.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ordalis::test;

// The command line of ordalis-cli, through the real program: help and version for the tool and
// every command, usage errors on stderr with status 2, and one status for one fault.
namespace {

// Resolves ordalis-cli inside distDir and returns the run's exit code, stdout and stderr.
ToolRun cli(const QStringList &arguments)
{
    return runTool(QDir(distDir()).filePath(u"ordalis-cli"_s), arguments);
}

// Only these five commands are covered by the help and version loops.
const char *const Commands[] = {"texts", "compile", "check", "dump", "update"};

} // namespace

TEST(CommandLine, HelpOfTheToolAndOfEveryCommand)
{
    const ToolRun tool = cli({u"--help"_s});
    EXPECT_EQ(tool.exitCode, 0);
    EXPECT_TRUE(tool.err.isEmpty()) << tool.err.toStdString();
    EXPECT_TRUE(tool.out.contains(u"Exit status:"_s)) << tool.out.toStdString();
    for (const char *command : Commands) {
        const QString name = QString::fromLatin1(command);
        // The blanks around the name match the command's entry in the tool's help list, not the
        // word appearing inside other text.
        EXPECT_TRUE(tool.out.contains(u"  "_s + name + u' ')) << command;
        for (const QStringList &arguments :
             {QStringList{name, u"--help"_s}, QStringList{name, u"-h"_s}, QStringList{u"help"_s, name}}) {
            const ToolRun run = cli(arguments);
            const std::string line = arguments.join(u' ').toStdString();
            EXPECT_EQ(run.exitCode, 0) << line << "\n" << run.err.toStdString();
            EXPECT_TRUE(run.out.startsWith(u"Usage: ordalis-cli "_s + name)) << line << "\n" << run.out.toStdString();
            EXPECT_TRUE(run.out.contains(u"Exit status:"_s)) << line;
            EXPECT_TRUE(run.err.isEmpty()) << line << "\n" << run.err.toStdString();
        }
    }
}

TEST(CommandLine, VersionOfTheToolAndOfEveryCommand)
{
    // The tool's own version line comes first, then each command's; all of them must be the same
    // single line.
    QStringList lines{cli({u"--version"_s}).out};
    for (const char *command : Commands) {
        const ToolRun run = cli({QString::fromLatin1(command), u"--version"_s});
        EXPECT_EQ(run.exitCode, 0) << command;
        lines << run.out;
    }
    for (const QString &line : lines) {
        EXPECT_EQ(line, u"ordalis-cli 1.0.2 (SW52Q07 1.002)\n"_s);
    }
}

// Every usage error: status 2, nothing on stdout, the problem named on stderr with the hint to --help.
TEST(CommandLine, UsageErrorsGoToStderrWithStatusTwo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(u"none"_s);
    const struct
    {
        const char *name;
        QStringList arguments;
        const char *complaint;
        // Errors about a missing path or language are reported without the --help hint.
        bool hint; // the hint to --help follows a wrong command line, not a missing file
    } cases[] = {
        {"NoCommand", {}, "no command given", true},
        {"UnknownCommand", {u"frobnicate"_s}, "unknown command 'frobnicate'", true},
        {"UnknownToolOption", {u"--frob"_s}, "unknown option '--frob'", true},
        {"UnknownCommandOption", {u"check"_s, dir.path(), u"--frob"_s}, "unknown option '--frob'", true},
        {"UnknownShortOption", {u"dump"_s, u"-x"_s, u"file"_s}, "unknown option '-x'", true},
        {"CompileWithoutFolder", {u"compile"_s}, "missing argument DIR", true},
        {"CheckWithoutFolder", {u"check"_s}, "missing argument DIR", true},
        {"CompileNoJobs", {u"compile"_s, u"--jobs=0"_s, dir.path(), dir.path()}, "--jobs takes a number", true},
        {"TextsTwoLanguages", {u"texts"_s, u"Italiano"_s, u"extra"_s}, "unexpected argument 'extra'", true},
        {"ValueMissing", {u"update"_s, dir.path(), u"--ip"_s}, "--ip needs a value", true},
        {"CompileMissingFolder", {u"compile"_s, missing}, "does not exist", false},
        {"CheckMissingFolder", {u"check"_s, missing}, "does not exist", false},
        {"UpdateMissingFolder", {u"update"_s, missing, u"--ip=127.0.0.1"_s}, "does not exist", false},
        {"DumpMissingFile", {u"dump"_s, missing}, "does not exist", false},
        {"TextsUnknownLanguage", {u"texts"_s, u"Klingon"_s}, "no language file for 'Klingon'", false},
    };
    for (const auto &c : cases) {
        const ToolRun run = cli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.name << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1StringView(c.complaint))) << c.name << "\n" << run.err.toStdString();
        // Comparing with EXPECT_EQ checks both ways: the hint must appear when expected and must
        // be absent otherwise.
        EXPECT_EQ(run.err.contains(u"--help"_s), c.hint) << c.name << "\n" << run.err.toStdString();
    }
}

// --opt=value and --opt value read alike, and "--" ends the options: a folder named like an option
// is still a folder.
TEST(CommandLine, OptionSpellingsAndEndOfOptions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A real folder named like an option, used after "--" below.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"--json"_s));
    // The same bad --option value, spelled two ways, must produce byte-identical stderr, which
    // shows both spellings are read alike.
    const ToolRun separated = cli({u"update"_s, dir.filePath(u"none"_s), u"--option"_s, u"7"_s, u"--ip"_s, u"127.0.0.1"_s});
    const ToolRun joined = cli({u"update"_s, dir.filePath(u"none"_s), u"--option=7"_s, u"--ip=127.0.0.1"_s});
    EXPECT_EQ(separated.exitCode, 2);
    EXPECT_EQ(joined.exitCode, 2);
    EXPECT_EQ(separated.err, joined.err);
    EXPECT_TRUE(joined.err.contains(u"--option must be 0, 1 or 2, not '7'"_s)) << joined.err.toStdString();

    // A relative "--json" after "--" now names the folder just made. The plain-text success line
    // shows it was taken as the folder and not as the JSON switch.
    QDir::setCurrent(dir.path());
    const ToolRun check = cli({u"check"_s, u"--"_s, u"--json"_s});
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_EQ(check.out, u"All checks passed\n"_s);
}

// A folder without any of the three files is no configuration: compile says so unless asked for
// the default images.
TEST(CommandLine, CompileOfAnEmptyFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty folder is refused with status 1 and no image is written.
    const ToolRun refused = cli({u"compile"_s, dir.path()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(u"holds none of ParGen.xml"_s)) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(u"bin/bank1.bin"_s)));

    // --allow-empty accepts the empty folder and writes both bank images under bin.
    const ToolRun allowed = cli({u"compile"_s, u"--allow-empty"_s, dir.path()});
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(u"bin/bank1.bin"_s)));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"bin/bank2.bin"_s)));
}

// check --json: one object per failure, with its file, row, field and message.
TEST(CommandLine, CheckAsJson)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ordalis::Communication_Parameters values;
    values.LoRa_LNCHECK = u"61"_s;
    ordalis::saveParGen(values, dir.filePath(u"ParGen.xml"_s));
    QFile rules(dir.filePath(u"LoRaWAN_SetAccess.xml"_s));
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    // NumByte 229 is one more than the default limit, so the rule fails with a message ending in
    // 228.
    rules.write(R"(<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable="Y" StartByte="0" NumByte="229" OnChange="N" )"
                R"(OnCMD="N" OnTimer="N" Time="" FPort="" Mnemonic=""/></LoRaWAN_Uplink><LoRaWAN_Downlink/>)"
                R"(</LoRaWAN_Set_Access>)");
    rules.close();

    const ToolRun run = cli({u"check"_s, u"--json"_s, dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonArray failures = document.array();
    // The two failures come in file order: ParGen.xml first, then the rules file.
    ASSERT_EQ(failures.size(), 2) << run.out.toStdString();
    const QJsonObject parGen = failures[0].toObject();
    EXPECT_EQ(parGen[u"file"_s].toString(), u"ParGen.xml"_s);
    // A ParGen.xml failure has no row, so row is null; the rule failure carries row 1.
    EXPECT_TRUE(parGen[u"row"_s].isNull());
    EXPECT_EQ(parGen[u"message"_s].toString(), u"Error LoRa!! LNCHECK must be between 5 and 60 minutes"_s);
    const QJsonObject rule = failures[1].toObject();
    EXPECT_EQ(rule[u"file"_s].toString(), u"LoRaWAN_SetAccess.xml"_s);
    EXPECT_EQ(rule[u"row"_s].toInt(), 1);
    EXPECT_TRUE(rule[u"message"_s].toString().endsWith(u"228"_s)) << run.out.toStdString();
    for (const QJsonValue &failure : failures) {
        // Every failure object has a field key, including the one for ParGen.xml.
        EXPECT_TRUE(failure.toObject().contains(u"field"_s));
    }

    QTemporaryDir clean;
    // A passing check in JSON prints an empty array and exits 0.
    const ToolRun passed = cli({u"check"_s, u"--json"_s, clean.path()});
    EXPECT_EQ(passed.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(passed.out.toUtf8()).array().size(), 0) << passed.out.toStdString();
}
