#pragma once

#include "base/Session.h"
#include "common/Messages.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace ordalis::test {

// A fresh program folder in a temporary directory: MASTER, PROJECTS and LANGUAGE exist, a session's
// folders point at it, its UI texts are the built-in English ones, no configuration is active, and
// its messages are recorded.
class TestWorkspace
{
public:
    TestWorkspace();
    TestWorkspace(const TestWorkspace &) = delete;
    TestWorkspace &operator=(const TestWorkspace &) = delete;

    // The folder standing for the executable's folder.
    [[nodiscard]] QString dir() const { return m_dir.path(); }

    // The session of this folder.
    [[nodiscard]] Session &session() { return m_session; }
    // The messages the session has shown; its answers to confirmations.
    [[nodiscard]] MessageRecorder &recorder() { return m_recorder; }
    [[nodiscard]] const Texts &texts() const { return m_session.texts; }
    [[nodiscard]] const Configuration &configuration() const { return m_session.configuration(); }

    // Changes the session's settings as `change` says, as the options dialog does.
    template <typename Change> void changeSettings(Change change)
    {
        Settings settings = m_session.settings();
        change(settings);
        m_session.setSettings(settings);
    }

    // Creates the configuration `name` (with its bin folder) and makes it active.
    QString openProject(const QString &name);

    // Writes `content` to `path` (relative paths are taken from dir()).
    QString writeFile(const QString &path, const QByteArray &content) const;

    // Reads a file whole; an empty array when it is missing.
    [[nodiscard]] static QByteArray readFile(const QString &path);

private:
    QTemporaryDir m_dir;
    MessageRecorder m_recorder;
    Session m_session{m_recorder};
};

} // namespace ordalis::test
