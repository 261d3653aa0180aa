/*
 * Implements the rule grid model over one flat vector of texts, dataColumnCount() per row, behind
 * Qt's table-model interface. Rows from m_newFrom on are not read from the vector: field() answers
 * them with the new-row texts, so setCapacity() and resetRows() clear the whole table in constant
 * time. Every write first calls makeStored(), which turns the lazy rows up to the written one into
 * stored rows. The file reader fills the vector directly between beginLoading() and endLoading().
 * Every change sets m_ruleCount to -1 so that ruleCount() counts again on its next call.
 */
#include "rules/RuleTable.h"

#include "base/Texts.h"
#include "rules/RuleText.h"

#include <algorithm>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {
// The data column whose new-row text is "Y"; every other new-row field is empty.
constexpr int kEnableColumn = 1;
} // namespace

RuleTable::RuleTable(QVector<RuleColumn> columns, int numberBase, int keyColumn, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_numberBase(numberBase), m_keyColumn(keyColumn)
{
    // The number column plus Enable at least, since newRow() writes the first data field.
    Q_ASSERT(m_columns.size() >= 2);
}

int RuleTable::rowCount(const QModelIndex &parent) const
{
    // Every row up to the capacity is shown, rules and new rows alike.
    return parent.isValid() ? 0 : capacity();
}

int RuleTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RuleTable::data(const QModelIndex &index, int role) const
{
    if (!isCell(index)) {
        return {};
    }
    const int row = index.row();
    const int col = index.column();
    const RuleColumn &desc = m_columns.at(col);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Example: with numberBase 1, row 0 shows "1".
        if (col == 0) {
            return QString::number(rowNumber(row));
        }
        // A check box shows its state, not its text.
        if (desc.editor == EditorKind::CheckBox && role == Qt::DisplayRole) {
            return {};
        }
        return field(row, col);
    case Qt::CheckStateRole:
        if (desc.editor == EditorKind::CheckBox) {
            // Only the exact text "Y" ticks the box; "y" or " Y" show unticked.
            return field(row, col) == u"Y" ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(desc.alignment);
    default:
        return {};
    }
}

bool RuleTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The number column is derived from the row, so it takes no writes.
    if (!isCell(index) || index.column() == 0) {
        return false;
    }
    const RuleColumn &desc = m_columns.at(index.column());
    QString text;
    if (role == Qt::EditRole) {
        text = value.toString();
    } else if (role == Qt::CheckStateRole && desc.editor == EditorKind::CheckBox) {
        text = value.toInt() == Qt::Checked ? u"Y"_s : u"N"_s;
    } else {
        return false;
    }
    setField(index.row(), index.column(), text);
    return true;
}

void RuleTable::setTexts(const Texts *texts)
{
    m_texts = texts;
    // Every title and hint comes from the texts, so every section is reported as changed.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_columns.size()) - 1);
}

QVariant RuleTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const RuleColumn &desc = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        // Without texts a title is empty rather than a placeholder.
        return m_texts ? QVariant(m_texts->text(desc.headerText)) : QVariant();
    case Qt::ToolTipRole:
        return m_texts && desc.hintText > 0 ? QVariant(m_texts->text(desc.hintText)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(desc.alignment);
    default:
        return {};
    }
}

Qt::ItemFlags RuleTable::flags(const QModelIndex &index) const
{
    if (!isCell(index)) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (m_columns.at(index.column()).editor) {
    case EditorKind::None:
        return base;
    case EditorKind::CheckBox:
        return base | Qt::ItemIsUserCheckable;
    case EditorKind::Text:
    case EditorKind::List:
        return base | Qt::ItemIsEditable;
    }
    // Reached only by a value outside the four kinds.
    return base;
}

void RuleTable::setColumnHidden(int column, bool hidden)
{
    // The number column cannot be hidden.
    Q_ASSERT(column > 0 && column < m_columns.size());
    if (m_columns[column].hidden == hidden) {
        return;
    }
    m_columns[column].hidden = hidden;
    Q_EMIT columnHiddenChanged(column, hidden);
}

void RuleTable::setCapacity(int rows)
{
    // The reset runs even when the row count is unchanged, because every row becomes a new row.
    beginResetModel();
    if (rows != m_capacity) {
        m_capacity = rows;
        // Example: 100 rows with 10 data columns hold 1000 texts. Texts left in the vector are
        // never read, because m_newFrom is 0.
        m_cells.resize(qsizetype(rows) * dataColumnCount());
    }
    m_newFrom = 0;
    m_ruleCount = -1;
    endResetModel();
}

