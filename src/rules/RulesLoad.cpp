/*
 * Builds the surplus warning by passing the lost count to the Texts lookup of the given text
 * number.
 */
#include "rules/RulesLoad.h"

#include "base/Texts.h"

namespace ordalis {

using namespace Qt::StringLiterals;

QString surplusWarning(const Texts &texts, int text, int surplus)
{
    return texts.text(text, surplus);
}

} // namespace ordalis
