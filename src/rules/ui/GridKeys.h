#pragma once

namespace ordalis {

class RuleGrid;

// The grid handlers both rule windows share.

// A double-click on the title of `column`: fits the column to its widest text when the option
// of the grid is on; otherwise nothing happens.
void Auto_Size_Grid_Column(RuleGrid &grid, int column);

// A key pressed in the grid: with the grid's option to jump fields on, Enter moves from a data cell
// to the next shown column, or to column 1 of the next row (the first row after the last). Returns
// true when the key is consumed, which Enter then always is, even when nothing moved.
bool Jump_Grid_Cell(RuleGrid &grid, int key);

} // namespace ordalis
