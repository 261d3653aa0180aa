#pragma once

#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Workspace.h"
#include "common/Messages.h"

#include <QObject>
#include <QStringList>

namespace ordalis {

// One run of the program: its folders, the user's settings, the UI texts, the active configuration,
// the row clipboard of the rule grids and the service that shows messages. main() and each command of ordalis-cli own one and hand
// it to the windows and commands that need it.
class Session : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Session)

public:
    // A session that shows its messages through `messages` (message boxes in the configurator, a
    // recorder in tests; standard error when none is given).
    explicit Session(Messages &messages = consoleMessages(), QObject *parent = nullptr);

    WorkspaceFolders folders;
    Texts texts;
    QStringList rowClipboard; // the row copied in a rule grid

    [[nodiscard]] const Settings &settings() const { return m_settings; }
    // Replaces the settings; settingsChanged() follows when anything differs.
    void setSettings(const Settings &settings);

    [[nodiscard]] const Configuration &configuration() const { return m_configuration; }
    // Makes `configuration` the active one; its name becomes the configuration the settings remember.
    void setConfiguration(const Configuration &configuration);

    // The settings file of this run.
    [[nodiscard]] QString settingsFile() const;

    // The service through which windows and steps show messages to the user.
    [[nodiscard]] Messages &messages() const { return *m_messages; }
    // Shows the messages of this session through `messages` from now on (not owned).
    void setMessages(Messages &messages) { m_messages = &messages; }

Q_SIGNALS:
    void settingsChanged();

private:
    Settings m_settings;
    Configuration m_configuration;
    Messages *m_messages;
};

} // namespace ordalis
