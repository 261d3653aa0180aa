/*
 * A combo box that stores the raw entry texts but shows the chosen one as "number - description"
 * and widens its open list to fit the widest entry. Each entry in the list is drawn by the
 * DataRateDelegate it installs, and the same column split is used for the closed box.
 */
#include "comm_settings/ui/DataRateBox.h"

#include "comm_settings/DataRates.h"
#include "comm_settings/ui/DataRateDelegate.h"

#include <QAbstractItemView>
#include <QStylePainter>

#include <algorithm>

namespace ordalis {

using namespace Qt::StringLiterals;

// The delegate is parented to the box, so Qt deletes it together with the box.
DataRateBox::DataRateBox(QWidget *parent) : QComboBox(parent), m_delegate(new DataRateDelegate(this))
{
    setItemDelegate(m_delegate);
}

QString DataRateBox::shownText() const
{
    // With no entry chosen (an empty list or index -1) the face stays blank.
    if (currentIndex() < 0) {
        return {};
    }
    const DataRateColumns columns = dataRateColumns(currentText());
    // An entry with no number shows its description alone; number "3" with description "X" gives
    // "3 - X".
    return columns.number.isEmpty() ? columns.description : columns.number + u" - "_s + columns.description;
}

void DataRateBox::showPopup()
{
    // The open list is as wide as its longest entry needs, however narrow the box.
    int widest = 0;
    for (int row = 0; row < count(); ++row) {
        // sizeHintForIndex asks the view's delegate, so these widths are the aligned-column widths
        // from DataRateDelegate::sizeHint.
        widest = std::max(widest, view()->sizeHintForIndex(model()->index(row, modelColumn())).width());
    }
    // The frame is counted on both sides, and the width is set before the base class opens and
    // sizes the popup.
    view()->setMinimumWidth(widest + view()->frameWidth() * 2);
    QComboBox::showPopup();
}

void DataRateBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The stored text is swapped for the formatted one before drawing, so the box face never shows
    // the raw text with its tabs.
    option.currentText = shownText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace ordalis
