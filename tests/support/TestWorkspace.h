#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace ordalis::test {

// A fresh program folder in a temporary directory: MASTER, PROJECTS and LANGUAGE exist, the
// program-wide state points at it, the UI texts are the built-in English ones, and no
// configuration is active.
class TestWorkspace
{
public:
    TestWorkspace();
    ~TestWorkspace();
    TestWorkspace(const TestWorkspace &) = delete;
    TestWorkspace &operator=(const TestWorkspace &) = delete;

    // The folder standing for the executable's folder.
    [[nodiscard]] QString dir() const { return m_dir.path(); }

    // Creates the configuration `name` (with its bin folder) and makes it active.
    QString openProject(const QString &name);

    // Writes `content` to `path` (relative paths are taken from dir()).
    QString writeFile(const QString &path, const QByteArray &content) const;

    // Reads a file whole; an empty array when it is missing.
    [[nodiscard]] static QByteArray readFile(const QString &path);

private:
    QTemporaryDir m_dir;
};

} // namespace ordalis::test
