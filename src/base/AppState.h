#pragma once

#include <QString>
#include <QStringList>

namespace ordalis {

// The program-wide state: workspace folders, the active configuration and its files, the user's
// settings, the UI texts and the row clipboard. One instance lives for the whole run.
struct AppState
{
    QString Dir_Exe;
    QString Dir_Master;
    QString Dir_Projects;
    QString Dir_Language;
    QString Name_Project;
    QString Dir_Project; // empty when no configuration is active
    QString File_ParGen;
    QString File_LoRaWAN_Rules;
    QString File_Modbus_Rules;
    QString Last_IP_Address = QStringLiteral("192.168.2.205");
    QString Language_Name = QStringLiteral("English");
    bool enable_internet = false;
    bool enable_update = false;
    bool enable_jump_field_tables = false;
    bool Double_Click_Auto_Size = false;
    int Update_Option = 0; // 0 firmware and configuration, 1 firmware, 2 configuration
    bool Read_Back = true;
    QString Model_Code = QStringLiteral("SW52Q07");
    QString Model_Desc = QStringLiteral("Modbus Master / LoRaWAN - Converter");
    QStringList Lang_Texts;    // the 6400 UI texts
    QStringList Row_Clipboard; // the row copied in a rule grid

    // A configuration is active exactly when its folder is set.
    [[nodiscard]] bool hasProject() const { return !Dir_Project.isEmpty(); }
};

// The one program-wide state.
[[nodiscard]] AppState &appState();

// Puts the state back to its start values (for tests that start the program more than once).
void resetAppState();

// Joins a folder and a name with the platform's separator, as every path of the program is formed.
[[nodiscard]] QString joinPath(const QString &folder, const QString &name);

// Recomputes the paths of the active configuration's files from Dir_Project.
void Set_Files();

} // namespace ordalis
