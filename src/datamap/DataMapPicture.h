#pragma once

#include "datamap/DataMap.h"

#include <QByteArray>

#include <cstdint>

namespace ordalis {

class Texts;

// How the map is drawn, shared by the window and the picture for reports.
namespace mappicture {

inline constexpr int Columns = 50; // bytes per line of an area: 30 lines of 50 bytes

// The colour of a byte's state, as 0xRRGGBB.
[[nodiscard]] constexpr std::uint32_t colour(CellState state)
{
    switch (state) {
    case CellState::Empty:
        return 0xFFFFFF;
    case CellState::Used:
        return 0x5CB85C;
    case CellState::Conflict:
        return 0xD9303A;
    case CellState::NotFed:
        return 0xF0A030;
    case CellState::Unused:
        return 0x8FB8E8;
    }
    return 0xFFFFFF;
}
// The colour of the mark after the last byte when a rule reaches beyond the area.
inline constexpr std::uint32_t OutsideColour = 0x8040A0;

// The UI text entry naming a state in the legend.
[[nodiscard]] constexpr int stateText(CellState state)
{
    switch (state) {
    case CellState::Used:
        return 3208;
    case CellState::Conflict:
        return 3209;
    case CellState::NotFed:
        return 3210;
    case CellState::Unused:
        return 3211;
    case CellState::Empty:
        break;
    }
    return 3213;
}
inline constexpr int OutsideText = 3212;
inline constexpr int AssumptionText = 3214;

} // namespace mappicture

// The map as an SVG picture: both areas as grids of 50 bytes a line, the legend and the findings.
[[nodiscard]] QByteArray dataMapSvg(const DataMap &map, const Texts &texts);

} // namespace ordalis
