#pragma once

#include <QString>

namespace ordalis {

// The first failing test of a rules save check: "Error row " text, the grid row number, the test's
// message text and what follows it, run together in one error box.
struct RuleCheckFailure
{
    int rowText = 0;  // Lang_Texts entry of "Error row "
    int row = 0;      // grid row number, counted from 1
    int text = 0;     // Lang_Texts entry of the test's message
    QString appended; // text shown after the message (a limit), often empty

    // The text of the error box, from the current Lang_Texts.
    [[nodiscard]] QString message() const;

    friend bool operator==(const RuleCheckFailure &, const RuleCheckFailure &) = default;
};

} // namespace ordalis
