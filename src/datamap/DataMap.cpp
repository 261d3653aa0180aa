/*
 * Builds the data map of a configuration. compute() turns the enabled rows of the four rule tables
 * into bit spans: read requests fill the input area and uplink rules send from it, while downlink
 * rules fill the output area and write requests take from it. build() then runs once per area,
 * input first; it marks each area's bytes, records findings and sets each byte's cell state.
 * m_findings is shared by both areas and holds the input findings ahead of the output ones. The
 * free functions turn spans and findings into the texts the windows and the picture show.
 */
#include "datamap/DataMap.h"

#include "base/Texts.h"
#include "common/IntReading.h"
#include "rules/LoRaWANRules.h"
#include "rules/LoRaWANRulesFormat.h"
#include "rules/ModbusRequests.h"
#include "rules/ModbusRequestsFormat.h"
#include "rules/RuleTable.h"
#include "rules/RuleText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// The last byte index of an area, 1499; every mark and gap is clipped to it, while findings may
// keep ends beyond it.
constexpr qint64 kLastByte = DataMap::AreaSize - 1;

// The stretch of a Modbus request: bit-exact for the status types, whole bytes for registers, with
// the space rule of the requests' save check.
void addRequests(const RuleTable &table, MapTable kind, bool readRequests, int typeColumn, int positionColumn,
                 int npointColumn, int startBitColumn, QVector<MapSpan> &spans)
{
    const int rows = table.ruleCount();
    for (int r = 0; r < rows; ++r) {
        // Enabled as the requests window counts it, the rows its check passes.
        if (!modbusfile::isRequestCheckedAsEnabled(table.field(r, 1))) {
            continue;
        }
        const qint64 position = fieldInteger(table.field(r, positionColumn));
        const qint64 npoint = fieldInteger(table.field(r, npointColumn));
        // A Position below 0 or fewer than 1 point leaves the row out of the map.
        if (position < 0 || npoint < 1) {
            continue;
        }
        // Bits count from the first bit of byte Position: a status request at Position 10 and
        // Start Bit 3 with 4 points covers bits 83 to 86, all in byte 10.
        MapSpan span{{kind, r}, position * 8, 0};
        if (ModbusRequests::isStatusType(table.field(r, typeColumn), readRequests)) {
            const qint64 startBit = integerOr(table.field(r, startBitColumn), 0);
            // A negative start bit drops the row, as a negative Position does.
            if (startBit < 0) {
                continue;
            }
            span.firstBit += startBit;
            span.lastBit = span.firstBit + npoint - 1;
        } else {
            // Registers take two bytes a point: Position 10 with 3 points ends at bit (10 + 6) × 8
            // − 1 = 127, so it covers bytes 10 to 15.
            span.lastBit = (position + 2 * npoint) * 8 - 1;
        }
        spans.append(span);
    }
}

// The stretch of a LoRaWAN rule: Num. Byte whole bytes from Start Byte; a rule of no bytes touches none.
void addRules(const RuleTable &table, MapTable kind, int startColumn, int sizeColumn, QVector<MapSpan> &spans)
{
    const int rows = table.ruleCount();
    for (int r = 0; r < rows; ++r) {
        if (!lorawanfile::isRuleEnabled(table.field(r, 1))) {
            continue;
        }
        const qint64 start = fieldInteger(table.field(r, startColumn));
        const qint64 size = fieldInteger(table.field(r, sizeColumn));
        if (start < 0 || size < 1) {
            continue;
        }
        // Start 5 with 4 bytes covers bits 40 to 71, bytes 5 to 8; the end is not clipped, so
        // build() can still find rules reaching outside.
        spans.append(MapSpan{{kind, r}, start * 8, (start + size) * 8 - 1});
    }
}

// Calls `run(first, last)` for every stretch of bytes of [first, last] (clipped to the area) where
// `marked` is false.
template <typename Marked, typename Run> void forEachGap(qint64 first, qint64 last, Marked &&marked, Run &&run)
{
    // Only the end is clipped: a stretch starting past byte 1499 runs no gap, and marked() is only
    // asked about bytes inside the area.
    last = std::min(last, kLastByte);
    qint64 b = first;
    while (b <= last) {
        if (marked(b)) {
            ++b;
            continue;
        }
        const qint64 start = b;
        while (b <= last && !marked(b)) {
            ++b;
        }
        // Example: [0, 9] with bytes 3 and 4 marked calls run(0, 2) and then run(5, 9).
        run(start, b - 1);
    }
}

} // namespace

