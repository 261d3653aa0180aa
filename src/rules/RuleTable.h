#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>
#include <utility>

namespace ordalis {

class Texts;

// How a column of a rule grid is edited.
enum class EditorKind
{
    None,     // the number column: shown, never edited
    Text,     // free text, any characters, no length limit
    CheckBox, // ticked when the text is "Y"; ticking writes "Y", clearing writes "N"
    List,     // drop-down list of fixed items; a loaded text outside the items is shown unchanged
};

// Everything a view needs to show one column of a rule grid.
struct RuleColumn
{
    int headerText = 0; // UI text entry of the column title
    int hintText = 0;   // UI text entry of the header hint; 0 when the column has none
    EditorKind editor = EditorKind::Text;
    QStringList items; // the items of a List column, as stored in the cell
    int width = 60;    // pixels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<std::uint32_t> colour; // background as 0xRRGGBB; nothing for the window's own colour
    bool hidden = false;                 // a hidden column keeps its texts and takes part in every row operation
};

// A column description as the rule files' tables list them.
[[nodiscard]] inline RuleColumn ruleColumn(int header, int hint, EditorKind editor, int width, Qt::Alignment alignment,
                                           std::optional<std::uint32_t> colour, QStringList items = {})
{
    RuleColumn c;
    c.headerText = header;
    c.hintText = hint;
    c.editor = editor;
    c.width = width;
    c.alignment = alignment;
    c.colour = colour;
    c.items = std::move(items);
    return c;
}

// The grid model shared by the rule editors: a fixed number of rows of texts. Column 0 is the row
// number (row + numberBase, never stored, never edited), column 1 is Enable, the data columns follow.
// Rows are model rows: row 0 is the first data row, shown as grid row 1.
class RuleTable : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuleTable)

public:
    // `columns` describes every column, the number column first; `numberBase` is the number shown in
    // row 0; `keyColumn` is the column whose blank text ends the list of rules.
    RuleTable(QVector<RuleColumn> columns, int numberBase, int keyColumn, QObject *parent = nullptr);

    // Qt item model interface. Data columns answer DisplayRole/EditRole with their text and, for
    // check-box columns, CheckStateRole; headers answer DisplayRole with the title and ToolTipRole
    // with the hint, both taken from the texts set with setTexts() when asked (none without them).
    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The UI texts the column titles and hints are taken from; `texts` must outlive the table.
    void setTexts(const Texts *texts);

    // The description of column `column` (0 is the number column).
    [[nodiscard]] const RuleColumn &column(int column) const { return m_columns.at(column); }
    // The number of data columns (Enable and the fields after it, hidden ones included).
    [[nodiscard]] int dataColumnCount() const { return static_cast<int>(m_columns.size()) - 1; }
    // The column whose blank text (after trimming) ends the list of rules.
    [[nodiscard]] int keyColumn() const { return m_keyColumn; }
    // The number shown in the number column of `row`.
    [[nodiscard]] int rowNumber(int row) const { return row + m_numberBase; }

    // Hides or shows a data column; its texts stay and row operations still move them.
    void setColumnHidden(int column, bool hidden);
    [[nodiscard]] bool isColumnHidden(int column) const { return m_columns.at(column).hidden; }

    // The number of data rows.
    [[nodiscard]] int capacity() const { return m_capacity; }
    // True when `row` is a data row of the table.
    [[nodiscard]] bool hasRow(int row) const { return row >= 0 && row < m_capacity; }
    // Sets the number of data rows and makes every row a new row.
    void setCapacity(int rows);
    // Makes every row a new row: Enable "Y", every other data column empty, hidden ones included.
    void resetRows();

    // The text of data column `column` (1 and up) of `row`.
    [[nodiscard]] const QString &field(int row, int column) const
    {
        if (row >= m_newFrom) {
            return newRowField(column);
        }
        return m_cells.at(qsizetype(row) * dataColumnCount() + column - 1);
    }
    // Writes the text of data column `column` of `row`.
    void setField(int row, int column, const QString &text);
    // The data fields of `row`, column 1 first.
    [[nodiscard]] QStringList rowFields(int row) const;
    // Replaces the data fields of `row`; `fields` must hold one text per data column.
    void setRowFields(int row, const QStringList &fields);

    // Loading a file: beginLoading() gives the data fields of every row, row by row (dataColumnCount()
    // texts a row, column 1 first), to be written in place; endLoading(rows) ends it. Rows 0 to rows - 1
    // must then hold every one of their fields; every row from `rows` on becomes a new row. Views see
    // one model reset; nothing else may touch the table in between.
    [[nodiscard]] QString *beginLoading();
    void endLoading(int rows);

    // The rules: the rows from row 0 up to, not including, the first row whose key column is blank.
    [[nodiscard]] int ruleCount() const;
    // A new row: Enable "Y" and every other field empty.
    [[nodiscard]] QStringList newRow() const;
    // The cell the Enter key moves to from a data cell: the next shown column of the same row, or
    // column 1 of the next row after the last shown column (row 0 after the last row). Nothing when
    // (row, column) is not a data cell.
    [[nodiscard]] std::optional<std::pair<int, int>> jumpTarget(int row, int column) const;

    // Emits the header change after a change of language, so that views fetch the new titles.
    void retranslate();

Q_SIGNALS:
    // A data column was hidden or shown.
    void columnHiddenChanged(int column, bool hidden);

private:
    [[nodiscard]] bool isCell(const QModelIndex &index) const;
    [[nodiscard]] static const QString &newRowField(int column);
    void makeStored(int row);
    void emitRowChanged(int row);

    QVector<RuleColumn> m_columns;
    // The data fields, row by row. Rows from m_newFrom on are new rows whatever their stored texts
    // say, so that making every row a new row costs nothing; makeStored() writes them out before a
    // change.
    QVector<QString> m_cells;
    int m_capacity = 0;
    int m_newFrom = 0;
    mutable int m_ruleCount = -1; // ruleCount() once counted, -1 after any change
    int m_numberBase;
    int m_keyColumn;
    const Texts *m_texts = nullptr;
};

} // namespace ordalis
