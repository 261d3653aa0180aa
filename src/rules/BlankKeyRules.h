#pragma once

namespace ordalis {

class RuleTable;

// The rules a save would leave out: rows below the first row whose key column is blank that still
// hold a key. A file keeps only the rows above that blank key, so these would be lost.
[[nodiscard]] int rulesBelowBlankKey(const RuleTable &table);

} // namespace ordalis
