/*
 * Builds the error box text from four parts joined with no separators.
 */
#include "rules/RuleCheckFailure.h"

#include "base/Texts.h"

namespace ordalis {

QString RuleCheckFailure::message(const Texts &texts) const
{
    return texts.text(rowText) + QString::number(row) + texts.text(text) + appended;
}

} // namespace ordalis
