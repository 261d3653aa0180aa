/*
 * Builds the table of Count texts with a single space in every entry, lays the built-in defaults
 * over it by entry number, and substitutes "%d" on request.
 */
#include "base/Texts.h"

#include "base/DefaultTexts.h"

namespace ordalis {

using namespace Qt::StringLiterals;

Texts::Texts()
{
    resetToDefaults();
}

void Texts::resetToDefaults()
{
    // An entry without a default reads as one space, not as an empty text.
    QStringList texts(Count, u" "_s);
    for (const DefaultText &entry : defaultTexts()) {
        texts[entry.number] = QString::fromUtf16(entry.text);
    }
    m_texts = std::move(texts);
}

QString Texts::text(int number, const QString &value) const
{
    // Works on a copy, so the stored text keeps its "%d" for later calls.
    return QString(m_texts.at(number)).replace(u"%d"_s, value);
}

} // namespace ordalis
