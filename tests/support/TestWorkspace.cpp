#include "TestWorkspace.h"

#include "base/AppState.h"
#include "base/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ordalis::test {

using namespace Qt::StringLiterals;

TestWorkspace::TestWorkspace()
{
    resetAppState();
    AppState &s = appState();
    s.Dir_Exe = QDir::toNativeSeparators(m_dir.path());
    s.Dir_Master = joinPath(s.Dir_Exe, u"MASTER"_s);
    s.Dir_Projects = joinPath(s.Dir_Exe, u"PROJECTS"_s);
    s.Dir_Language = joinPath(s.Dir_Exe, u"LANGUAGE"_s);
    for (const QString &folder : {s.Dir_Master, s.Dir_Projects, s.Dir_Language}) {
        QDir().mkpath(folder);
    }
    Build_Default_Texts();
    Set_Files();
}

TestWorkspace::~TestWorkspace()
{
    resetAppState();
}

QString TestWorkspace::openProject(const QString &name)
{
    AppState &s = appState();
    s.Name_Project = name;
    s.Dir_Project = joinPath(s.Dir_Projects, name);
    QDir().mkpath(joinPath(s.Dir_Project, u"bin"_s));
    Set_Files();
    return s.Dir_Project;
}

QString TestWorkspace::writeFile(const QString &path, const QByteArray &content) const
{
    const QString full = QFileInfo(path).isAbsolute() ? path : m_dir.filePath(path);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
    return full;
}

QByteArray TestWorkspace::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ordalis::test
