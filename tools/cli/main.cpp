/*
 * Dispatches the ordalis-cli command line. main takes the word after the program path and answers
 * --help, --version and the help command itself. Any other word is looked up in the commands
 * table, and every remaining argument is handed to that row's function. The table is the one list
 * of commands: the general help text and the lookup both read it in row order. The exit status
 * comes from the command, or from Success and Usage here.
 */
#include "CommandLine.h"
#include "Commands.h"

#include "base/ProductVersion.h"

#include <QCoreApplication>

#include <array>

using namespace Qt::StringLiterals;
using namespace ordalis::cli;

namespace {

// The commands: name, arguments as the usage writes them, what each does. A new command adds its
// row here and its function in Commands.h; its own options are declared in its CommandLine.
struct Command
{
    const char *name;
    const char *synopsis;
    const char *summary;
    // Receives only the arguments after the command name; its return value becomes the program's
    // exit status.
    int (*run)(const QStringList &args);
};

constexpr std::array commands{
    Command{"texts", "[LANGUAGE] | --list", "print every UI text as a language-file line", cmdTexts},
    Command{"compile", "DIR... [--allow-empty] [--jobs N]",
            "compile each configuration into DIR/bin/bank1.bin and bank2.bin", cmdCompile},
    Command{"check", "DIR... [--json]", "run the checks of the editing windows on each configuration", cmdCheck},
    Command{"dump", "FILE [--json] [--show-keys]", "decode a bank1.bin or bank2.bin image", cmdDump},
    Command{"update", "DIR --ip A.B.C.D [--option 0|1|2] [--no-read-back]",
            "compile, test the device and start the updater", cmdUpdate},
    Command{"export", "DIR --table uplink|downlink|read|write [--out FILE]", "write one rule table as CSV",
            cmdExport},
    Command{"import", "DIR --table uplink|downlink|read|write FILE [--append]",
            "read a CSV file into one rule table, after the window's save check", cmdImport},
    Command{"diff", "DIR [--json]", "show what an update would change in the device", cmdDiff},
    Command{"map", "DIR [--json | --svg FILE]",
            "show which requests fill and which rules send every byte of the data areas", cmdMap},
};

QString toolHelp()
{
    QString text = u"Usage: ordalis-cli [--help | --version] COMMAND [options] [ARGUMENTS]\n"
                   "\n"
                   "The configurations of the converter without the windows.\n"
                   "\n"
                   "Commands:\n"_s;
    for (const Command &c : commands) {
        // Each row prints as two lines, for example '  dump FILE [--json] [--show-keys]' followed
        // by the summary indented by six spaces.
        text += u"  %1 %2\n      %3\n"_s.arg(QLatin1StringView(c.name), QLatin1StringView(c.synopsis),
                                              QLatin1StringView(c.summary));
    }
    text += u"\n'ordalis-cli COMMAND --help' (or 'ordalis-cli help COMMAND') shows a command's options.\n\n"_s;
    return text + exitStatusTable();
}

// Linear scan with an exact, case-sensitive match; returns null when no row has the name, and each
// caller turns that into a usage error.
const Command *findCommand(const QString &name)
{
    for (const Command &c : commands) {
        if (name == QLatin1StringView(c.name)) {
            return &c;
        }
    }
    return nullptr;
}

int usageError(const QString &problem)
{
    printErr(u"ordalis-cli: %1\nTry 'ordalis-cli --help' for more information.\n"_s.arg(problem));
    return Usage;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"ordalis-cli"_s);
    QCoreApplication::setOrganizationName(QString::fromLatin1(ordalis::OrganizationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ordalis::ReleaseVersion));
    QStringList args = QCoreApplication::arguments();
    // Drops the program path so the list starts at the command word.
    args.removeFirst();
    if (args.isEmpty()) {
        return usageError(u"no command given"_s);
    }
    const QString first = args.takeFirst();
    if (first == u"-h" || first == u"--help") {
        printOut(toolHelp());
        return Success;
    }
    if (first == u"--version") {
        printOut(versionLine());
        return Success;
    }
    if (first == u"help") {
        if (args.isEmpty()) {
            printOut(toolHelp());
            return Success;
        }
        const Command *command = findCommand(args.first());
        // help takes exactly one command name; 'help dump check' fails and the message quotes both
        // words.
        if (command == nullptr || args.size() > 1) {
            return usageError(u"no command '%1'"_s.arg(args.join(u' ')));
        }
        // Runs the command as if it had been given only --help, so each command prints its own
        // options.
        return command->run({u"--help"_s});
    }
    // Only options before the command are handled here; options after the command are left to the
    // command's own parsing.
    if (first.startsWith(u'-')) {
        return usageError(u"unknown option '%1'"_s.arg(first));
    }
    const Command *command = findCommand(first);
    if (command == nullptr) {
        return usageError(u"unknown command '%1'"_s.arg(first));
    }
    return command->run(args);
}
