#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace ordalis::cli {

// The exit statuses of ordalis-cli: one fault, one status, whatever the command.
enum ExitStatus
{
    Success = 0,         // the command did what it was asked
    Failed = 1,          // the command ran and met a fault: checks failed, a file refused, an image
                         // damaged, the updater reported a failure
    UpdaterFailed = Failed, // update: the updater ran and reported a failure
    Usage = 2,           // the command line is wrong, or the folder, file or language it names does not exist
    PayloadTooLarge = 3, // update: an enabled uplink rule does not fit the payload
    ImageFailed = 4,     // update: the configuration could not be compiled or its images saved
    DeviceNotFound = 5,  // update: the device did not answer, or the echo could not be sent
    JobFailed = 6,       // update: the job file could not be written
    UpdaterMissing = 7,  // update: the updater could not be started
    UpdaterTimedOut = 8, // update: the updater was still running after the time limit
};

// The table above as --help prints it.
[[nodiscard]] QString exitStatusTable();

// The command line of one command: its options and arguments, its help, and its usage errors.
// A command declares what it takes, calls parse(), and returns at once the status parse() gives.
class CommandLine
{
public:
    // `command` is the command's name, `arguments` what follows it on the command line.
    CommandLine(QString command, QStringList arguments);

    // What the command does, shown under its usage line.
    void setDescription(const QString &description);
    // A positional argument, in order; `syntax` as the usage line writes it ("DIR", "[LANGUAGE]").
    void addPositional(const QString &name, const QString &description, const QString &syntax);
    void addOption(const QCommandLineOption &option);
    // A flag without a value.
    void addFlag(const QString &name, const QString &description);
    // An option with a value, written --name VALUE or --name=VALUE.
    void addValueOption(const QString &name, const QString &valueName, const QString &description);

    // Reads the arguments. A status when the command ends here: 0 after --help or --version,
    // Usage after a wrong option or a positional count outside [minPositional, maxPositional]
    // (the problem and a hint go to stderr); nothing when the command goes on.
    [[nodiscard]] std::optional<int> parse(qsizetype minPositional, qsizetype maxPositional);

    [[nodiscard]] bool isSet(const QString &name) const { return m_parser.isSet(name); }
    [[nodiscard]] QString value(const QString &name) const { return m_parser.value(name); }
    [[nodiscard]] QStringList positional() const { return m_parser.positionalArguments(); }

    // The command's help: usage line, description, options, arguments and the exit statuses.
    [[nodiscard]] QString helpText() const;

    // Writes "ordalis-cli COMMAND: problem" and the hint to --help on stderr; returns Usage.
    int usageError(const QString &problem) const;
    // Writes "ordalis-cli COMMAND: message" on stderr; returns `status`.
    int fail(int status, const QString &message) const;

private:
    QString m_command;
    QStringList m_arguments;
    QString m_description;
    QStringList m_syntax;
    QCommandLineParser m_parser;
};

// The line --version prints.
[[nodiscard]] QString versionLine();

// Writes `text` on stdout, or stderr, as the local encoding.
void printOut(const QString &text);
void printErr(const QString &text);

} // namespace ordalis::cli
