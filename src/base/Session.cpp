/*
 * Holds the state of one run. setSettings emits settingsChanged only when the new value differs by
 * the defaulted operator==, and setConfiguration routes through setSettings, so the remembered
 * configuration name and the signal stay in step.
 */
#include "base/Session.h"

namespace ordalis {

Session::Session(Messages &messages, QObject *parent) : QObject(parent), m_messages(&messages)
{
}

void Session::setSettings(const Settings &settings)
{
    if (settings == m_settings) {
        return;
    }
    m_settings = settings;
    Q_EMIT settingsChanged();
}

void Session::setConfiguration(const Configuration &configuration)
{
    m_configuration = configuration;
    Settings settings = m_settings;
    settings.configurationName = configuration.name;
    setSettings(settings);
}

QString Session::settingsFile() const
{
    return ordalis::settingsFile(folders.exe);
}

} // namespace ordalis
