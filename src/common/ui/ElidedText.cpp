#include "common/ui/ElidedText.h"

#include <QLabel>
#include <QTextDocument>

namespace ordalis {

void setElidedText(QLabel *label, const QString &text, int width)
{
    label->setTextFormat(Qt::PlainText);
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, width);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : plainToolTip(text));
    label->adjustSize();
}

QString plainToolTip(const QString &text)
{
    // A tooltip is read as markup when it looks like markup; escaped, it shows the characters.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace ordalis
