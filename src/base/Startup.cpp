#include "base/Startup.h"

#include "base/LanguageFile.h"
#include "base/Session.h"
#include "base/Settings.h"
#include "common/Messages.h"
#include "common/Paths.h"

#include <QDir>

namespace ordalis {

using namespace Qt::StringLiterals;

WorkspaceFolders Set_Workspace_Folders(const QString &dirExe, bool create)
{
    QString dir = QDir::toNativeSeparators(dirExe);
    while (dir.endsWith(QDir::separator())) {
        dir.chop(1);
    }
    WorkspaceFolders folders{dir, joinPath(dir, u"MASTER"_s), joinPath(dir, u"PROJECTS"_s),
                             joinPath(dir, u"LANGUAGE"_s)};
    if (create) {
        for (const QString &folder : {folders.master, folders.projects, folders.language}) {
            if (!QDir(folder).exists()) {
                QDir().mkdir(folder);
            }
        }
    }
    return folders;
}

void Start_Workspace(Session &session, const QString &dirExe)
{
    session.folders = Set_Workspace_Folders(dirExe, true);
    Settings settings = Read_Settings(session.settingsFile());
    // A language file that cannot be read is reported; the texts stay the built-in English ones and
    // the start goes on.
    runGuarded([&] {
        settings.language = Load_Language(session.texts, session.folders.language, settings.language);
    });
    session.setSettings(settings);
    session.setConfiguration(Restore_Configuration(session.folders.projects, settings.configurationName));
    session.rowClipboard.clear();
}

} // namespace ordalis
