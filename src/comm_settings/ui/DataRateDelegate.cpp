/*
 * Draws each data-rate entry as aligned columns. dataRateColumns splits the entry text, and
 * places() turns the item rectangle and font into three rectangles: a number column as wide as
 * "00", a hyphen column, and the rest for the description. paint() lets the style draw the item
 * background with its text removed, then draws the three pieces. sizeHint() measures the same
 * layout. numberRect() and descriptionRect() rebuild a view's item option so callers get the
 * rectangles that paint() uses.
 */
#include "comm_settings/ui/DataRateDelegate.h"

#include "comm_settings/DataRates.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// Falls back to the application style when the option carries no widget.
const QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

DataRateDelegate::Places DataRateDelegate::places(const QStyleOptionViewItem &option) const
{
    // The text area of the item: its rectangle less the margin the style keeps around item texts.
    const int margin = styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    // With a focus-frame margin of 2, the text area starts 3 pixels in from each side.
    const QRect text = option.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(option.font);
    // Data-rate numbers have at most two digits.
    const int numberWidth = metrics.horizontalAdvance(u"00"_s);
    const int hyphenWidth = metrics.horizontalAdvance(u" - "_s);
    Places p;
    p.number = QRect(text.left(), text.top(), numberWidth, text.height());
    // QRect::right() is left + width - 1, so the +1 starts the next column on the first free
    // pixel: a number column at left 3 and width 14 ends at 16, and the hyphen starts at 17.
    p.hyphen = QRect(p.number.right() + 1, text.top(), hyphenWidth, text.height());
    // The description runs to the text area's right edge: with a right edge of 200 and a hyphen
    // ending at 30, it spans 31 to 200, a width of 170. The width is clamped to 0 when the item is
    // too narrow.
    p.description =
        QRect(p.hyphen.right() + 1, text.top(), std::max(0, text.right() - p.hyphen.right()), text.height());
    return p;
}

void DataRateDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const DataRateColumns columns = dataRateColumns(item.text);
    const Places p = places(item);
    // With the text cleared, the style draws only the selection, focus and icon, and the columns
    // below are drawn without any text overlapping them.
    item.text.clear();
    styleOf(item)->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    painter->save();
    painter->setFont(item.font);
    // Disabled items take the Disabled colour group, and selected items take the highlighted text
    // colour.
    const QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->setPen(
        item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    // Right alignment makes one-digit and two-digit numbers end at the same edge.
    painter->drawText(p.number, Qt::AlignRight | Qt::AlignVCenter, columns.number);
    // Entries without a number get no hyphen, but their description still starts at the shared
    // column.
    if (!columns.number.isEmpty()) {
        painter->drawText(p.hyphen, Qt::AlignHCenter | Qt::AlignVCenter, u"-"_s);
    }
    const QFontMetrics metrics(item.font);
    painter->drawText(p.description, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(columns.description, Qt::ElideRight, p.description.width()));
    // Restores the font and pen so the next item's drawing starts from the caller's painter state.
    painter->restore();
}

QSize DataRateDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const DataRateColumns columns = dataRateColumns(item.text);
    // As wide as the aligned columns need: the number column and hyphen, then the description.
    item.text = u"00 - "_s + columns.description;
    return styleOf(item)->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), item.widget);
}

QStyleOptionViewItem DataRateDelegate::viewOption(const QAbstractItemView *view, const QModelIndex &index) const
{
    QStyleOptionViewItem item;
    item.initFrom(view);
    item.widget = view;
    item.font = view->font();
    // The rectangle is the one the view draws `index` in, so places() yields the same positions as
    // paint().
    item.rect = view->visualRect(index);
    initStyleOption(&item, index);
    return item;
}

QRect DataRateDelegate::numberRect(const QAbstractItemView *view, const QModelIndex &index) const
{
    return places(viewOption(view, index)).number;
}

QRect DataRateDelegate::descriptionRect(const QAbstractItemView *view, const QModelIndex &index) const
{
    return places(viewOption(view, index)).description;
}

} // namespace ordalis
