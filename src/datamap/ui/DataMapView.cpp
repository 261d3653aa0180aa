/*
 * Draws a DataMap as two byte grids, input above output, with a row of legend entries underneath,
 * and answers pointer questions about single bytes. Every position comes from m_cell and the
 * constants below, through areaTop() and legendTop(), so sizeHint(), paintEvent(), byteAt() and
 * byteCentre() agree as long as they keep using those helpers. setMap(), setCellSize() and
 * setHighlight() only store state and schedule a repaint, and painting reads m_map each time.
 * Hovering emits hovered() with the byte's description, but only when that text changes. Tooltips
 * show the same description.
 */
#include "datamap/ui/DataMapView.h"

#include "base/Texts.h"
#include "common/ui/ElidedText.h"
#include "datamap/DataMapPicture.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr int kMargin = 8;
constexpr int kTitle = 16; // the line of an area's title
constexpr int kGap = 8;    // between the two areas
constexpr int kLegend = 24;
constexpr int kColumns = mappicture::Columns;
// Lines per area, rounded up so that a partial last line is kept: for example, 120 bytes at 50 a
// line give 3 lines, and the last line holds 20 bytes.
constexpr int kLines = (DataMap::AreaSize + kColumns - 1) / kColumns;

QColor colourOf(std::uint32_t rgb)
{
    return QColor::fromRgb(rgb);
}

} // namespace

DataMapView::DataMapView(const Texts &texts, QWidget *parent) : QWidget(parent), m_texts(texts)
{
    setObjectName(u"W_DataMap"_s);
    // Tracking makes mouseMoveEvent() fire without a button held, which keeps hovered() current as
    // the pointer moves.
    setMouseTracking(true);
    // paintEvent() fills the whole rect before drawing anything, so Qt may skip erasing the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
}

void DataMapView::setMap(const DataMap &map)
{
    m_map = map;
    update();
}

void DataMapView::setCellSize(int pixels)
{
    // Clamped, so zooming past either end stops at the limit: steps of 2 from 6 go 8, 10 … 24 and
    // stay there, and zoomOut from 6 gives 4 and then stays. The widget resizes itself because its
    // own size sets the scrollable extent.
    m_cell = std::clamp(pixels, MinCell, MaxCell);
    resize(sizeHint());
    updateGeometry();
    update();
}

void DataMapView::zoomIn()
{
    setCellSize(m_cell + 2);
}

void DataMapView::zoomOut()
{
    setCellSize(m_cell - 2);
}

void DataMapView::setHighlight(MapArea area, qint64 first, qint64 last)
{
    m_highlightArea = area;
    m_highlightFirst = first;
    m_highlightLast = last;
    update();
}

int DataMapView::areaHeight() const
{
    return kTitle + kLines * m_cell;
}

int DataMapView::areaTop(MapArea area) const
{
    // The top of the bytes; the title line is above it.
    const int inputTop = kMargin + kTitle;
    // The output top is the input top plus the input grid, the gap and the output's title line.
    // With margin 8, title 16, 3 lines of 6 px and gap 8, the input bytes start at 24 and the
    // output bytes at 24 + 18 + 8 + 16 = 66.
    return area == MapArea::Input ? inputTop : inputTop + kLines * m_cell + kGap + kTitle;
}

int DataMapView::legendTop() const
{
    // The legend starts one gap below the output grid.
    return areaTop(MapArea::Output) + kLines * m_cell + kGap;
}

QSize DataMapView::sizeHint() const
{
    // Two extra cells leave room for the outside marker, which is drawn half a cell right of the
    // grid and is one cell wide.
    int width = (kColumns + 2) * m_cell;
    for (const int title : {3202, 3203}) {
        width = std::max(width, fontMetrics().horizontalAdvance(m_texts.text(title)) + 4);
    }
    int legend = 0; // as paintEvent() lays the legend out
    for (const CellState state :
         {CellState::Used, CellState::Conflict, CellState::NotFed, CellState::Unused, CellState::Empty}) {
        // Each entry is a 16 px swatch slot, its text and 12 px of spacing, and the last entry
        // adds 2 px for its text rect. This must match entry() in paintEvent(), or the legend gets
        // clipped.
        legend += 16 + fontMetrics().horizontalAdvance(m_texts.text(mappicture::stateText(state))) + 12;
    }
    legend += 16 + fontMetrics().horizontalAdvance(m_texts.text(mappicture::OutsideText)) + 2;
    width = std::max(width, legend);
    return {2 * kMargin + width, legendTop() + kLegend + kMargin};
}

std::optional<std::pair<MapArea, int>> DataMapView::byteAt(QPoint point) const
{
    for (const MapArea area : {MapArea::Input, MapArea::Output}) {
        const int x = point.x() - kMargin;
        const int y = point.y() - areaTop(area);
        // Points in the margin, between the areas or past the grid fall through to the next area,
        // and finally to nullopt.
        if (x < 0 || y < 0 || x >= kColumns * m_cell || y >= kLines * m_cell) {
            continue;
        }
        const int byte = (y / m_cell) * kColumns + x / m_cell;
        // In a partial last line, the cells past AreaSize are empty space, so they give no byte.
        if (byte < DataMap::AreaSize) {
            return std::pair(area, byte);
        }
    }
    return std::nullopt;
}

QPoint DataMapView::byteCentre(MapArea area, int byte) const
{
    return {kMargin + (byte % kColumns) * m_cell + m_cell / 2, areaTop(area) + (byte / kColumns) * m_cell + m_cell / 2};
}

void DataMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // This fills every pixel, as WA_OpaquePaintEvent requires.
    painter.fillRect(rect(), QColor(0xF8, 0xF7, 0xED));
    painter.setPen(Qt::black);
    const int gridWidth = kColumns * m_cell;
    const int gridHeight = kLines * m_cell;
    for (const MapArea area : {MapArea::Input, MapArea::Output}) {
        const int top = areaTop(area);
        painter.drawText(QRect(kMargin, top - kTitle, width() - 2 * kMargin, kTitle), Qt::AlignLeft | Qt::AlignVCenter,
                         m_texts.text(area == MapArea::Input ? 3202 : 3203));
        // Runs of one state along each line: one rectangle each.
        for (int line = 0; line < kLines; ++line) {
            const int first = line * kColumns;
            const int end = std::min(first + kColumns, DataMap::AreaSize);
            int b = first;
            while (b < end) {
                const CellState state = m_map.state(area, b);
                // A run grows while the next byte on the same line has the same state. For
                // example, states U U C U give rectangles of 2, 1 and 1 cells.
                int runEnd = b + 1;
                while (runEnd < end && m_map.state(area, runEnd) == state) {
                    ++runEnd;
                }
                painter.fillRect(kMargin + (b - first) * m_cell, top + line * m_cell, (runEnd - b) * m_cell, m_cell,
                                 colourOf(mappicture::colour(state)));
                b = runEnd;
            }
        }
        // Grid lines are skipped at small cells, where they would cover the colours, so none are
        // drawn at MinCell.
        if (m_cell >= 6) {
            painter.setPen(QColor(0xC8, 0xC8, 0xC8));
            for (int c = 0; c <= kColumns; ++c) {
                painter.drawLine(kMargin + c * m_cell, top, kMargin + c * m_cell, top + gridHeight);
            }
            for (int l = 0; l <= kLines; ++l) {
                painter.drawLine(kMargin, top + l * m_cell, kMargin + gridWidth, top + l * m_cell);
            }
        }
        // The marker sits beside the grid's last line when rows reach beyond the area.
        if (m_map.reachesOutside(area)) {
            painter.fillRect(kMargin + gridWidth + m_cell / 2, top + gridHeight - m_cell, m_cell, m_cell,
                             colourOf(mappicture::OutsideColour));
        }
        // An unset highlight (nullopt) never equals an area. The default range, first 0 and last
        // -1, frames nothing.
        if (m_highlightArea == area) {
            painter.setPen(QPen(Qt::black, 2));
            // Clamped so that a finding running past the area frames only bytes that exist.
            const qint64 last = std::min<qint64>(m_highlightLast, DataMap::AreaSize - 1);
            for (qint64 b = m_highlightFirst; b <= last; ++b) {
                painter.drawRect(kMargin + int(b % kColumns) * m_cell, top + int(b / kColumns) * m_cell, m_cell, m_cell);
            }
        }
        // Restores the black pen that the next area's title is drawn with.
        painter.setPen(Qt::black);
    }

    // The legend: a swatch and a name per state.
    int x = kMargin;
    const int y = legendTop();
    // Each call advances x, so the entries sit in one row, left to right, in the order of the
    // calls.
    const auto entry = [&](std::uint32_t rgb, const QString &name) {
        painter.fillRect(x, y + 4, 12, 12, colourOf(rgb));
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(x, y + 4, 12, 12);
        painter.setPen(Qt::black);
        const int textWidth = painter.fontMetrics().horizontalAdvance(name);
        painter.drawText(x + 16, y, textWidth + 2, 20, Qt::AlignLeft | Qt::AlignVCenter, name);
        x += 16 + textWidth + 12;
    };
    for (const CellState state :
         {CellState::Used, CellState::Conflict, CellState::NotFed, CellState::Unused, CellState::Empty}) {
        entry(mappicture::colour(state), m_texts.text(mappicture::stateText(state)));
    }
    entry(mappicture::OutsideColour, m_texts.text(mappicture::OutsideText));
}

void DataMapView::mouseMoveEvent(QMouseEvent *event)
{
    const auto byte = byteAt(event->position().toPoint());
    const QString text = byte ? byteDescription(m_map, byte->first, byte->second, m_texts) : QString();
    // Compared with the last text, so moving within one byte, or across empty space, emits nothing
    // new.
    if (text != m_lastHover) {
        m_lastHover = text;
        Q_EMIT hovered(text);
    }
    QWidget::mouseMoveEvent(event);
}

bool DataMapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto byte = byteAt(help->pos());
        if (byte) {
            // The rect passed with the tooltip keeps it shown only while the pointer stays inside
            // this byte's cell.
            const QPoint centre = byteCentre(byte->first, byte->second);
            // The description names rows by their texts from the files: shown as characters, never as markup.
            QToolTip::showText(help->globalPos(),
                               plainToolTip(byteDescription(m_map, byte->first, byte->second, m_texts)), this,
                               QRect(centre - QPoint(m_cell / 2, m_cell / 2), QSize(m_cell, m_cell)));
        } else {
            QToolTip::hideText();
        }
        // Returning true in both branches consumes the tooltip event, so QWidget never shows its
        // own tooltip.
        return true;
    }
    if (event->type() == QEvent::FontChange) {
        // A font change alters the text widths that sizeHint() measures.
        resize(sizeHint()); // the titles' width
    }
    return QWidget::event(event);
}

void DataMapView::leaveEvent(QEvent *event)
{
    // The empty text is emitted only if a description was showing, matching the emit-on-change
    // rule in mouseMoveEvent().
    if (!m_lastHover.isEmpty()) {
        m_lastHover.clear();
        Q_EMIT hovered(QString());
    }
    QWidget::leaveEvent(event);
}

} // namespace ordalis
