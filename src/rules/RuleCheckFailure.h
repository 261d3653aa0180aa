#pragma once

#include <QString>

namespace ordalis {

class Texts;

// The first failing test of a rules save check: "Error row " text, the grid row number, the test's
// message text and what follows it, run together in one error box.
struct RuleCheckFailure
{
    int rowText = 0;  // UI text entry of "Error row "
    int row = 0;      // grid row number, counted from 1
    int text = 0;     // UI text entry of the test's message
    QString appended; // text shown after the message (a limit), often empty

    // The text of the error box, from `texts`.
    [[nodiscard]] QString message(const Texts &texts) const;

    friend bool operator==(const RuleCheckFailure &, const RuleCheckFailure &) = default;
};

} // namespace ordalis
