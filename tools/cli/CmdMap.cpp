/*
 * Implements the map command: it builds a DataMap from ParGen.xml, LoRaWAN_SetAccess.xml and
 * ModbusM_SetAccess.xml in the folder, then prints it in one of three forms: a JSON document, an
 * SVG file, or one text line per finding. Helpers in the anonymous namespace turn the enums into
 * fixed English names and build the JSON byte by byte and finding by finding. The exit status
 * depends only on map.hasConflict(), whichever output was chosen.
 */
#include "CommandLine.h"
#include "Commands.h"

#include "base/Texts.h"
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "datamap/DataMap.h"
#include "datamap/DataMapPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::cli;

namespace {

// Fixed English names for the JSON output, independent of the language of Texts. Only a value
// outside the listed enumerators falls through to the empty string.
QString kindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Conflict:
        return u"conflict"_s;
    case FindingKind::NotFed:
        return u"not fed"_s;
    case FindingKind::Unused:
        return u"unused"_s;
    case FindingKind::Outside:
        return u"outside"_s;
    }
    return {};
}

// The per-byte state names for the JSON output. As in kindName, the empty string is returned only
// for a value outside the enumerators.
QString stateName(CellState state)
{
    switch (state) {
    case CellState::Empty:
        return u"empty"_s;
    case CellState::Used:
        return u"used"_s;
    case CellState::Conflict:
        return u"conflict"_s;
    case CellState::NotFed:
        return u"not fed"_s;
    case CellState::Unused:
        return u"unused"_s;
    }
    return {};
}

// One name per span, in the order the spans come. Two spans from the same row give its name twice.
QJsonArray rowNames(const QVector<MapSpan> &spans, const Texts &texts)
{
    QJsonArray names;
    for (const MapSpan &span : spans) {
        names.append(rowName(span.source, texts));
    }
    return names;
}

// Every byte of an area with the rows that fill it and the rows that send or take it.
QJsonArray areaJson(const DataMap &map, MapArea area, const QString &useKey, const Texts &texts)
{
    QJsonArray bytes;
    // One entry per byte index, from 0 to AreaSize − 1. The "fill" list and the useKey list
    // ("send" for the input area, "take" for the output area) hold the spans that
    // DataMap::touching returns for byte b.
    for (int b = 0; b < DataMap::AreaSize; ++b) {
        bytes.append(QJsonObject{
            {u"byte"_s, b},
            {u"state"_s, stateName(map.state(area, b))},
            {u"fill"_s, rowNames(DataMap::touching(map.fillers(area), b), texts)},
            {useKey, rowNames(DataMap::touching(map.users(area), b), texts)},
        });
    }
    return bytes;
}

// Each finding carries its kind, its area, the byte range from firstByte to lastByte, the names of
// its rows and its message in the language of texts. The two areas go beside the findings under
// the keys "input" and "output".
QByteArray mapJson(const DataMap &map, const Texts &texts)
{
    QJsonArray findings;
    for (const MapFinding &f : map.findings()) {
        QJsonArray rows;
        for (const MapRow &row : f.rows) {
            rows.append(rowName(row, texts));
        }
        findings.append(QJsonObject{
            {u"kind"_s, kindName(f.kind)},
            {u"area"_s, f.area == MapArea::Input ? u"input"_s : u"output"_s},
            {u"firstByte"_s, f.firstByte},
            {u"lastByte"_s, f.lastByte},
            {u"rows"_s, rows},
            {u"message"_s, findingMessage(f, texts)},
        });
    }
    const QJsonObject root{
        {u"input"_s, areaJson(map, MapArea::Input, u"send"_s, texts)},
        {u"output"_s, areaJson(map, MapArea::Output, u"take"_s, texts)},
        {u"findings"_s, findings},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

// map DIR: which rows fill and which rows send or take every byte of the two data areas.
int cmdMap(const QStringList &args)
{
    CommandLine line(u"map"_s, args);
    line.setDescription(u"Prints what the Modbus requests and the LoRaWAN rules of the configuration in DIR do\n"
                        "to the input and output data areas: read requests storing into the same bits,\n"
                        "bytes sent or written that nothing fills, bytes filled that nothing sends or\n"
                        "writes, rules reaching beyond the 1500 bytes of an area. One line per finding;\n"
                        "exit status 1 when two read requests store into the same bytes, 0 otherwise."_s);
    line.addPositional(u"DIR"_s, u"The configuration folder."_s, u"DIR"_s);
    line.addFlag(u"json"_s, u"Print the whole map as JSON: every byte with its rows, and the findings."_s);
    line.addValueOption(u"svg"_s, u"FILE"_s, u"Write the map as an SVG picture into FILE."_s);
    if (const auto end = line.parse(1, 1)) {
        return *end;
    }
    // The path is made absolute, so the error message and the three joined file paths name the
    // full folder.
    const QString dir = QDir(line.positional().first()).absolutePath();
    if (!QFileInfo(dir).isDir()) {
        return line.fail(Usage, u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir)));
    }
    // The two outputs exclude each other. This is checked after the folder, so a missing folder is
    // reported first.
    if (line.isSet(u"json"_s) && line.isSet(u"svg"_s)) {
        return line.usageError(u"--json and --svg cannot be given together"_s);
    }
    const Texts texts;
    try {
        // ofFiles reports trouble with the three files by throwing Error, which the catch turns
        // into status Failed.
        const DataMap map = DataMap::ofFiles(joinPath(dir, u"ParGen.xml"_s), joinPath(dir, u"LoRaWAN_SetAccess.xml"_s),
                                             joinPath(dir, u"ModbusM_SetAccess.xml"_s));
        if (line.isSet(u"json"_s)) {
            printOut(QString::fromUtf8(mapJson(map, texts)));
        } else if (line.isSet(u"svg"_s)) {
            // In the SVG case nothing goes to stdout and the findings are not printed.
            writeFileAtomic(line.value(u"svg"_s), dataMapSvg(map, texts));
        } else if (map.findings().isEmpty()) {
            // The single line printed when the map has no findings.
            printOut(texts.text(3229) + u'\n');
        } else {
            for (const MapFinding &finding : map.findings()) {
                printOut(findingMessage(finding, texts) + u'\n');
            }
        }
        // Only a conflict gives Failed (1), even after JSON or SVG was written. Other finding
        // kinds still end as Success (0).
        return map.hasConflict() ? Failed : Success;
    } catch (const Error &e) {
        return line.fail(Failed, e.message());
    }
}
