#pragma once

#include <QString>

namespace ordalis {

class Texts;

// What the loading of a rules file found.
struct RulesLoad
{
    bool found = false; // the file exists and was loaded
    int surplus = 0;    // rules of the file that do not fit in the tables; the next save would lose them
};

// The warning before rules beyond the tables are lost: text `text` (1256 or 3094) with its "%d"
// replaced by `surplus`, from `texts`.
[[nodiscard]] QString surplusWarning(const Texts &texts, int text, int surplus);

} // namespace ordalis
