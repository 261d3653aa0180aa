#pragma once

#include <QString>

namespace ordalis {

// Sets Dir_Exe to `dirExe` (without a trailing separator) and forms Dir_Master, Dir_Projects and
// Dir_Language from it; with `create`, each folder that does not exist is created (one level, a
// failure shows later when a file in it is used).
void Set_Workspace_Folders(const QString &dirExe, bool create);

// The start of the program up to its windows, for the configurator and the command-line tool alike:
// the workspace folders next to `dirExe`, the settings, the UI texts in the chosen language, the
// configuration restored from the settings with its file paths, and an empty row clipboard.
void Start_Workspace(const QString &dirExe);

} // namespace ordalis
