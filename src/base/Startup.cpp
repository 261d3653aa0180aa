#include "base/Startup.h"

#include "base/AppState.h"
#include "base/LanguageFile.h"
#include "common/Messages.h"
#include "base/Settings.h"
#include "base/Workspace.h"

#include <QDir>

namespace ordalis {

using namespace Qt::StringLiterals;

void Set_Workspace_Folders(const QString &dirExe, bool create)
{
    AppState &s = appState();
    QString dir = QDir::toNativeSeparators(dirExe);
    while (dir.endsWith(QDir::separator())) {
        dir.chop(1);
    }
    s.Dir_Exe = dir;
    s.Dir_Master = joinPath(s.Dir_Exe, u"MASTER"_s);
    s.Dir_Projects = joinPath(s.Dir_Exe, u"PROJECTS"_s);
    s.Dir_Language = joinPath(s.Dir_Exe, u"LANGUAGE"_s);
    if (create) {
        for (const QString &folder : {s.Dir_Master, s.Dir_Projects, s.Dir_Language}) {
            if (!QDir(folder).exists()) {
                QDir().mkdir(folder);
            }
        }
    }
}

void Start_Workspace(const QString &dirExe)
{
    AppState &s = appState();
    Set_Workspace_Folders(dirExe, true);
    s.Name_Project.clear();
    s.Read_Back = true;
    Read_Settings();
    // A language file that cannot be read is reported; the texts stay the built-in English ones and
    // the start goes on.
    runGuarded(Load_Language);
    Restore_Configuration();
    Set_Files();
    s.Row_Clipboard.clear();
}

} // namespace ordalis
