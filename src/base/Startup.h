#pragma once

#include "base/Workspace.h"

#include <QString>

namespace ordalis {

class Session;

// The folders of the program in `dirExe` (without a trailing separator): MASTER, PROJECTS and
// LANGUAGE beside it; with `create`, each folder that does not exist is created (one level, a
// failure shows later when a file in it is used).
[[nodiscard]] WorkspaceFolders Set_Workspace_Folders(const QString &dirExe, bool create);

// Where the user's data lives: the folders MASTER, PROJECTS and LANGUAGE, the settings file, and
// the updater with its job.
enum class DataMode
{
    Portable,  // beside the program, in a program folder the user may write to
    Installed, // in the user's data folder, when the program folder is not writable (under /usr)
    Chosen,    // in a folder named at start (ORDALIS_WORKSPACE), as `make run` does
};

struct DataLocation
{
    DataMode mode = DataMode::Portable;
    QString root; // the folder that holds the data, without a trailing separator
};

// The data location of a program in `programDir`: `chosenDir` when one is given, else beside the
// program when files can be created there, else `userDataDir`.
[[nodiscard]] DataLocation Choose_Data_Location(const QString &programDir, const QString &chosenDir,
                                                const QString &userDataDir);

// The user's data folder of this program (on Linux ~/.local/share/Veltrix/Ordalis).
[[nodiscard]] QString userDataFolder();

// True when a file can be created in `dir` (tried, then removed).
[[nodiscard]] bool canCreateFilesIn(const QString &dir);

// The translations that ship with the program in `programDir`: "translations" beside it (the build
// and an unpacked folder) or share/ordalis/translations of an installation; empty when neither exists.
[[nodiscard]] QString bundledLanguageFolder(const QString &programDir);

// The sample configurations that ship with the program: "samples" beside it or
// share/ordalis/samples of an installation; empty when neither exists.
[[nodiscard]] QString bundledSampleFolder(const QString &programDir);

// Copies each sample configuration (a folder) of `bundledDir` that `masterDir` does not hold into it,
// with its files; one of that name already there is left as it is. Returns how many were copied.
int Install_Bundled_Samples(const QString &bundledDir, const QString &masterDir);

// Copies each language file and flag picture of `bundledDir` that `languageDir` does not hold into
// it; a file the user has there is never replaced. Returns how many were copied.
int Install_Bundled_Languages(const QString &bundledDir, const QString &languageDir);

// The data location of the program in `programDir` with its folders created, the bundled
// translations copied into LANGUAGE, the sample configurations into MASTER, and in a data location away from the program the program's
// updater `updaterName` copied there (beside its job) when the user has put none there.
// `chosenDir` as for Choose_Data_Location.
DataLocation Prepare_Data_Location(const QString &programDir, const QString &chosenDir, const QString &updaterName);

// The start of the program up to its windows, for the configurator and the command-line tool alike:
// the workspace folders next to `dirExe`, the settings, the UI texts in the chosen language, the
// configuration restored from the settings with its file paths, and an empty row clipboard.
void Start_Workspace(Session &session, const QString &dirExe);

} // namespace ordalis
