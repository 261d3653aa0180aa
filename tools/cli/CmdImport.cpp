/*
 * Implements the import command: it declares its arguments on a CommandLine, checks the table kind
 * and the folder, loads the configuration's rule file through CsvTables, reads the CSV against the
 * attributes of that table kind, places the records with importCsv, runs the table's check and
 * saves. Each refusal returns through usageError or fail before tables.save(), so save() is the
 * only step that writes the rules file. An Error thrown inside the try, by loading, reading or
 * saving, ends as status Failed with its message.
 */
#include "Commands.h"

#include "CommandLine.h"
#include "CsvTables.h"
#include "base/Texts.h"
#include "common/Error.h"
#include "common/InputFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace ordalis;

// import DIR --table uplink|downlink|read|write FILE [--append]: CSV records into one rule table of
// a configuration, replacing its rules or after them. The window's save check runs before the rules
// file is written; when it fails, or the CSV file has a malformed line, nothing is written.
int cmdImport(const QStringList &args)
{
    cli::CommandLine line(u"import"_s, args);
    line.setDescription(u"Reads a CSV file (comma or semicolon separated, columns named by the file's\n"
                        "attribute names in any order) into one rule table of the configuration in DIR,\n"
                        "replacing its rules or after them. Records beyond the table's capacity are named\n"
                        "and left out. The rules file is written only when the window's save check passes."_s);
    line.addPositional(u"DIR"_s, u"The configuration folder."_s, u"DIR"_s);
    line.addPositional(u"FILE"_s, u"The CSV file."_s, u"FILE"_s);
    line.addValueOption(u"table"_s, u"TABLE"_s, u"The table: uplink, downlink, read or write."_s);
    line.addFlag(u"append"_s, u"Add the records after the table's rules instead of replacing them."_s);
    // Exactly two positionals, DIR and FILE. A returned status from --help, --version or a usage
    // error ends the command at once.
    if (const auto end = line.parse(2, 2)) {
        return *end;
    }
    // The parser does not require --table, so anything tableKind does not recognise ends here as a
    // usage error with status 2.
    const auto kind = rulecsv::tableKind(line.value(u"table"_s));
    if (!kind) {
        return line.usageError(u"--table must be uplink, downlink, read or write"_s);
    }
    const QString dir = line.positional().at(0);
    const QString csvPath = line.positional().at(1);
    // Checked here so that a missing folder gives Usage (2). CsvTables makes the same check but
    // throws, which would end as Failed (1).
    if (!QFileInfo(dir).isDir()) {
        return line.fail(cli::Usage,
                         u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir)));
    }
    try {
        cli::CsvTables tables(dir, *kind);
        // A surplus means the stored file already holds more rules than the table takes. For
        // example, a surplus of 3 is reported as "holds 3 rules" and the command stops before the
        // CSV is read.
        if (tables.surplus() > 0) {
            return line.fail(cli::Failed, u"%1 holds %2 rules beyond the table's capacity, which a save would lose; "
                                          "nothing written"_s.arg(QDir::toNativeSeparators(tables.file()),
                                                                  QString::number(tables.surplus())));
        }
        const auto data = readInputFile(csvPath);
        if (!data) {
            return line.fail(cli::Usage, u"The file %1 does not exist."_s.arg(QDir::toNativeSeparators(csvPath)));
        }
        // The CSV is read against the table as loaded, with the column names taken from the kind's
        // attributes.
        const rulecsv::CsvRead read = rulecsv::readCsv(*data, tables.table(), rulecsv::attributesOf(*kind));
        // A positive malformedLine is the number of the bad line, and 0 means none. importCsv is
        // not reached, so the loaded table is left as it was.
        if (read.malformedLine > 0) {
            return line.fail(cli::Failed,
                             u"%1, line %2: %3; nothing imported"_s.arg(
                                 QDir::toNativeSeparators(csvPath), QString::number(read.malformedLine), read.reason));
        }
        const bool append = line.isSet(u"append"_s);
        // With append false the table's rules are replaced, otherwise the records go after them.
        // Records that do not fit are only reported, and the import goes on.
        const rulecsv::Placement placement = rulecsv::importCsv(tables.table(), read, append);
        if (!placement.notFitted.isEmpty()) {
            cli::printErr(u"ordalis-cli import: the table is full: the records of lines %1 are not imported\n"_s.arg(
                rulecsv::lineList(placement.notFitted)));
        }
        const Texts texts;
        // The check runs on the table already holding the imported records. Those records exist
        // only in memory until save(), so a failure leaves the file unchanged.
        if (const auto failure = tables.check()) {
            return line.fail(cli::Failed, u"%1; nothing written"_s.arg(failure->message(texts)));
        }
        tables.save();
        cli::printOut(u"%1: %2 records imported\n"_s.arg(QDir::toNativeSeparators(tables.file()),
                                                         QString::number(placement.imported)));
        return cli::Success;
    } catch (const Error &e) {
        return line.fail(cli::Failed, e.message());
    }
}
