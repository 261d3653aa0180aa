#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <span>

namespace ordalis {

class RuleTable;
class Texts;

namespace rulefile {
struct Attribute;
}

// Moving one rule table to and from a spreadsheet as CSV (RFC 4180).
namespace rulecsv {

// The four rule tables a CSV file can hold.
enum class TableKind
{
    Uplink,
    Downlink,
    Read,
    Write,
};

// The table named `name` ("uplink", "downlink", "read", "write"); nothing for any other name.
[[nodiscard]] std::optional<TableKind> tableKind(const QString &name);

// The attributes of the rows of `kind` in its rules file, in file order.
[[nodiscard]] std::span<const rulefile::Attribute> attributesOf(TableKind kind);

// The CSV text of the rules of `table`: a UTF-8 byte-order mark, a header line whose cells are the
// column titles in the language of `texts` followed by the attribute name in brackets
// ("Start Byte [StartByte]"), then one line per rule with every field exactly as held, hidden
// columns included. Lines end with CR LF; fields holding a separator, a quote, a line break or
// blanks at their ends are quoted.
[[nodiscard]] QByteArray exportCsv(const RuleTable &table, std::span<const rulefile::Attribute> attributes,
                                   const Texts &texts);

// What reading a CSV file gave.
struct CsvRead
{
    int malformedLine = 0;     // the line (from 1) of the first malformed record; 0 when all are well-formed
    QString reason;            // what is wrong with that line, in English, for the command-line tool
    QVector<QStringList> rows; // the records, each with one text per data column of the table
    QVector<int> lines;        // the line on which each record starts
};

// Reads `data`: UTF-8 with or without a byte-order mark (Windows-1252 when it is not UTF-8), fields
// separated by commas or semicolons (the header line decides), quoted or not, lines ending in CR LF
// or LF. The header's cells name the columns by attribute name, bracketed after a title or alone, in
// any order and any letter case; columns of other names are read past, and a data column that the
// header does not name takes the text of a new row. Records whose fields are all empty are skipped.
[[nodiscard]] CsvRead readCsv(const QByteArray &data, const RuleTable &table,
                              std::span<const rulefile::Attribute> attributes);

// Where the records of an import go.
struct Placement
{
    int firstRow = 0;       // the table row of the first record
    int imported = 0;       // records that fit in the table
    QVector<int> notFitted; // the lines of the records beyond the table's capacity
};

// Where the records of `read` go in `table`: from row 0 when replacing, after the last rule when
// appending, never beyond the capacity.
[[nodiscard]] Placement place(const RuleTable &table, const CsvRead &read, bool append);

// The rows of `table` after importing `read` into it, one list of data fields per row: every row,
// so that a window can swap the whole table in one undo step.
[[nodiscard]] QVector<QStringList> importedRows(const RuleTable &table, const CsvRead &read, bool append);

// Every row of `table`, as importedRows() gives them.
[[nodiscard]] QVector<QStringList> allRows(const RuleTable &table);

// Writes `rows` (one list per table row) into `table`.
void setAllRows(RuleTable &table, const QVector<QStringList> &rows);

// Imports `read` into `table` (a well-formed read) and says where the records went.
Placement importCsv(RuleTable &table, const CsvRead &read, bool append);

// The line numbers as a short list for a message: "5, 6, 7" or "5, 6, 7 … 40" when long.
[[nodiscard]] QString lineList(const QVector<int> &lines);

} // namespace rulecsv
} // namespace ordalis
