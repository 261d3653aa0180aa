#pragma once

#include <QString>
#include <QStringList>

namespace ordalis {

// True when `name` can stand for one folder (or file) directly inside another: not empty, not "." or
// "..", no path separator of any platform, no drive or root, no NUL. Configuration and language
// names come from files and from the user, and must never lead out of their folder.
[[nodiscard]] bool isPlainName(const QString &name);

// The program's folder and the three folders beside it.
struct WorkspaceFolders
{
    QString exe; // without a trailing separator
    QString master;
    QString projects;
    QString language;
};

// A configuration: its name, its folder and the paths of its three files. The default value stands
// for "no configuration active".
struct Configuration
{
    QString name;
    QString folder; // empty when no configuration is active
    QString parGenFile;
    QString loRaWANRulesFile;
    QString modbusRulesFile;

    // A configuration is active exactly when its folder is set.
    [[nodiscard]] bool isActive() const { return !folder.isEmpty(); }
};

// The configuration `name` in the folder `folder`, with the paths of its files (none active when
// `folder` is empty).
[[nodiscard]] Configuration Set_Files(const QString &name, const QString &folder);

// The configuration `name` of `dirProjects` when its folder exists; otherwise none is active.
[[nodiscard]] Configuration Restore_Configuration(const QString &dirProjects, const QString &name);

// Creates the configuration folder `name` (with its bin folder) in `dirProjects` and sets `created`
// to it. Returns 0 on success, otherwise the number of the text that says why nothing was created:
// 107 empty name, 106 the folder exists already, 105 the folder cannot be created there.
[[nodiscard]] int Create_Configuration(const QString &dirProjects, const QString &name, Configuration &created);

// The configurations in `dirProjects`: the names of its folders, files left out. An unreadable
// folder gives an empty list.
[[nodiscard]] QStringList List_Configurations(const QString &dirProjects);

// The position of `name` in `names`, compared without regard to letter case, or -1.
[[nodiscard]] int Find_Configuration(const QStringList &names, const QString &name);

// The name of `configuration` as its folder follows `dirProjects`; empty when none is active.
[[nodiscard]] QString Active_Configuration_Name(const QString &dirProjects, const Configuration &configuration);

// The configuration `name` of `dirProjects` without checking its folder (an empty name: none active).
[[nodiscard]] Configuration Select_Configuration(const QString &dirProjects, const QString &name);

} // namespace ordalis
