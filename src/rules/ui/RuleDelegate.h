#pragma once

#include <QStyledItemDelegate>

namespace ordalis {

class RuleTable;

// Draws and edits the cells of a rule grid by the kind of their column: a centred check box that
// stores "Y"/"N", a fixed drop-down list, or free text without a length limit; data columns are
// painted in their column's colour.
class RuleDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuleDelegate)

public:
    explicit RuleDelegate(QObject *parent = nullptr);

    // With the option on, Enter in an editor writes its text before the grid moves on.
    void setJumpFieldTables(bool on) { m_jumpFieldTables = on; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The square of a check-box cell that a click toggles: centred in the cell.
    [[nodiscard]] static QRect checkRect(const QStyleOptionViewItem &option);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    [[nodiscard]] static const RuleTable *tableOf(const QModelIndex &index);
    [[nodiscard]] static bool isCheckCell(const QModelIndex &index);

private:
    bool m_jumpFieldTables = false;
};

} // namespace ordalis
