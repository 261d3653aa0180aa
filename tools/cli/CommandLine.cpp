/*
 * Holds the shared command-line plumbing of ordalis-cli. A CommandLine wraps a QCommandLineParser
 * that always carries -h/--help and --version, records the positional syntax for the usage line,
 * and turns parser errors and positional counts outside the range into one-line usage errors with
 * status 2. A command declares its arguments, calls parse() once, and only then reads isSet, value
 * and positional. The help text joins the command's syntax and description, the parser's option
 * lists and the exit-status table.
 */
#include "CommandLine.h"

#include "base/ProductVersion.h"

#include <QRegularExpression>

#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace ordalis::cli {

QString exitStatusTable()
{
    return u"Exit status:\n"
           "  0  done\n"
           "  1  the command met a fault: a check failed, a file was refused, an image is damaged,\n"
           "     the updater reported a failure\n"
           "  2  wrong command line, or the folder, file or language it names does not exist\n"
           "  3  update: an enabled uplink rule does not fit the payload\n"
           "  4  update: the configuration could not be compiled or its images saved\n"
           "  5  update: the device did not answer, or the echo could not be sent\n"
           "  6  update: the job file could not be written\n"
           "  7  update: the updater could not be started\n"
           "  8  update: the updater was still running after the time limit\n"_s;
}

QString versionLine()
{
    // ReleaseVersion is read as Latin-1, while SoftwareCode and SoftwareVersion are UTF-16
    // strings.
    return u"ordalis-cli %1 (%2 %3)\n"_s.arg(QLatin1StringView(ReleaseVersion), QString::fromUtf16(SoftwareCode),
                                             QString::fromUtf16(SoftwareVersion));
}

void printOut(const QString &text)
{
    // The text is written as raw bytes with fwrite, so a % in a message is never taken as a format
    // directive.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void printErr(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    // Unlike printOut, this does not flush.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

CommandLine::CommandLine(QString command, QStringList arguments)
    : m_command(std::move(command)), m_arguments(std::move(arguments))
{
    // Options are long (--name) unless they declare a single letter; "-ab" is never read as "--ab".
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Options after the positionals are still read as options, as in "import DIR FILE --append".
    m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // Added in the constructor, so every command has --help and --version before it declares its
    // own options.
    m_parser.addOption(QCommandLineOption({u"h"_s, u"help"_s}, u"Show this help and exit."_s));
    m_parser.addOption(QCommandLineOption(u"version"_s, u"Show the version and exit."_s));
}

void CommandLine::setDescription(const QString &description)
{
    m_description = description;
}

void CommandLine::addPositional(const QString &name, const QString &description, const QString &syntax)
{
    m_parser.addPositionalArgument(name, description, syntax);
    // m_syntax keeps the declaration order. parse() indexes it to name the first missing argument,
    // and helpText() joins it into the usage line.
    m_syntax << syntax;
}

void CommandLine::addOption(const QCommandLineOption &option)
{
    m_parser.addOption(option);
}

void CommandLine::addFlag(const QString &name, const QString &description)
{
    m_parser.addOption(QCommandLineOption(name, description));
}

void CommandLine::addValueOption(const QString &name, const QString &valueName, const QString &description)
{
    // Passing valueName is what makes the parser expect a value after the option.
    m_parser.addOption(QCommandLineOption(name, description, valueName));
}

std::optional<int> CommandLine::parse(qsizetype minPositional, qsizetype maxPositional)
{
    // The parser takes the program's name first.
    if (!m_parser.parse(QStringList{u"ordalis-cli"_s} + m_arguments)) {
        const QStringList unknown = m_parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            // Only the first unknown option is named. A one-letter name gets one dash and a longer
            // name two, so "x" is shown as -x and "foo" as --foo.
            return usageError(u"unknown option '%1'"_s.arg((name.size() == 1 ? u"-"_s : u"--"_s) + name));
        }
        // The parser's error text is matched to pull out the quoted option. For example, "Missing
        // value after '--ip'" becomes "--ip needs a value". Any other error text is passed on
        // unchanged.
        static const QRegularExpression missingValue(u"^Missing value after '([^']*)'"_s);
        const QRegularExpressionMatch match = missingValue.match(m_parser.errorText());
        if (match.hasMatch()) {
            return usageError(u"%1 needs a value"_s.arg(match.captured(1)));
        }
        return usageError(m_parser.errorText());
    }
    // Help and version are answered before the positional count is checked, so "update --help"
    // without DIR still prints help and returns 0.
    if (m_parser.isSet(u"help"_s)) {
        printOut(helpText());
        return Success;
    }
    if (m_parser.isSet(u"version"_s)) {
        printOut(versionLine());
        return Success;
    }
    const QStringList args = m_parser.positionalArguments();
    if (args.size() < minPositional) {
        // The count of arguments given is the index of the first missing one. For example, "import
        // DIR" gives m_syntax[1], which is "FILE".
        return usageError(m_syntax.isEmpty() ? u"missing argument"_s
                                             : u"missing argument %1"_s.arg(m_syntax.value(args.size())));
    }
    if (args.size() > maxPositional) {
        // The argument at index maxPositional is the first extra one. For "map A B" that is B.
        return usageError(u"unexpected argument '%1'"_s.arg(args.value(maxPositional)));
    }
    return std::nullopt;
}

QString CommandLine::helpText() const
{
    QString text = u"Usage: ordalis-cli %1 [options]"_s.arg(m_command);
    for (const QString &syntax : m_syntax) {
        text += u' ' + syntax;
    }
    text += u"\n"_s;
    if (!m_description.isEmpty()) {
        text += u"\n"_s + m_description + u"\n"_s;
    }
    // The parser's own option and argument list, without its usage line.
    QString lists = m_parser.helpText();
    // The parser's help is cut at "Options:" to drop its own usage line. Without that heading, the
    // whole text is kept.
    const qsizetype options = lists.indexOf(u"Options:"_s);
    if (options >= 0) {
        lists = lists.mid(options);
    }
    text += u"\n"_s + lists;
    // Ensures a blank line separates the parser's lists from the exit-status table.
    if (!text.endsWith(u"\n"_s)) {
        text += u"\n"_s;
    }
    text += u"\n"_s + exitStatusTable();
    return text;
}

int CommandLine::usageError(const QString &problem) const
{
    // Both %1 take the command's name, once in the prefix and once in the --help hint.
    printErr(u"ordalis-cli %1: %2\nTry 'ordalis-cli %1 --help' for more information.\n"_s.arg(m_command, problem));
    return Usage;
}

int CommandLine::fail(int status, const QString &message) const
{
    printErr(u"ordalis-cli %1: %2\n"_s.arg(m_command, message));
    return status;
}

} // namespace ordalis::cli
