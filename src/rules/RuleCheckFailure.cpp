#include "rules/RuleCheckFailure.h"

#include "base/Texts.h"

namespace ordalis {

QString RuleCheckFailure::message() const
{
    return tx(rowText) + QString::number(row) + tx(text) + appended;
}

} // namespace ordalis
