#pragma once

#include <QTableView>

#include <utility>

namespace ordalis {

class RuleDelegate;
class RuleTable;

// The view of a rule table: its columns as the table describes them (width, hidden, editor kind,
// colour), a whole-row selection by a click on the row number, the column fitting on a double-click
// of the header and the move to the next cell with Enter, both when the user's options ask for it.
class RuleGrid : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuleGrid)

public:
    explicit RuleGrid(QWidget *parent = nullptr);

    // Shows `table` (not owned): column widths and hidden columns from its descriptions.
    void setRuleTable(RuleTable *table);
    // Gives every column back the width its description sets (undoing the user's fitting).
    void resetColumnWidths();
    [[nodiscard]] RuleTable *ruleTable() const { return m_table; }

    // The model row of the current cell; -1 when there is none.
    [[nodiscard]] int currentRow() const;
    // Makes (row, column) the current cell and selects it.
    void setCurrentCell(int row, int column);
    // Selects the whole of `row`, keeping it the current row.
    void selectGridRow(int row);

    // Writes an open cell editor's text into the table and closes the editor.
    void commitEdit();

    // Shows a cell's text as its hint when the pointer rests on it.
    void setCellHints(bool on) { m_cellHints = on; }
    [[nodiscard]] bool cellHints() const { return m_cellHints; }
    // The hint of a cell: its text when cell hints are on, otherwise nothing.
    [[nodiscard]] QString cellHint(const QModelIndex &index) const;

    // The user's grid options: Enter moves to the next field; a double click on a column title fits
    // the column to its texts.
    void setOptions(bool jumpFieldTables, bool doubleClickAutoSize);
    [[nodiscard]] bool jumpFieldTables() const { return m_jumpFieldTables; }
    [[nodiscard]] bool doubleClickAutoSize() const { return m_doubleClickAutoSize; }

    // The width that fits the widest text of `column`, its title included.
    [[nodiscard]] int fittedColumnWidth(int column) const;

    static constexpr int RowHeight = 20;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyboardSearch(const QString &search) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void cellClicked(const QModelIndex &index);
    void headerDoubleClicked(int column);

    RuleTable *m_table = nullptr;
    RuleDelegate *m_delegate;
    bool m_cellHints = false;
    bool m_jumpFieldTables = false;
    bool m_doubleClickAutoSize = false;
    std::pair<int, int> m_pressedCell{-1, -1}; // (row, column) of the current cell a plain left press hit
};

} // namespace ordalis
