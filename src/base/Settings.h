#pragma once

#include <QString>

namespace ordalis {

// The settings file in the executable's folder.
[[nodiscard]] QString settingsFile();

// Reads the settings file into the program-wide state. A missing, unreadable or malformed file
// gives the defaults of every value; a missing element gives the default of its own value only.
void Read_Settings();

// Writes the settings file from the program-wide state, replacing the old file. Throws Error when
// the file cannot be written; the old file is then left as it was.
void Save_Setting();

} // namespace ordalis
