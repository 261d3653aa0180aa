#pragma once

#include <QString>
#include <QStringList>

namespace ordalis {

// True when `name` can stand for one folder (or file) directly inside another: not empty, not "." or
// "..", no path separator of any platform, no drive or root, no NUL. Configuration and language
// names come from files and from the user, and must never lead out of their folder.
[[nodiscard]] bool isPlainName(const QString &name);

// Makes the configuration recorded in Name_Project active when its folder exists in Dir_Projects;
// otherwise no configuration is active and Name_Project is kept as it is.
void Restore_Configuration();

// Creates the configuration folder `name` (with its bin folder) in Dir_Projects and makes it active.
// Returns 0 on success, otherwise the number of the text that says why nothing was created:
// 107 empty name, 106 the folder exists already, 105 the folder cannot be created there.
[[nodiscard]] int Create_Configuration(const QString &name);

// The configurations in `dirProjects`: the names of its folders, files left out. An unreadable
// folder gives an empty list.
[[nodiscard]] QStringList List_Configurations(const QString &dirProjects);

// The position of `name` in `names`, compared without regard to letter case, or -1.
[[nodiscard]] int Find_Configuration(const QStringList &names, const QString &name);

// The name of the active configuration as it follows Dir_Projects in Dir_Project; empty when none.
[[nodiscard]] QString Active_Configuration_Name();

// Makes `name` the active configuration without checking its folder (an empty name: none active),
// and recomputes the file paths.
void Select_Configuration(const QString &name);

} // namespace ordalis
