#include "common/ui/ElidedText.h"

#include <QLabel>
#include <QTextDocument>

namespace ordalis {

namespace {

void showElided(QLabel *label, const QString &text, int width)
{
    label->setTextFormat(Qt::PlainText);
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, width);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : plainToolTip(text));
}

} // namespace

void setElidedText(QLabel *label, const QString &text, int width)
{
    showElided(label, text, width);
    label->adjustSize();
}

void setElidedText(QLabel *label, const QString &text)
{
    showElided(label, text, label->contentsRect().width());
}

QString plainToolTip(const QString &text)
{
    // A tooltip is read as markup when it looks like markup; escaped, it shows the characters.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace ordalis
