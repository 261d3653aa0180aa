/*
 * Moves a rule table to and from CSV text. exportCsv writes a header of "title [attribute]" cells
 * and one line per rule, as UTF-8 with a byte order mark. readCsv decodes the bytes, picks the
 * separator from the header line, splits the records and maps header names back to data columns,
 * building each row on the table's new-row defaults. place, importedRows and importCsv then decide
 * where the read rows go: after the current rules when appending, otherwise from row 0, with rows
 * beyond the capacity reported as not fitted.
 */
#include "rules/RuleCsv.h"

#include "base/LanguageFile.h"
#include "base/Texts.h"
#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"
#include "rules/RuleFile.h"
#include "rules/RuleTable.h"

#include <QStringDecoder>

#include <algorithm>

namespace ordalis::rulecsv {

using namespace Qt::StringLiterals;

namespace {

// Either separator is quoted, so a field never splits whichever one the file uses; separatorOf
// ignores quoted text, so such fields do not sway the detection.
bool needsQuotes(const QString &field)
{
    for (const QChar c : field) {
        if (c == u',' || c == u';' || c == u'"' || c == u'\r' || c == u'\n') {
            return true;
        }
    }
    // Spreadsheets drop blanks at the ends of an unquoted field.
    return !field.isEmpty() && (field.front().isSpace() || field.back().isSpace());
}

void appendField(QString &line, const QString &field)
{
    if (!needsQuotes(field)) {
        line += field;
        return;
    }
    line += u'"';
    // Each quote is doubled inside the quotes: a"b is written as "a""b".
    for (const QChar c : field) {
        if (c == u'"') {
            line += u'"';
        }
        line += c;
    }
    line += u'"';
}

QString decode(const QByteArray &data)
{
    // A UTF-8 byte order mark, as exportCsv writes it, is dropped before decoding.
    if (data.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(QByteArrayView(data).sliced(3));
    }
    // Any invalid byte sequence sets hasError and sends the whole data to the fallback below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) {
        return text;
    }
    // Spreadsheets on Windows save plain CSV in the system's code page.
    return decodeLanguageFile(data);
}

// The separator the header line uses: a semicolon when it holds more of them than commas outside quotes.
QChar separatorOf(const QString &text)
{
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    // Only the first line counts, and a tie goes to the comma. Example: a;b;"c,d";e has 3
    // semicolons and no comma outside quotes, so ';' is chosen.
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            break;
        } else if (!quoted && c == u',') {
            ++commas;
        } else if (!quoted && c == u';') {
            ++semicolons;
        }
    }
    return semicolons > commas ? u';' : u',';
}

struct Record
{
    QStringList fields;
    int line = 0;
};

// Splits `text` into records. Returns the line and reason of the first malformed record, if any.
std::optional<std::pair<int, QString>> splitRecords(const QString &text, QChar separator, QVector<Record> &records)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    int line = 1;
    // Each pass reads one record, which ends at a line break outside quotes or at the end of the
    // text, so a final line break adds no empty record.
    while (i < size) {
        Record record;
        record.line = line;
        QString field;
        bool endOfRecord = false;
        while (!endOfRecord) {
            field.clear();
            // Inside quotes, "" stands for one quote, and line breaks stay in the field text while
            // still advancing the line count.
            if (i < size && text[i] == u'"') {
                ++i;
                bool closed = false;
                while (i < size) {
                    const QChar c = text[i];
                    if (c == u'"') {
                        if (i + 1 < size && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == u'\n') {
                        ++line;
                    }
                    field += c;
                    ++i;
                }
                if (!closed) {
                    return std::pair{record.line, u"a quoted field is not closed"_s};
                }
                // Only a separator or a line break may follow the closing quote: "a"x fails here.
                if (i < size && text[i] != separator && text[i] != u'\r' && text[i] != u'\n') {
                    return std::pair{record.line, u"text follows the closing quote of a field"_s};
                }
            } else {
                while (i < size && text[i] != separator && text[i] != u'\r' && text[i] != u'\n') {
                    if (text[i] == u'"') {
                        return std::pair{record.line, u"a quote inside a field that is not quoted"_s};
                    }
                    field += text[i];
                    ++i;
                }
            }
            // A separator just before the end yields one more empty field: a,b, gives three
            // fields.
            record.fields.append(field);
            if (i >= size) {
                endOfRecord = true;
            } else if (text[i] == separator) {
                ++i;
            } else {
                if (text[i] == u'\r') {
                    ++i;
                }
                if (i < size && text[i] == u'\n') {
                    ++i;
                }
                ++line;
                endOfRecord = true;
            }
        }
        records.append(record);
    }
    return std::nullopt;
}

