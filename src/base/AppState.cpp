/*
 * Holds the one program state, created on first use by appState() and put back to defaults by
 * assigning a fresh AppState; the configuration's file paths are all derived from Dir_Project.
 */
#include "base/AppState.h"

#include <QDir>

namespace ordalis {

using namespace Qt::StringLiterals;

AppState &appState()
{
    static AppState state;
    return state;
}

void resetAppState()
{
    appState() = AppState{};
}

QString joinPath(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

void Set_Files()
{
    AppState &s = appState();
    s.File_ParGen = joinPath(s.Dir_Project, u"ParGen.xml"_s);
    s.File_LoRaWAN_Rules = joinPath(s.Dir_Project, u"LoRaWAN_SetAccess.xml"_s);
    s.File_Modbus_Rules = joinPath(s.Dir_Project, u"ModbusM_SetAccess.xml"_s);
}

} // namespace ordalis
