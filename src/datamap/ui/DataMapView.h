#pragma once

#include "datamap/DataMap.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace ordalis {

class Texts;

// The two data areas drawn as grids of 50 bytes a line, each byte coloured by its state, with the
// legend under them. One painting pass, no widget per byte. Resting the pointer on a byte tells
// which rows touch it.
class DataMapView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataMapView)

public:
    static constexpr int MinCell = 4;
    static constexpr int MaxCell = 24;

    // `texts` must outlive the view.
    DataMapView(const Texts &texts, QWidget *parent = nullptr);

    // The map shown; the view keeps a copy.
    void setMap(const DataMap &map);
    [[nodiscard]] const DataMap &map() const { return m_map; }

    // Pixels of a byte; zooming keeps it between MinCell and MaxCell.
    [[nodiscard]] int cellSize() const { return m_cell; }
    void setCellSize(int pixels);
    void zoomIn();
    void zoomOut();

    // Bytes drawn with a frame, the stretch of the finding chosen last; nothing for none.
    void setHighlight(MapArea area, qint64 first, qint64 last);

    // The byte under `point`, if any.
    [[nodiscard]] std::optional<std::pair<MapArea, int>> byteAt(QPoint point) const;
    // The centre of a byte, where a pointer rests to ask about it.
    [[nodiscard]] QPoint byteCentre(MapArea area, int byte) const;

    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    // The pointer rests on a byte: its description; an empty text when it left the bytes.
    void hovered(const QString &description);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    [[nodiscard]] int areaTop(MapArea area) const;
    [[nodiscard]] int areaHeight() const;
    [[nodiscard]] int legendTop() const;

    const Texts &m_texts;
    DataMap m_map;
    int m_cell = 6;
    std::optional<MapArea> m_highlightArea;
    qint64 m_highlightFirst = 0;
    qint64 m_highlightLast = -1;
    QString m_lastHover;
};

} // namespace ordalis
