#pragma once

#include <QString>

class QLabel;

namespace ordalis {

// Shows `text` in `label` as plain text (never as markup, whatever it holds) within `width` pixels:
// a longer text ends in an ellipsis and the whole of it becomes the label's tooltip.
void setElidedText(QLabel *label, const QString &text, int width);
// The same within the label's own width, which stays as it is.
void setElidedText(QLabel *label, const QString &text);

// A tooltip that shows `text` as it stands, markup characters included (escaped where the text would
// otherwise be read as markup).
[[nodiscard]] QString plainToolTip(const QString &text);

} // namespace ordalis
