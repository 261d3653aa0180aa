/*
 * Starts one row past ruleCount() and counts, up to capacity, the rows whose key column is not
 * blank.
 */
#include "rules/BlankKeyRules.h"

#include "rules/RuleTable.h"
#include "rules/RuleText.h"

namespace ordalis {

int rulesBelowBlankKey(const RuleTable &table)
{
    int dropped = 0;
    for (int row = table.ruleCount() + 1; row < table.capacity(); ++row) {
        if (!isBlank(table.field(row, table.keyColumn()))) {
            ++dropped;
        }
    }
    return dropped;
}

} // namespace ordalis
