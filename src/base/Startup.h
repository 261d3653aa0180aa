#pragma once

#include "base/Workspace.h"

#include <QString>

namespace ordalis {

class Session;

// The folders of the program in `dirExe` (without a trailing separator): MASTER, PROJECTS and
// LANGUAGE beside it; with `create`, each folder that does not exist is created (one level, a
// failure shows later when a file in it is used).
[[nodiscard]] WorkspaceFolders Set_Workspace_Folders(const QString &dirExe, bool create);

// The start of the program up to its windows, for the configurator and the command-line tool alike:
// the workspace folders next to `dirExe`, the settings, the UI texts in the chosen language, the
// configuration restored from the settings with its file paths, and an empty row clipboard.
void Start_Workspace(Session &session, const QString &dirExe);

} // namespace ordalis
