/*
 * Draws and edits rule grid cells by the editor kind of their RuleTable column. initStyleOption
 * sets the column colour and strips the built-in check indicator and text. paint draws the text
 * itself and a centred box for check columns, and editorEvent toggles that box by click or key,
 * using the same checkRect. createEditor gives a line edit or a fixed list by column, and
 * setEditorData and setModelData move the text between it and the model. With the jump option on,
 * eventFilter writes an editor's text as soon as Enter is pressed.
 */
#include "rules/ui/RuleDelegate.h"

#include "rules/RuleTable.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <limits>

namespace ordalis {

RuleDelegate::RuleDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

const RuleTable *RuleDelegate::tableOf(const QModelIndex &index)
{
    // A model that is not a RuleTable gives null, and then the methods fall back to the base
    // behaviour or do nothing.
    return qobject_cast<const RuleTable *>(index.model());
}

bool RuleDelegate::isCheckCell(const QModelIndex &index)
{
    const RuleTable *table = tableOf(index);
    // Column 0 is never a check cell, whatever its editor kind says.
    return table && index.column() > 0 && table->column(index.column()).editor == EditorKind::CheckBox;
}

QRect RuleDelegate::checkRect(const QStyleOptionViewItem &option)
{
    // Both paint and editorEvent use this rectangle, so the square that is drawn is the square
    // that a click toggles.
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(width, height), option.rect);
}

void RuleDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const RuleTable *table = tableOf(index);
    if (!table) {
        return;
    }
    const RuleColumn &column = table->column(index.column());
    // A column without a colour keeps the background the view would give it.
    if (column.colour) {
        option->backgroundBrush = QColor::fromRgb(*column.colour);
    }
    if (column.editor == EditorKind::CheckBox) {
        // The box is drawn centred by paint(), not at the cell's left edge.
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
        option->text.clear();
    }
}

void RuleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    // The style and widget come from the original option, so cells of a grid without a widget are
    // drawn with the application style.
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();

    // The style draws the background, the selection and the focus; the text is drawn here in one
    // pass, clipped to the cell, which keeps a grid full of texts as quick to show as an empty one.
    const QString text = cell.text;
    // Only the text is cleared here, so the style still draws the background, the selection and
    // the focus frame.
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    if (!text.isEmpty()) {
        // The margin matches the style's focus frame margin plus one pixel, so the text does not
        // touch the frame.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, widget) + 1;
        const QRect area = cell.rect.adjusted(margin, 0, -margin, 0);
        const QFontMetrics metrics(cell.font);
        int x = area.left();
        // Any alignment without AlignLeft is centred unless it has AlignRight; e.g. an area 100
        // wide with text 40 wide, centred, starts at left + 30.
        if (!(cell.displayAlignment & Qt::AlignLeft)) {
            const int width = metrics.horizontalAdvance(text);
            x = cell.displayAlignment & Qt::AlignRight ? area.right() + 1 - width
                                                       : area.left() + (area.width() - width) / 2;
        }
        // Centres the line of text in the cell; e.g. area height 22, font height 16 and ascent 12
        // put the baseline at top + 3 + 12.
        const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
        // A disabled cell takes the colours of the Disabled group, and a selected cell takes
        // HighlightedText instead of Text.
        const QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        // IntersectClip keeps any clip the painter already had, so a long text never spills into
        // the next cell.
        painter->setClipRect(area, Qt::IntersectClip);
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
        painter->drawText(QPoint(x, baseline), text);
        painter->restore();
    }

    if (!isCheckCell(index)) {
        return;
    }
    QStyleOptionViewItem box(option);
    box.rect = checkRect(option);
    // Clearing the old states lets the box show only the model's check state, and without HasFocus
    // no focus frame is drawn around it.
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus);
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool RuleDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (!isCheckCell(index)) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const Qt::ItemFlags flags = model->flags(index);
    // False leaves the event to the view when the cell cannot be ticked or is disabled.
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled)) {
        return false;
    }
    switch (event->type()) {
    // A press returns false so the view still makes the cell current; a left double-click inside
    // the box is consumed so no editor opens.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A double-click on the box toggles once, by its release, and opens nothing.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        return event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton &&
               checkRect(option).contains(mouse->position().toPoint());
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release outside the box or with another button leaves the value as it is.
        if (mouse->button() != Qt::LeftButton || !checkRect(option).contains(mouse->position().toPoint())) {
            return false;
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Space and Select toggle from the keyboard; other keys reach the view.
        if (key != Qt::Key_Space && key != Qt::Key_Select) {
            return false;
        }
        break;
    }
    default:
        return false;
    }
    // Any state other than Checked counts as unticked, so a partly checked cell becomes Checked.
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool RuleDelegate::eventFilter(QObject *object, QEvent *event)
{
    // The key event is not consumed here, so Enter still reaches the grid, which makes the move.
    if (event->type() == QEvent::KeyPress && m_jumpFieldTables) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The grid moves to the next cell, which writes and closes this editor; the text is
            // written now so that nothing depends on the order of the two.
            if (auto *editor = qobject_cast<QWidget *>(object)) {
                Q_EMIT commitData(editor);
            }
            return false;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QWidget *RuleDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const RuleTable *table = tableOf(index);
    // Without a RuleTable no editor opens.
    if (!table) {
        return nullptr;
    }
    const RuleColumn &column = table->column(index.column());
    switch (column.editor) {
    case EditorKind::Text: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        // A rule field has no length limit; QLineEdit would cut at 32767 characters.
        edit->setMaxLength(std::numeric_limits<int>::max());
        return edit;
    }
    case EditorKind::List: {
        // Not editable, so only the column's items can be chosen.
        auto *list = new QComboBox(parent);
        list->setEditable(false);
        list->setFrame(false);
        list->addItems(column.items);
        // A choice from the list reaches the grid at once, not only when the cell is left.
        connect(list, &QComboBox::activated, this, [this, list] {
            // createEditor is const while emitting commitData needs a non-const delegate.
            auto *self = const_cast<RuleDelegate *>(this);
            Q_EMIT self->commitData(list);
        });
        return list;
    }
    case EditorKind::None:
    // Check-box cells open no editor; they change only through editorEvent.
    case EditorKind::CheckBox:
        return nullptr;
    }
    // Reached only by an editor value outside the enum; no editor opens then.
    return nullptr;
}

void RuleDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        // The match is exact and case-sensitive; a miss gives -1 and leaves no item selected.
        const int item = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        list->setCurrentIndex(item);
        // A loaded text that is not one of the items stays visible without becoming one.
        list->setPlaceholderText(item < 0 ? text : QString());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
    }
}

void RuleDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        // Nothing chosen keeps the cell's text, even one that is not an item.
        if (list->currentIndex() >= 0) {
            model->setData(index, list->currentText(), Qt::EditRole);
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // The line edit writes its whole text, an empty one included.
        model->setData(index, edit->text(), Qt::EditRole);
    }
}

void RuleDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The editor covers exactly the cell, matching the frameless editors made in createEditor.
    editor->setGeometry(option.rect);
}

} // namespace ordalis
