#include "base/Workspace.h"

#include "base/AppState.h"

#include <QDir>
#include <QFileInfo>

namespace ordalis {

using namespace Qt::StringLiterals;

bool isPlainName(const QString &name)
{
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
    return !QDir::isAbsolutePath(name);
}

void Restore_Configuration()
{
    AppState &s = appState();
    const QString folder = joinPath(s.Dir_Projects, s.Name_Project);
    if (isPlainName(s.Name_Project) && QFileInfo(folder).isDir()) {
        s.Dir_Project = folder;
    } else {
        s.Dir_Project.clear();
    }
}

int Create_Configuration(const QString &name)
{
    AppState &s = appState();
    if (name.isEmpty()) {
        return 107;
    }
    if (!isPlainName(name)) {
        return 105;
    }
    const QString folder = joinPath(s.Dir_Projects, name);
    if (QFileInfo(folder).isDir()) {
        return 106;
    }
    if (!QDir().mkdir(folder)) {
        return 105;
    }
    // The images go here later; a failure shows when they are written.
    QDir().mkpath(joinPath(folder, u"bin"_s));
    s.Name_Project = name;
    s.Dir_Project = folder;
    Set_Files();
    return 0;
}

QStringList List_Configurations(const QString &dirProjects)
{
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

QString Active_Configuration_Name()
{
    const AppState &s = appState();
    const QString prefix = s.Dir_Projects + QDir::separator();
    if (s.Dir_Project.isEmpty() || !s.Dir_Project.startsWith(prefix)) {
        return {};
    }
    return s.Dir_Project.mid(prefix.size());
}

void Select_Configuration(const QString &name)
{
    AppState &s = appState();
    s.Name_Project = name;
    s.Dir_Project = name.isEmpty() ? QString() : joinPath(s.Dir_Projects, name);
    Set_Files();
}

} // namespace ordalis
