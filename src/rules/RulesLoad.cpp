#include "rules/RulesLoad.h"

#include "base/Texts.h"

namespace ordalis {

using namespace Qt::StringLiterals;

QString surplusWarning(const Texts &texts, int text, int surplus)
{
    QString message = texts.text(text);
    return message.replace(u"%d"_s, QString::number(surplus));
}

} // namespace ordalis