// The attribute name a header cell gives: the name in brackets at its end, or the whole cell.
QString headerName(const QString &cell)
{
    // Example: "Slave ID [Slave_ID]" gives Slave_ID, matching the cells exportCsv writes; a cell
    // ending in ] with no [ is used whole.
    const QString trimmed = cell.trimmed();
    if (trimmed.endsWith(u']')) {
        const qsizetype open = trimmed.lastIndexOf(u'[');
        if (open >= 0) {
            return trimmed.sliced(open + 1, trimmed.size() - open - 2).trimmed();
        }
    }
    return trimmed;
}

bool allEmpty(const QStringList &fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const QString &f) { return f.isEmpty(); });
}

} // namespace

// Exact, case-sensitive match; any other name yields no kind.
std::optional<TableKind> tableKind(const QString &name)
{
    if (name == u"uplink") {
        return TableKind::Uplink;
    }
    if (name == u"downlink") {
        return TableKind::Downlink;
    }
    if (name == u"read") {
        return TableKind::Read;
    }
    if (name == u"write") {
        return TableKind::Write;
    }
    return std::nullopt;
}

std::span<const rulefile::Attribute> attributesOf(TableKind kind)
{
    switch (kind) {
    case TableKind::Uplink:
        return LoRaWANRules::uplinkAttributes();
    case TableKind::Downlink:
        return LoRaWANRules::downlinkAttributes();
    case TableKind::Read:
        return ModbusRequests::readAttributes();
    case TableKind::Write:
        return ModbusRequests::writeAttributes();
    }
    return {};
}

QByteArray exportCsv(const RuleTable &table, std::span<const rulefile::Attribute> attributes, const Texts &texts)
{
    QString out;
    bool first = true;
    for (const rulefile::Attribute &attribute : attributes) {
        if (attribute.column <= 0) {
            continue; // always empty in the file: nothing to move
        }
        if (!first) {
            out += u',';
        }
        first = false;
        // The attribute name in brackets lets readCsv map the column back whatever language the
        // title is in; an empty title leaves only "[name]".
        const QString title = texts.text(table.column(attribute.column).headerText).trimmed();
        const QString name = QString::fromLatin1(attribute.name);
        appendField(out, title.isEmpty() ? u"[%1]"_s.arg(name) : u"%1 [%2]"_s.arg(title, name));
    }
    out += u"\r\n"_s;
    // Only rows up to ruleCount are written, not the whole capacity.
    const int rules = table.ruleCount();
    for (int r = 0; r < rules; ++r) {
        first = true;
        for (const rulefile::Attribute &attribute : attributes) {
            if (attribute.column <= 0) {
                continue;
            }
            if (!first) {
                out += u',';
            }
            first = false;
            appendField(out, table.field(r, attribute.column));
        }
        out += u"\r\n"_s;
    }
    // The byte order mark lets decode recognise the text as UTF-8 when it is read back.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

CsvRead readCsv(const QByteArray &data, const RuleTable &table, std::span<const rulefile::Attribute> attributes)
{
    CsvRead result;
    const QString text = decode(data);
    QVector<Record> records;
    if (const auto malformed = splitRecords(text, separatorOf(text), records)) {
        result.malformedLine = malformed->first;
        result.reason = malformed->second;
        return result;
    }
    // Reached with empty data, since splitRecords then makes no record.
    if (records.isEmpty()) {
        result.malformedLine = 1;
        result.reason = u"the file has no header line"_s;
        return result;
    }
    // Column of the file -> data column of the table (0: read past); the first of equal names counts.
    const Record &header = records.first();
    // columnOf has one entry per file column; taken is indexed by data column from 1, so slot 0
    // stays unused.
    QVector<int> columnOf(header.fields.size(), 0);
    QVector<bool> taken(table.dataColumnCount() + 1, false);
    bool any = false;
    for (qsizetype c = 0; c < header.fields.size(); ++c) {
        const QString name = headerName(header.fields[c]);
        for (const rulefile::Attribute &attribute : attributes) {
            // Matching ignores case. Example: with two Type columns, the second finds its data
            // column taken and maps to 0.
            if (attribute.column > 0 && !taken[attribute.column] &&
                name.compare(QLatin1StringView(attribute.name), Qt::CaseInsensitive) == 0) {
                columnOf[c] = attribute.column;
                taken[attribute.column] = true;
                any = true;
                break;
            }
        }
    }
    if (!any) {
        result.malformedLine = header.line;
        result.reason = u"the header line names none of the table's columns"_s;
        return result;
    }
    // Each row starts as a copy of the new row, so data columns the header does not name keep
    // their new-row values.
    const QStringList fresh = table.newRow();
    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record &record = records[r];
        // Lines whose fields are all empty, such as a blank line, are skipped without error.
        if (allEmpty(record.fields)) {
            continue;
        }
        // Spreadsheets may end a line with empty fields beyond the header; anything else must match it.
        qsizetype count = record.fields.size();
        while (count > header.fields.size() && record.fields[count - 1].isEmpty()) {
            --count;
        }
        // Example with a three-field header: 1,2,3,, trims to three and passes, while 1,2 and
        // 1,2,3,4 both fail.
        if (count != header.fields.size()) {
            result.malformedLine = record.line;
            result.reason = u"the line has %1 fields, the header %2"_s.arg(count).arg(header.fields.size());
            // A mismatch on any line discards every row already read, so a failed read never
            // yields a partial import.
            result.rows.clear();
            result.lines.clear();
            return result;
        }
        QStringList row = fresh;
        for (qsizetype c = 0; c < count; ++c) {
            if (columnOf[c] > 0) {
                // Data column c is entry c - 1 of the row list, which holds the data columns from
                // 1 upward.
                row[columnOf[c] - 1] = record.fields[c];
            }
        }
        result.rows.append(row);
        result.lines.append(record.line);
    }
    return result;
}

