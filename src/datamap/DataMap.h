#pragma once

#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

namespace ordalis {

class RuleTable;
class Texts;

// The two data areas of the converter. Read requests store into the input area and uplink rules send
// from it; downlink rules fill the output area and write requests take from it.
enum class MapArea
{
    Input,
    Output,
};

// The four rule tables that touch the data areas.
enum class MapTable
{
    Read,     // Modbus read requests: fill input bytes (bit-exact for status types)
    Write,    // Modbus write requests: take output bytes (bit-exact for status types)
    Uplink,   // LoRaWAN uplink rules: send input bytes
    Downlink, // LoRaWAN downlink rules: fill output bytes
};

// One row of a rule table: `row` is the model row (0 first); the windows name it by grid row, row + 1.
struct MapRow
{
    MapTable table = MapTable::Read;
    int row = 0;

    [[nodiscard]] int gridRow() const { return row + 1; }
    friend bool operator==(const MapRow &, const MapRow &) = default;
};

// The stretch of an area one enabled row touches, as bit indices (byte × 8 + bit), both ends included.
// The last bit may lie beyond the area (an uplink or downlink rule reaching past byte 1499).
struct MapSpan
{
    MapRow source;
    qint64 firstBit = 0;
    qint64 lastBit = 0;

    [[nodiscard]] qint64 firstByte() const { return firstBit / 8; }
    [[nodiscard]] qint64 lastByte() const { return lastBit / 8; }
};

// What the map says about a stretch of bytes.
enum class FindingKind
{
    Conflict, // two read requests store into the same bit or byte
    NotFed,   // an uplink rule sends, or a write request takes, bytes nothing fills
    Unused,   // a read request or a downlink rule fills bytes nothing sends or takes
    Outside,  // an uplink or downlink rule reaches beyond the area
};

struct MapFinding
{
    FindingKind kind = FindingKind::Conflict;
    MapArea area = MapArea::Input;
    qint64 firstByte = 0;
    qint64 lastByte = 0;
    QVector<MapRow> rows; // the rows concerned: the one that fills, sends or takes first

    friend bool operator==(const MapFinding &, const MapFinding &) = default;
};

// The state of one byte of an area, in the order a byte is coloured when several apply.
enum class CellState : std::uint8_t
{
    Empty,    // nothing fills it and nothing sends or takes it
    Used,     // filled, and sent or taken
    Conflict, // two read requests store into it
    NotFed,   // sent or taken, filled by nothing
    Unused,   // filled, sent or taken by nothing
};

// The data map of a configuration: which rows fill and which rows send or take every byte of the
// input and output areas, and what does not fit together.
class DataMap
{
public:
    static constexpr int AreaSize = 1500; // bytes of each data area

    // The map of the enabled rows of the four tables, counted as the windows count them (up to the
    // first row whose key column is blank). Rows whose Position, Start Byte or size cannot be read
    // as a stretch of bytes (a number below 0, no points) take no part.
    static DataMap compute(const RuleTable &read, const RuleTable &write, const RuleTable &uplink,
                           const RuleTable &downlink);

    // The map of a configuration's files, read as the rule windows read them. Throws Error as the
    // readers do.
    static DataMap ofFiles(const QString &fileParGen, const QString &fileLoRaWAN, const QString &fileModbus);

    [[nodiscard]] CellState state(MapArea area, int byte) const { return cells(area)[byte]; }
    // True when some rule of the area reaches beyond its last byte.
    [[nodiscard]] bool reachesOutside(MapArea area) const { return m_outside[index(area)]; }
    [[nodiscard]] const QVector<MapFinding> &findings() const { return m_findings; }
    [[nodiscard]] bool hasConflict() const;

    // Every stretch of the area: the filling rows (read requests, downlink rules) and the sending or
    // taking rows (uplink rules, write requests).
    [[nodiscard]] const QVector<MapSpan> &fillers(MapArea area) const { return m_fill[index(area)]; }
    [[nodiscard]] const QVector<MapSpan> &users(MapArea area) const { return m_use[index(area)]; }
    // The spans of `spans` that touch `byte`.
    [[nodiscard]] static QVector<MapSpan> touching(const QVector<MapSpan> &spans, qint64 byte);

private:
    using Cells = std::array<CellState, AreaSize>;
    [[nodiscard]] static int index(MapArea area) { return area == MapArea::Input ? 0 : 1; }
    [[nodiscard]] const Cells &cells(MapArea area) const { return m_cells[index(area)]; }
    void build(MapArea area);

    std::array<Cells, 2> m_cells{};
    std::array<bool, 2> m_outside{};
    std::array<QVector<MapSpan>, 2> m_fill;
    std::array<QVector<MapSpan>, 2> m_use;
    QVector<MapFinding> m_findings;
};

// The name of a row as the windows' messages give it, "[Modbus Read] row 3".
[[nodiscard]] QString rowName(const MapRow &row, const Texts &texts);
// One line telling a finding.
[[nodiscard]] QString findingMessage(const MapFinding &finding, const Texts &texts);
// What touches byte `byte` of `area`, as the map window shows it when the pointer rests on the
// byte: "Input byte 12 - filled by: [Modbus Read] row 1 (bits 0-3) - sent by: [LoraWAN Uplink] row 1".
[[nodiscard]] QString byteDescription(const DataMap &map, MapArea area, int byte, const Texts &texts);
// "12" or "12-19".
[[nodiscard]] QString byteRangeText(qint64 first, qint64 last);

} // namespace ordalis