DataMap DataMap::compute(const RuleTable &read, const RuleTable &write, const RuleTable &uplink,
                         const RuleTable &downlink)
{
    using M = ModbusRequests;
    using L = LoRaWANRules;
    DataMap map;
    // Read requests and uplink rules go to slot 0, downlink rules and write requests to slot 1,
    // the slots index() gives the input and output areas.
    addRequests(read, MapTable::Read, true, M::ReadType, M::ReadPosition, M::ReadNPoint, M::ReadStartBit,
                map.m_fill[0]);
    addRules(uplink, MapTable::Uplink, L::UpStartByte, L::UpNumByte, map.m_use[0]);
    addRules(downlink, MapTable::Downlink, L::DownStartByte, L::DownNumByte, map.m_fill[1]);
    addRequests(write, MapTable::Write, false, M::WriteType, M::WritePosition, M::WriteNPoint, M::WriteStartBit,
                map.m_use[1]);
    // Input must be built first: its conflict sort runs over the whole of m_findings and reads two
    // rows of each, which only conflict findings have.
    map.build(MapArea::Input);
    map.build(MapArea::Output);
    return map;
}

DataMap DataMap::ofFiles(const QString &fileParGen, const QString &fileLoRaWAN, const QString &fileModbus)
{
    LoRaWANRules rules;
    // The LoRaWAN rules are opened in the context read from the general parameters file before
    // their own file is loaded.
    rules.open(LoRaWANRules::readContext(fileParGen));
    (void)rules.load(fileLoRaWAN);
    ModbusRequests requests;
    requests.open();
    (void)requests.load(fileModbus);
    return compute(requests.readTable(), requests.writeTable(), rules.uplink(), rules.downlink());
}

void DataMap::build(MapArea area)
{
    const int a = index(area);
    const QVector<MapSpan> &fill = m_fill[a];
    const QVector<MapSpan> &use = m_use[a];
    std::array<bool, AreaSize> filled{};
    std::array<bool, AreaSize> used{};
    std::array<bool, AreaSize> conflict{};
    // Marks a span's bytes but stops at the area's last byte, so a rule reaching beyond it cannot
    // write past the arrays.
    const auto mark = [](std::array<bool, AreaSize> &bytes, const MapSpan &span) {
        const qint64 last = std::min(span.lastByte(), kLastByte);
        for (qint64 b = span.firstByte(); b <= last; ++b) {
            bytes[b] = true;
        }
    };
    for (const MapSpan &span : fill) {
        mark(filled, span);
    }
    for (const MapSpan &span : use) {
        mark(used, span);
    }

    // Two read requests storing into the same bit: sorted by their first bit, each span meets the
    // spans after it that start before it ends.
    if (area == MapArea::Input) {
        // A copy is sorted, so m_fill keeps table order for fillers() and touching().
        QVector<MapSpan> sorted = fill;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const MapSpan &x, const MapSpan &y) { return x.firstBit < y.firstBit; });
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            // Because the spans are sorted by first bit, the first span starting after span i ends
            // stops the search. Spans that only share a byte at different bits, such as bits 0-3
            // and 4-7, never meet.
            for (qsizetype j = i + 1; j < sorted.size() && sorted[j].firstBit <= sorted[i].lastBit; ++j) {
                // x is the lower row, so each conflict names the earlier row first.
                const MapSpan &x = sorted[i].source.row < sorted[j].source.row ? sorted[i] : sorted[j];
                const MapSpan &y = &x == &sorted[i] ? sorted[j] : sorted[i];
                // The shared bits become bytes: bits 80-127 and 83-86 overlap in 83-86, which is
                // byte 10 alone.
                const qint64 first = std::max(x.firstBit, y.firstBit) / 8;
                const qint64 last = std::min(x.lastBit, y.lastBit) / 8;
                // An overlap wholly past the area is not reported; one that starts inside keeps
                // its unclipped end in the finding and colours only the bytes inside.
                if (first > kLastByte) {
                    continue;
                }
                m_findings.append(MapFinding{FindingKind::Conflict, area, first, last, {x.source, y.source}});
                for (qint64 b = first; b <= std::min(last, kLastByte); ++b) {
                    conflict[b] = true;
                }
            }
        }
        // Orders the conflicts by their row pair; each pair is met only once, so no two keys are
        // equal.
        std::sort(m_findings.begin(), m_findings.end(), [](const MapFinding &x, const MapFinding &y) {
            return std::pair(x.rows[0].row, x.rows[1].row) < std::pair(y.rows[0].row, y.rows[1].row);
        });
    }

    // Rules reaching beyond the area: the uplink rules of the input area, the downlink rules of the output area.
    const QVector<MapSpan> &lora = area == MapArea::Input ? use : fill;
    // Only LoRaWAN rules give Outside findings; a request reaching past the area is just clipped.
    for (const MapSpan &span : lora) {
        if (span.lastByte() > kLastByte) {
            m_outside[a] = true;
            m_findings.append(MapFinding{FindingKind::Outside, area, span.firstByte(), span.lastByte(), {span.source}});
        }
    }
    // Each sending or taking span reports every stretch inside the area that no filler marks, one
    // NotFed finding per stretch.
    for (const MapSpan &span : use) {
        forEachGap(span.firstByte(), span.lastByte(), [&](qint64 b) { return filled[b]; }, [&](qint64 f, qint64 l) {
            m_findings.append(MapFinding{FindingKind::NotFed, area, f, l, {span.source}});
        });
    }
    // Likewise, each filling span reports the stretches no sending or taking row marks as Unused.
    for (const MapSpan &span : fill) {
        forEachGap(span.firstByte(), span.lastByte(), [&](qint64 b) { return used[b]; }, [&](qint64 f, qint64 l) {
            m_findings.append(MapFinding{FindingKind::Unused, area, f, l, {span.source}});
        });
    }

    Cells &cells = m_cells[a];
    // Conflict outranks every other state; a byte that is sent or taken shows NotFed when nothing
    // fills it. Conflict can only arise in the input area.
    for (int b = 0; b < AreaSize; ++b) {
        if (conflict[b]) {
            cells[b] = CellState::Conflict;
        } else if (used[b]) {
            cells[b] = filled[b] ? CellState::Used : CellState::NotFed;
        } else {
            cells[b] = filled[b] ? CellState::Unused : CellState::Empty;
        }
    }
}