Placement place(const RuleTable &table, const CsvRead &read, bool append)
{
    Placement placement;
    // Example: capacity 512, 500 rules, 20 rows read, appending: firstRow 500, room 12, imported
    // 12, and the file lines of the last 8 rows go to notFitted. The max keeps room at 0 if
    // ruleCount ever exceeds the capacity.
    placement.firstRow = append ? table.ruleCount() : 0;
    const int room = std::max(0, table.capacity() - placement.firstRow);
    placement.imported = std::min(room, int(read.rows.size()));
    placement.notFitted = read.lines.mid(placement.imported);
    return placement;
}

QVector<QStringList> allRows(const RuleTable &table)
{
    QVector<QStringList> rows;
    rows.reserve(table.capacity());
    // Every row up to the capacity is taken, blank ones included.
    for (int r = 0; r < table.capacity(); ++r) {
        rows.append(table.rowFields(r));
    }
    return rows;
}

QVector<QStringList> importedRows(const RuleTable &table, const CsvRead &read, bool append)
{
    const Placement placement = place(table, read, append);
    QVector<QStringList> rows;
    rows.reserve(table.capacity());
    const QStringList fresh = table.newRow();
    for (int r = 0; r < table.capacity(); ++r) {
        // In replace mode firstRow is 0, so no current row is kept.
        if (r < placement.firstRow) {
            rows.append(table.rowFields(r));
        } else if (r < placement.firstRow + placement.imported) {
            rows.append(read.rows[r - placement.firstRow]);
        } else {
            // Texts left after the end of the rules would otherwise join them behind the import.
            rows.append(fresh);
        }
    }
    return rows;
}

void setAllRows(RuleTable &table, const QVector<QStringList> &rows)
{
    const int count = std::min(table.capacity(), int(rows.size()));
    for (int r = 0; r < count; ++r) {
        // Rows already equal to their new content are not written again.
        if (table.rowFields(r) != rows[r]) {
            table.setRowFields(r, rows[r]);
        }
    }
}

Placement importCsv(RuleTable &table, const CsvRead &read, bool append)
{
    // Both calls of place run before setAllRows changes the table, so they see the same ruleCount;
    // placing after the write would count the imported rows too.
    const Placement placement = place(table, read, append);
    setAllRows(table, importedRows(table, read, append));
    return placement;
}

QString lineList(const QVector<int> &lines)
{
    constexpr qsizetype shown = 10;
    QStringList parts;
    for (qsizetype i = 0; i < lines.size() && i < shown; ++i) {
        parts.append(QString::number(lines[i]));
    }
    QString list = parts.join(u", "_s);
    if (lines.size() > shown) {
        list += u" … "_s + QString::number(lines.last());
    }
    return list;
}

} // namespace ordalis::rulecsv
