#pragma once

#include <QColor>
#include <QKeySequence>
#include <QPushButton>

namespace ordalis {

// The program's flat button: background colour at rest, a highlight under the mouse, orange when pressed.
// It paints itself rather than carrying a style sheet, which would give every button a style of its own
// and slow the opening of every window.
class FlatButton : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlatButton)

public:
    static inline const QColor SkyBlue{0xA6, 0xCA, 0xF0};
    static inline const QColor Yellow{0xFF, 0xFF, 0x80};
    static inline const QColor Pressed{0xFF, 0x80, 0x00};

    explicit FlatButton(QWidget *parent = nullptr, const QColor &hover = SkyBlue, bool alignLeft = false);

    // The background the button shows in its present state.
    [[nodiscard]] QColor currentBackground() const;

    // Whether the caption fits the button; a longer one is drawn ending in an ellipsis.
    [[nodiscard]] bool captionFits() const;
    // The key that clicks the button from anywhere in its window, named after the hint.
    void setKeyHint(const QKeySequence &keys) { m_keys = keys; }
    [[nodiscard]] QKeySequence keyHint() const { return m_keys; }
    // The tooltip shown: the hint and its key, after the whole caption when the caption does not fit.
    [[nodiscard]] QString shownToolTip() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    [[nodiscard]] QRect captionRect() const;

    QColor m_hover;
    bool m_alignLeft;
    QKeySequence m_keys;
};

} // namespace ordalis
