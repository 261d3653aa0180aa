/*
 * A table view for one RuleTable that keeps single-cell selection, fixed-height rows and column
 * widths and hidden columns taken from the table. setRuleTable binds a table, reapplies its widths
 * and follows its hidden-column changes. The press and release handlers open the editor when a
 * click lands on the already current, selected cell. Enter and header double-clicks go through the
 * shared GridKeys handlers, each governed by the options given to setOptions, which are passed on
 * to the RuleDelegate. With cell hints on, a tooltip shows the full text of the cell under the
 * mouse.
 */
#include "rules/ui/RuleGrid.h"

#include "common/ui/ElidedText.h"
#include "rules/RuleTable.h"
#include "rules/ui/GridKeys.h"
#include "rules/ui/RuleDelegate.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace ordalis {

// The delegate is parented to the grid, so the grid deletes it.
RuleGrid::RuleGrid(QWidget *parent) : QTableView(parent), m_delegate(new RuleDelegate(this))
{
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A click on the current cell opens its editor at once (see mouseReleaseEvent): the view's own
    // delayed opening drops or misroutes the keys a user types while it waits.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Tab and Backtab move between cells rather than leaving the grid.
    setTabKeyNavigation(true);

    // The number column stands for the row header; rows keep one height, so no row is ever measured.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);

    // A double-click on a title, or on the divider after it, fits the column only when the user's
    // option asks for it.
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &RuleGrid::headerDoubleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, &RuleGrid::headerDoubleClicked);
    // A click on column 0 selects the whole row through cellClicked.
    connect(this, &QTableView::clicked, this, &RuleGrid::cellClicked);
}

void RuleGrid::setOptions(bool jumpFieldTables, bool doubleClickAutoSize)
{
    m_jumpFieldTables = jumpFieldTables;
    m_doubleClickAutoSize = doubleClickAutoSize;
    // The delegate needs the jump option too, so that Enter writes the editor's text before the
    // grid moves.
    m_delegate->setJumpFieldTables(jumpFieldTables);
}

void RuleGrid::setRuleTable(RuleTable *table)
{
    if (m_table) {
        // Drops the old table's connections so that its hidden-column changes no longer reach this
        // grid.
        disconnect(m_table, nullptr, this, nullptr);
    }
    m_table = table;
    // A null table is allowed and leaves the grid with no model, widths or hidden columns to set.
    setModel(table);
    if (!table) {
        return;
    }
    resetColumnWidths();
    for (int c = 0; c < table->columnCount(); ++c) {
        setColumnHidden(c, table->isColumnHidden(c));
    }
    // The table's signal is connected straight to setColumnHidden, so later changes in the table
    // show or hide columns without a call from here.
    connect(table, &RuleTable::columnHiddenChanged, this, &RuleGrid::setColumnHidden);
}

void RuleGrid::resetColumnWidths()
{
    if (!m_table) {
        return;
    }
    for (int c = 0; c < m_table->columnCount(); ++c) {
        // The widths defined by the table's columns replace any widths the user set by dragging.
        setColumnWidth(c, m_table->column(c).width);
    }
}

int RuleGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    // -1 when there is no current cell.
    return current.isValid() ? current.row() : -1;
}

void RuleGrid::setCurrentCell(int row, int column)
{
    if (!m_table) {
        return;
    }
    setCurrentIndex(m_table->index(row, column));
}

void RuleGrid::selectGridRow(int row)
{
    if (!m_table || !m_table->hasRow(row)) {
        return;
    }
    const QModelIndex first = m_table->index(row, 0);
    // NoUpdate moves the current cell to column 0 without touching the selection, which the next
    // call then replaces with the whole row.
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(first, m_table->index(row, m_table->columnCount() - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

void RuleGrid::commitEdit()
{
    // Only an open editor is written; with none open nothing changes.
    if (state() != QAbstractItemView::EditingState) {
        return;
    }
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        // NoHint closes the editor without moving to another cell.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QString RuleGrid::cellHint(const QModelIndex &index) const
{
    if (!m_cellHints || !index.isValid()) {
        return {};
    }
    // The edit text is returned whole, not the display text.
    return index.data(Qt::EditRole).toString();
}

int RuleGrid::fittedColumnWidth(int column) const
{
    if (!m_table) {
        return 0;
    }
    // Starting from the header's hint keeps the column at least as wide as its title; e.g. a title
    // of 60 and a widest cell of 85 give 85.
    int width = horizontalHeader()->sectionSizeHint(column);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Every row is measured, so the time grows with the number of rows.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        width = std::max(width, m_delegate->sizeHint(option, m_table->index(row, column)).width());
    }
    return width;
}

void RuleGrid::keyPressEvent(QKeyEvent *event)
{
    // An Enter consumed by the jump handler never reaches the view's own key handling.
    if (Jump_Grid_Cell(*this, event->key())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RuleGrid::keyboardSearch(const QString &)
{
    // Typed text is a cell's value, never a search that would move the current row.
}

void RuleGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a plain left press on the current, selected cell that has no editor open counts; any
    // other press records {-1, -1}.
    const bool onCurrent = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
                           index.isValid() && index == currentIndex() && state() != EditingState &&
                           selectionModel()->isSelected(index);
    m_pressedCell = onCurrent ? std::pair(index.row(), index.column()) : std::pair(-1, -1);
    QTableView::mousePressEvent(event);
}

void RuleGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first so the view has updated the current cell before it is compared.
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const std::pair pressed = m_pressedCell;
    // Reset at once so that a later release without a recorded press cannot open an editor.
    m_pressedCell = {-1, -1};
    // The first click on a cell only makes it current; a click that starts and ends on the already
    // current cell opens its editor.
    if (index.isValid() && pressed == std::pair(index.row(), index.column()) && index == currentIndex() &&
        state() != EditingState) {
        edit(index);
    }
}

bool RuleGrid::viewportEvent(QEvent *event)
{
    // True is returned whether or not a hint exists, so the view's own tooltip never shows while
    // cell hints are on.
    if (event->type() == QEvent::ToolTip && m_cellHints) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString hint = cellHint(indexAt(help->pos()));
        if (hint.isEmpty()) {
            // An empty hint hides any tooltip still on screen from another cell.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), plainToolTip(hint), viewport()); // the text of the file
        }
        return true;
    }
    return QTableView::viewportEvent(event);
}

void RuleGrid::cellClicked(const QModelIndex &index)
{
    // Only column 0, the number column, selects the whole row.
    if (index.isValid() && index.column() == 0) {
        selectGridRow(index.row());
    }
}

void RuleGrid::headerDoubleClicked(int column)
{
    Auto_Size_Grid_Column(*this, column);
}

} // namespace ordalis
