/*
 * Sets up a session whose folders all live in a temporary directory, and gives tests helpers to
 * activate a configuration and to read or write files there.
 */
#include "TestWorkspace.h"

#include "common/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ordalis::test {

using namespace Qt::StringLiterals;

TestWorkspace::TestWorkspace()
{
    WorkspaceFolders &f = m_session.folders;
    f.exe = QDir::toNativeSeparators(m_dir.path());
    f.master = joinPath(f.exe, u"MASTER"_s);
    f.projects = joinPath(f.exe, u"PROJECTS"_s);
    f.language = joinPath(f.exe, u"LANGUAGE"_s);
    // Creation failures are not reported here.
    for (const QString &folder : {f.master, f.projects, f.language}) {
        QDir().mkpath(folder);
    }
}

QString TestWorkspace::openProject(const QString &name)
{
    const QString folder = joinPath(m_session.folders.projects, name);
    QDir().mkpath(joinPath(folder, u"bin"_s));
    // The bin folder is created before the configuration is activated.
    m_session.setConfiguration(Set_Files(name, folder));
    return folder;
}

QString TestWorkspace::writeFile(const QString &path, const QByteArray &content) const
{
    // Relative paths are resolved against the temporary directory, and missing parent folders are
    // created.
    const QString full = QFileInfo(path).isAbsolute() ? path : m_dir.filePath(path);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // An open failure is silent, and the full path is returned all the same.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
    return full;
}

QByteArray TestWorkspace::readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ordalis::test
