#pragma once

#include "comm_settings/CommParams.h"

#include <QString>

#include <optional>

namespace ordalis {

class Texts;

// The first value that stops the communication settings from being saved: the UI text to show and
// what is filled into it (the largest payload size for text 497, otherwise nothing), and the object
// name of the control that holds the value (the window shows and focuses it).
struct CommFailure
{
    int textNumber = 0;
    QString appended;
    QString field;

    bool operator==(const CommFailure &) const = default;
};

// Runs the save checks over the values in their fixed order and returns the first that fails, or
// nothing when the values may be saved. Numbers are read with integerReading (empty or not a number is -1).
[[nodiscard]] std::optional<CommFailure> Controllo_Dati(const Communication_Parameters &values);

// The message the user reads for `failure`, from `texts`: the value takes the place of
// a "%d" in the text; a text without one (a translation that left it out) is shown as it is.
[[nodiscard]] QString commFailureMessage(const CommFailure &failure, const Texts &texts);

} // namespace ordalis
