/*
 * Holds the double-click and Enter handlers that both rule grids use; each checks the grid's own
 * option first and does nothing when it is off.
 */
#include "rules/ui/GridKeys.h"

#include "rules/RuleTable.h"
#include "rules/ui/RuleGrid.h"

namespace ordalis {

void Auto_Size_Grid_Column(RuleGrid &grid, int column)
{
    if (!grid.doubleClickAutoSize() || !grid.ruleTable() || column < 0 || column >= grid.ruleTable()->columnCount()) {
        return;
    }
    grid.setColumnWidth(column, grid.fittedColumnWidth(column));
}

bool Jump_Grid_Cell(RuleGrid &grid, int key)
{
    if (!grid.jumpFieldTables() || (key != Qt::Key_Return && key != Qt::Key_Enter)) {
        return false;
    }
    const QModelIndex current = grid.currentIndex();
    if (grid.ruleTable() && current.isValid()) {
        // jumpTarget picks the cell to move to; an empty answer leaves the current cell where it
        // is, yet Enter is still consumed.
        if (const auto target = grid.ruleTable()->jumpTarget(current.row(), current.column())) {
            grid.setCurrentCell(target->first, target->second);
        }
    }
    return true;
}

} // namespace ordalis
