#pragma once

#include "comm_settings/CommParams.h"

#include <QString>

#include <optional>
#include <vector>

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

// A LoRaWAN key or address holding a character that is not a hexadecimal digit, as a hand-edited file
// may: the caption text of its field and the object name of its control.
struct NonHexKey
{
    int captionText = 0;
    QString field;

    bool operator==(const NonHexKey &) const = default;
};

// The keys and addresses of `values` that hold such a character, in the window's order. The window
// shows them as they are; the compilation writes each byte holding one as 00.
[[nodiscard]] std::vector<NonHexKey> nonHexKeys(const Communication_Parameters &values);

// The warning about `key`, from `texts`: its caption in place of the "%1" of text NonHexKeyText.
[[nodiscard]] QString nonHexKeyWarning(const NonHexKey &key, const Texts &texts);
inline constexpr int NonHexKeyText = 675;

} // namespace ordalis
