/*
 * Paints a flat push button itself: a background chosen by state, a border that darkens with
 * focus, then the icon and an elided caption inside the padding. Enter and leave events repaint so
 * the hover colour follows the pointer. The tooltip event is taken over to add the key hint, and
 * the full caption when it is elided.
 */
#include "common/ui/FlatButton.h"

#include "common/ui/ElidedText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace ordalis {

namespace {
const QColor kRest{0xF8, 0xF7, 0xED};
const QColor kBorder{0xC0, 0xC0, 0xC0};
const QColor kFocusBorder{0x80, 0x80, 0x80};
constexpr int kPadding = 6;
} // namespace

FlatButton::FlatButton(QWidget *parent, const QColor &hover, bool alignLeft)
    : QPushButton(parent), m_hover(hover), m_alignLeft(alignLeft)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QColor FlatButton::currentBackground() const
{
    if (isDown()) {
        return Pressed;
    }
    // Pressed wins over hover; a disabled button under the mouse keeps the rest colour.
    return underMouse() && isEnabled() ? m_hover : kRest;
}

QRect FlatButton::captionRect() const
{
    return rect().adjusted(kPadding, 0, -kPadding, 0);
}

bool FlatButton::captionFits() const
{
    // Mnemonic ampersands are not drawn, so they are left out before measuring against the padded
    // caption width that paintEvent elides to.
    return fontMetrics().horizontalAdvance(QString(text()).remove(u'&')) <= captionRect().width();
}

QString FlatButton::shownToolTip() const
{
    QString hint = toolTip();
    if (!m_keys.isEmpty()) {
        const QString keys = u'(' + m_keys.toString(QKeySequence::NativeText) + u')';
        hint = hint.isEmpty() ? keys : hint + u' ' + keys;
    }
    if (captionFits() || text().isEmpty()) {
        return hint;
    }
    const QString caption = QString(text()).remove(u'&');
    return plainToolTip(hint.isEmpty() ? caption : caption + u'\n' + hint);
}

bool FlatButton::event(QEvent *event)
{
    // Only a truncated caption or a key hint takes over the tooltip; otherwise QPushButton shows
    // the plain toolTip().
    if (event->type() == QEvent::ToolTip && (!captionFits() || !m_keys.isEmpty())) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), shownToolTip(), this);
        return true;
    }
    return QPushButton::event(event);
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // One pixel smaller because drawRect with a one-pixel pen reaches one pixel past the
    // rectangle's width and height.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), currentBackground());
    painter.setPen(hasFocus() ? kFocusBorder : kBorder);
    painter.drawRect(frame);

    const QRect content = captionRect();
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QRect place(QPoint(0, 0), size);
        // The icon sits at the left padding only on a left-aligned button without a caption;
        // otherwise it is centred on the whole button and drawn before any caption.
        const QRect target = m_alignLeft && text().isEmpty()
                                 ? place.translated(content.left(), (height() - size.height()) / 2)
                                 : place.translated((width() - size.width()) / 2, (height() - size.height()) / 2);
        icon().paint(&painter, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    if (!text().isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, content.width(), Qt::TextShowMnemonic);
        painter.drawText(
            content, Qt::AlignVCenter | (m_alignLeft ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::TextShowMnemonic, shown);
    }
}

void FlatButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    update();
}

void FlatButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    update();
}

} // namespace ordalis
