/*
 * Styles a QPushButton through one style sheet whose text alignment and hover colour come from the
 * constructor, while the rest, pressed and focus colours stay fixed.
 */
#include "FlatButton.h"

namespace ordalis {

using namespace Qt::StringLiterals;

FlatButton::FlatButton(QWidget *parent, const QColor &hover, bool alignLeft) : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // %1 takes left or center, %2 the hover colour's #RRGGBB name.
    setStyleSheet(u"QPushButton { background: #F8F7ED; border: 1px solid #C0C0C0; padding: 0 6px; text-align: %1; }"
                  "QPushButton:hover { background: %2; }"
                  "QPushButton:pressed { background: #FF8000; }"
                  "QPushButton:focus { border: 1px solid #808080; }"_s.arg(alignLeft ? u"left"_s : u"center"_s,
                                                                          hover.name()));
}

} // namespace ordalis
