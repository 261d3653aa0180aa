/*
 * Maps configuration names to folders and file paths under a projects folder, and creates, lists
 * and finds those folders. Restore_Configuration and Create_Configuration pass each name through
 * isPlainName before touching the disk. Every Configuration is built by Set_Files, so the three
 * file names are derived in one place. A Configuration with an empty folder stands for none
 * active.
 */
#include "base/Workspace.h"

#include "common/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace ordalis {

using namespace Qt::StringLiterals;

bool isPlainName(const QString &name)
{
    // Joined to a folder, "." and ".." would name that folder itself or its parent.
    if (name.isEmpty() || name == u"."_s || name == u".."_s) {
        return false;
    }
    // Both separators everywhere: a name written on one platform may be read on the other.
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() == 0) {
            return false;
        }
#ifdef Q_OS_WIN
        // "C:name" is relative to a drive's current folder, "name:x" a stream of a file.
        if (c == u':') {
            return false;
        }
#endif
    }
    // A final guard with Qt's own test for absolute paths, after the character checks.
    return !QDir::isAbsolutePath(name);
}

Configuration Set_Files(const QString &name, const QString &folder)
{
    if (folder.isEmpty()) {
        // The name is kept but no paths are set, so isActive() is false.
        return {name, {}, {}, {}, {}};
    }
    return {name, folder, joinPath(folder, u"ParGen.xml"_s), joinPath(folder, u"LoRaWAN_SetAccess.xml"_s),
            joinPath(folder, u"ModbusM_SetAccess.xml"_s)};
}

Configuration Restore_Configuration(const QString &dirProjects, const QString &name)
{
    const QString folder = joinPath(dirProjects, name);
    // Both tests are needed: a name such as "../x" could still resolve to an existing folder
    // outside dirProjects.
    const bool exists = isPlainName(name) && QFileInfo(folder).isDir();
    // When the folder is missing, the name survives in an inactive Configuration.
    return Set_Files(name, exists ? folder : QString());
}

int Create_Configuration(const QString &dirProjects, const QString &name, Configuration &created)
{
    // Checked before isPlainName, which also rejects an empty name, so the empty case gets its own
    // text 107.
    if (name.isEmpty()) {
        return 107;
    }
    if (!isPlainName(name)) {
        return 105;
    }
    const QString folder = joinPath(dirProjects, name);
    if (QFileInfo(folder).isDir()) {
        return 106;
    }
    // mkdir creates only the last level, so dirProjects must already exist; otherwise this gives
    // 105.
    if (!QDir().mkdir(folder)) {
        return 105;
    }
    // The images go here later; a failure shows when they are written.
    QDir().mkpath(joinPath(folder, u"bin"_s));
    created = Set_Files(name, folder);
    return 0;
}

QStringList List_Configurations(const QString &dirProjects)
{
    // A QDir on an empty path would read the current directory, so this returns early instead.
    if (dirProjects.isEmpty()) {
        return {};
    }
    return QDir(dirProjects).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

int Find_Configuration(const QStringList &names, const QString &name)
{
    const QString wanted = name.toUpper();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).toUpper() == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString Active_Configuration_Name(const QString &dirProjects, const Configuration &configuration)
{
    // The separator stops a sibling folder from matching. With dirProjects "/w/p", "/w/p/A" gives
    // "A" but "/w/pX/A" gives an empty name.
    const QString prefix = dirProjects + QDir::separator();
    if (configuration.folder.isEmpty() || !configuration.folder.startsWith(prefix)) {
        return {};
    }
    return configuration.folder.mid(prefix.size());
}

Configuration Select_Configuration(const QString &dirProjects, const QString &name)
{
    return Set_Files(name, name.isEmpty() ? QString() : joinPath(dirProjects, name));
}

} // namespace ordalis
