#include "base/Texts.h"

#include "base/AppState.h"
#include "base/DefaultTexts.h"

namespace ordalis {

using namespace Qt::StringLiterals;

void Build_Default_Texts()
{
    QStringList texts(LangTextCount, u" "_s);
    for (const DefaultText &entry : defaultTexts()) {
        texts[entry.number] = QString::fromUtf16(entry.text);
    }
    appState().Lang_Texts = std::move(texts);
}

const QString &tx(int number)
{
    const QStringList &texts = appState().Lang_Texts;
    if (texts.size() != LangTextCount) {
        Build_Default_Texts();
    }
    return appState().Lang_Texts.at(number);
}

} // namespace ordalis
