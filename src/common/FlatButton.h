#pragma once

#include <QColor>
#include <QPushButton>

namespace ordalis {

// The program's flat button: background colour at rest, a highlight under the mouse, orange when pressed.
class FlatButton : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlatButton)

public:
    static inline const QColor SkyBlue{0xA6, 0xCA, 0xF0};
    static inline const QColor Yellow{0xFF, 0xFF, 0x80};

    explicit FlatButton(QWidget *parent = nullptr, const QColor &hover = SkyBlue, bool alignLeft = false);
};

} // namespace ordalis