bool DataMap::hasConflict() const
{
    return std::any_of(m_findings.begin(), m_findings.end(),
                       [](const MapFinding &f) { return f.kind == FindingKind::Conflict; });
}

QVector<MapSpan> DataMap::touching(const QVector<MapSpan> &spans, qint64 byte)
{
    QVector<MapSpan> result;
    for (const MapSpan &span : spans) {
        // Compares whole bytes, so a status span holding only some bits of the byte still counts
        // as touching it.
        if (span.firstByte() <= byte && byte <= span.lastByte()) {
            result.append(span);
        }
    }
    return result;
}

QString rowName(const MapRow &row, const Texts &texts)
{
    static constexpr int kNames[] = {3204, 3205, 3206, 3207}; // Read, Write, Uplink, Downlink
    // Indexes by the MapTable value, so the array of text ids must follow the enum order; the grid
    // row is appended as it stands.
    return texts.text(kNames[static_cast<int>(row.table)]) + QString::number(row.gridRow());
}

QString byteDescription(const DataMap &map, MapArea area, int byte, const Texts &texts)
{
    const auto names = [&](const QVector<MapSpan> &spans) {
        QStringList list;
        for (const MapSpan &span : DataMap::touching(spans, byte)) {
            QString name = rowName(span.source, texts);
            // A status request taking part of the byte says which bits.
            const qint64 low = std::max(span.firstBit, qint64(byte) * 8) - qint64(byte) * 8;
            const qint64 high = std::min(span.lastBit, qint64(byte) * 8 + 7) - qint64(byte) * 8;
            if (low > 0 || high < 7) {
                name += u" ("_s + texts.text(3233) + byteRangeText(low, high) + u')';
            }
            list << name;
        }
        // A byte no row touches shows a dash.
        return list.isEmpty() ? u"-"_s : list.join(u", "_s);
    };
    const bool input = area == MapArea::Input;
    return texts.text(input ? 3221 : 3222) + QString::number(byte) + u" - "_s + texts.text(3223) +
           names(map.fillers(area)) + u" - "_s + texts.text(input ? 3224 : 3225) + names(map.users(area));
}

QString byteRangeText(qint64 first, qint64 last)
{
    return first == last ? QString::number(first) : u"%1-%2"_s.arg(first).arg(last);
}

QString findingMessage(const MapFinding &finding, const Texts &texts)
{
    const QString bytes = byteRangeText(finding.firstByte, finding.lastByte);
    // QVector::value gives a default MapRow when a finding has fewer rows; only Conflict reads the
    // second row.
    const QString first = rowName(finding.rows.value(0), texts);
    const bool input = finding.area == MapArea::Input;
    switch (finding.kind) {
    case FindingKind::Conflict:
        return texts.text(3215).arg(first, rowName(finding.rows.value(1), texts), bytes);
    case FindingKind::NotFed:
        return texts.text(input ? 3216 : 3217).arg(first, bytes);
    case FindingKind::Unused:
        return texts.text(input ? 3218 : 3219).arg(first, bytes);
    case FindingKind::Outside:
        return texts.text(3220).arg(first, bytes);
    }
    // Reached only by a value outside the four kinds.
    return {};
}

} // namespace ordalis