const QString &RuleTable::newRowField(int column)
{
    static const QString enable = u"Y"_s;
    static const QString empty;
    return column == kEnableColumn ? enable : empty;
}

// Keeps the stored rows a prefix: with m_newFrom 3 and row 5, rows 3, 4 and 5 get the new-row
// texts, and m_newFrom becomes 6.
void RuleTable::makeStored(int row)
{
    if (row < m_newFrom) {
        return;
    }
    const qsizetype width = dataColumnCount();
    for (qsizetype r = m_newFrom; r <= row; ++r) {
        QString *cells = m_cells.data() + r * width;
        for (qsizetype c = 0; c < width; ++c) {
            cells[c] = newRowField(int(c) + 1);
        }
    }
    m_newFrom = row + 1;
}

void RuleTable::resetRows()
{
    setCapacity(capacity());
}

void RuleTable::setField(int row, int column, const QString &text)
{
    Q_ASSERT(column >= 1 && column < m_columns.size());
    // Compares against the lazy text too, so writing "Y" into Enable of a new row stores nothing
    // and emits nothing.
    if (field(row, column) == text) {
        return;
    }
    makeStored(row);
    // Column 1 is the first text of a row, hence the minus one.
    m_cells[qsizetype(row) * dataColumnCount() + column - 1] = text;
    m_ruleCount = -1;
    const QModelIndex at = index(row, column);
    Q_EMIT dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
}

QStringList RuleTable::rowFields(int row) const
{
    // A lazy row has no stored texts to slice.
    if (row >= m_newFrom) {
        return newRow();
    }
    const qsizetype width = dataColumnCount();
    return m_cells.sliced(qsizetype(row) * width, width);
}

void RuleTable::setRowFields(int row, const QStringList &fields)
{
    Q_ASSERT(fields.size() == dataColumnCount());
    makeStored(row);
    std::copy(fields.begin(), fields.end(), m_cells.begin() + qsizetype(row) * dataColumnCount());
    m_ruleCount = -1;
    emitRowChanged(row);
}

// The model reset stays open until endLoading(), so views see the half-written table only after
// it.
QString *RuleTable::beginLoading()
{
    beginResetModel();
    m_ruleCount = -1;
    return m_cells.data();
}

void RuleTable::endLoading(int rows)
{
    // Rows past the count the reader gives become new rows whatever the vector holds.
    m_newFrom = std::clamp(rows, 0, m_capacity);
    m_ruleCount = -1;
    endResetModel();
}

int RuleTable::ruleCount() const
{
    if (m_ruleCount < 0) {
        int r = 0;
        // A blank key field ends the rules; a new row's key field is empty unless the key column
        // is Enable.
        while (r < capacity() && !isBlank(field(r, m_keyColumn))) {
            ++r;
        }
        m_ruleCount = r;
    }
    return m_ruleCount;
}

QStringList RuleTable::newRow() const
{
    QStringList fields(dataColumnCount());
    fields[kEnableColumn - 1] = u"Y"_s;
    return fields;
}

std::optional<std::pair<int, int>> RuleTable::jumpTarget(int row, int column) const
{
    if (row < 0 || row >= capacity() || column < 1 || column >= m_columns.size()) {
        return std::nullopt;
    }
    // Stays 0 when every data column is hidden, which sends every jump to the next row.
    int lastShown = 0;
    for (int c = 1; c < m_columns.size(); ++c) {
        if (!m_columns[c].hidden) {
            lastShown = c;
        }
    }
    if (column < lastShown) {
        int next = column + 1;
        // Stops at lastShown at the latest, since that column is shown and lies beyond `column`.
        while (m_columns[next].hidden) {
            ++next;
        }
        return std::pair{row, next};
    }
    // The last row wraps to row 0.
    return std::pair{row + 1 < capacity() ? row + 1 : 0, 1};
}

void RuleTable::retranslate()
{
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_columns.size()) - 1);
}

bool RuleTable::isCell(const QModelIndex &index) const
{
    // The model check refuses an index made by another model.
    return index.isValid() && index.model() == this && index.row() < capacity() && index.column() < m_columns.size();
}

void RuleTable::emitRowChanged(int row)
{
    // Covers Enable to the last column; the number column never changes.
    Q_EMIT dataChanged(index(row, 1), index(row, static_cast<int>(m_columns.size()) - 1),
                       {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
}

} // namespace ordalis
