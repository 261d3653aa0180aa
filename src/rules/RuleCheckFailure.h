#pragma once

#include <QString>

namespace ordalis {

class Texts;

// The first failing test of a rules save check: "Error row " text, the grid row number, the test's
// message text and what follows it, run together in one error box; and the cell the test read, so
// that the window can show it.
struct RuleCheckFailure
{
    int rowText = 0;  // UI text entry of "Error row "
    int row = 0;      // grid row number, counted from 1
    int text = 0;     // UI text entry of the test's message
    QString appended; // text shown after the message (a limit), often empty
    int table = 0;    // 0: the first table of the window (uplink, read), 1: the second (downlink, write)
    int column = 0;   // the column of the value that failed

    // The text of the error box, from `texts`.
    [[nodiscard]] QString message(const Texts &texts) const;

    friend bool operator==(const RuleCheckFailure &, const RuleCheckFailure &) = default;
};

} // namespace ordalis
