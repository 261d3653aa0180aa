#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace ordalis {

// Draws the entries of a data-rate list in two aligned columns: the number, right-aligned, and the
// description after a hyphen, all starting at the same place; the stored text keeps its tabs.
class DataRateDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataRateDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the number and the description of `index` are drawn in `view`.
    [[nodiscard]] QRect numberRect(const QAbstractItemView *view, const QModelIndex &index) const;
    [[nodiscard]] QRect descriptionRect(const QAbstractItemView *view, const QModelIndex &index) const;

private:
    struct Places
    {
        QRect number;
        QRect hyphen;
        QRect description;
    };
    [[nodiscard]] Places places(const QStyleOptionViewItem &option) const;
    [[nodiscard]] QStyleOptionViewItem viewOption(const QAbstractItemView *view, const QModelIndex &index) const;
};

} // namespace ordalis
