#pragma once

#include <QString>

namespace ordalis {

// The user's settings: what Ordalis.xml keeps between runs, and the update options that last for
// one run.
struct Settings
{
    QString configurationName; // the configuration last active, restored at the start
    QString lastIpAddress = QStringLiteral("192.168.2.205");
    QString language = QStringLiteral("English");
    bool internetEnabled = false;
    bool updateCheckEnabled = false;
    bool jumpFieldTables = false;     // Enter in a rule grid moves to the next field
    bool doubleClickAutoSize = false; // a double click on a column title fits the column to its texts
    // Not stored: the update window's choice for the run.
    int updateOption = 0; // 0 firmware and configuration, 1 firmware, 2 configuration
    bool readBack = true;

    friend bool operator==(const Settings &, const Settings &) = default;
};

// The settings file in the executable's folder `dirExe`.
[[nodiscard]] QString settingsFile(const QString &dirExe);

// Reads the settings file `path`. A missing, unreadable or malformed file gives the defaults of
// every value; a missing element gives the default of its own value only.
[[nodiscard]] Settings Read_Settings(const QString &path);

// Writes `settings` to the settings file `path`, replacing the old file. Throws Error when the
// file cannot be written; the old file is then left as it was.
void Save_Setting(const Settings &settings, const QString &path);

} // namespace ordalis
