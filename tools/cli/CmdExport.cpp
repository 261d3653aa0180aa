/*
 * Writes one rule table of a configuration as CSV. The --table value is checked first, then the
 * folder. CsvTables reads the chosen table, and exportCsv turns it into bytes using that table's
 * attribute names and the texts. The bytes go to standard output unchanged or into the --out file.
 * Afterwards a note about rules beyond the table's capacity goes to standard error, which keeps
 * standard output holding only CSV. Any Error ends with Failed.
 */
#include "Commands.h"

#include "CommandLine.h"
#include "CsvTables.h"
#include "base/Texts.h"
#include "common/AtomicFile.h"
#include "common/Error.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace ordalis;

// export DIR --table uplink|downlink|read|write [--out FILE]: one rule table of a configuration as
// CSV, on standard output or into FILE.
int cmdExport(const QStringList &args)
{
    cli::CommandLine line(u"export"_s, args);
    line.setDescription(u"Writes the rules of one table of the configuration in DIR as CSV (UTF-8 with a\n"
                        "byte-order mark): a header of column titles with the file's attribute names in\n"
                        "brackets, then one line per rule with its texts exactly as stored."_s);
    line.addPositional(u"DIR"_s, u"The configuration folder."_s, u"DIR"_s);
    line.addValueOption(u"table"_s, u"TABLE"_s, u"The table: uplink, downlink, read or write."_s);
    line.addValueOption(u"out"_s, u"FILE"_s, u"Write the CSV into FILE instead of standard output."_s);
    if (const auto end = line.parse(1, 1)) {
        return *end;
    }
    // A value that tableKind does not recognise is a usage error, reported before the folder is
    // even looked at.
    const auto kind = rulecsv::tableKind(line.value(u"table"_s));
    if (!kind) {
        return line.usageError(u"--table must be uplink, downlink, read or write"_s);
    }
    const QString dir = line.positional().first();
    if (!QFileInfo(dir).isDir()) {
        return line.fail(cli::Usage,
                         u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir)));
    }
    try {
        cli::CsvTables tables(dir, *kind);
        const Texts texts;
        const QByteArray csv = rulecsv::exportCsv(tables.table(), rulecsv::attributesOf(*kind), texts);
        const QString out = line.value(u"out"_s);
        if (out.isEmpty()) {
            // Raw bytes are written, so the byte-order mark and UTF-8 text pass through without
            // any local conversion.
            std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout);
        } else {
            writeFileAtomic(out, csv);
        }
        // The surplus only produces a note: the rules that fit are still exported, and the status
        // stays Success.
        if (tables.surplus() > 0) {
            cli::printErr(u"ordalis-cli export: %1 rules of %2 beyond the table's capacity are not exported\n"_s.arg(
                QString::number(tables.surplus()), QDir::toNativeSeparators(tables.file())));
        }
        return cli::Success;
    } catch (const Error &e) {
        return line.fail(cli::Failed, e.message());
    }
}
