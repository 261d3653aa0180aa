/*
 * Decides where the user's data lives, creates the workspace folders there, seeds them with the
 * bundled translations, samples and updater, and runs the start of a session.
 * Prepare_Data_Location calls Choose_Data_Location, then Set_Workspace_Folders, then both Install
 * functions. None of the copies overwrites anything already at its target. Start_Workspace then
 * reads the settings, loads the language and restores the configuration into the Session, in that
 * order, because each step uses the result of the one before.
 */
#include "base/Startup.h"

#include "base/LanguageFile.h"
#include "base/Session.h"
#include "base/Settings.h"
#include "common/Messages.h"
#include "common/Paths.h"

#include "base/ProductVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace ordalis {

using namespace Qt::StringLiterals;

WorkspaceFolders Set_Workspace_Folders(const QString &dirExe, bool create)
{
    QString dir = QDir::toNativeSeparators(dirExe);
    // Removing trailing separators keeps joinPath from doubling them; a bare root such as "/"
    // becomes empty here, unlike in withoutTrailingSeparator, which keeps it.
    while (dir.endsWith(QDir::separator())) {
        dir.chop(1);
    }
    WorkspaceFolders folders{dir, joinPath(dir, u"MASTER"_s), joinPath(dir, u"PROJECTS"_s),
                             joinPath(dir, u"LANGUAGE"_s)};
    if (create) {
        // mkdir creates one level only, and its result is not checked.
        for (const QString &folder : {folders.master, folders.projects, folders.language}) {
            if (!QDir(folder).exists()) {
                QDir().mkdir(folder);
            }
        }
    }
    return folders;
}

namespace {

QString withoutTrailingSeparator(const QString &path)
{
    // cleanPath first resolves ".." and doubled separators; the size check keeps a lone root
    // separator, so "/" stays "/".
    QString dir = QDir::toNativeSeparators(QDir::cleanPath(path));
    while (dir.size() > 1 && dir.endsWith(QDir::separator())) {
        dir.chop(1);
    }
    return dir;
}

} // namespace

bool canCreateFilesIn(const QString &dir)
{
    if (!QFileInfo(dir).isDir()) {
        return false;
    }
    // QTemporaryFile replaces the XXXXXX with unique characters and, by default, removes the file
    // when probe goes out of scope.
    QTemporaryFile probe(QDir(dir).filePath(u".ordalis-write-test-XXXXXX"_s));
    return probe.open();
}

DataLocation Choose_Data_Location(const QString &programDir, const QString &chosenDir, const QString &userDataDir)
{
    // A chosen folder is used whether or not it can be written to; a relative one is made absolute
    // against the current directory.
    if (!chosenDir.isEmpty()) {
        return {DataMode::Chosen, withoutTrailingSeparator(QDir(chosenDir).absolutePath())};
    }
    // Actually creating a file means permissions and read-only mounts are all taken into account.
    if (canCreateFilesIn(programDir)) {
        return {DataMode::Portable, withoutTrailingSeparator(programDir)};
    }
    return {DataMode::Installed, withoutTrailingSeparator(userDataDir)};
}

QString userDataFolder()
{
    // The user's generic data location joined with the organization name and then the application
    // name.
    return joinPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                    joinPath(QString::fromLatin1(OrganizationName), QString::fromLatin1(ApplicationName)));
}

namespace {

// The folder `name` of what ships with the program: beside it, or in share/ordalis of an installation.
QString bundledFolder(const QString &programDir, const QString &name)
{
    // The folder beside the program is tried first, so a build or unpacked folder wins over an
    // installed share folder.
    for (const QString &candidate :
         {joinPath(programDir, name), QDir(programDir).absoluteFilePath(u"../share/ordalis/"_s + name)}) {
        if (QFileInfo(candidate).isDir()) {
            return QDir::toNativeSeparators(QDir::cleanPath(candidate));
        }
    }
    return {};
}

// Copies the plain files of `from` into the new folder `to`, and its folders likewise.
bool copyTree(const QString &from, const QString &to)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(to)) {
        return false;
    }
    bool all = true;
    // Without QDir::Hidden, hidden entries are not listed and so are not copied.
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = joinPath(to, entry.fileName());
        // Links are skipped rather than followed, so nothing outside the tree is reached through
        // them.
        if (entry.isSymLink()) {
            continue;
        }
        // The copy runs before `&& all`, so one failure does not stop the remaining entries, and
        // all stays false after any failure.
        all = (entry.isDir() ? copyTree(entry.absoluteFilePath(), target)
                             : QFile::copy(entry.absoluteFilePath(), target)) &&
              all;
        if (!entry.isDir()) {
            // Copied files get owner write permission so the user can edit them even when the
            // bundled file was read-only.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    return all;
}

} // namespace

QString bundledLanguageFolder(const QString &programDir)
{
    return bundledFolder(programDir, u"translations"_s);
}

QString bundledSampleFolder(const QString &programDir)
{
    return bundledFolder(programDir, u"samples"_s);
}

int Install_Bundled_Samples(const QString &bundledDir, const QString &masterDir)
{
    if (bundledDir.isEmpty()) {
        return 0;
    }
    int copied = 0;
    // Each direct subfolder is one sample, taken in name order; plain files at the top of the
    // bundled folder are not copied.
    for (const QFileInfo &sample : QDir(bundledDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = joinPath(masterDir, sample.fileName());
        // isSymLink is checked as well because exists() follows the link and is false for a
        // dangling one.
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
            continue;
        }
        // Only complete copies are counted; a partial copy stays in place, and because its folder
        // now exists it is skipped on later starts.
        if (copyTree(sample.absoluteFilePath(), target)) {
            ++copied;
        }
    }
    return copied;
}

int Install_Bundled_Languages(const QString &bundledDir, const QString &languageDir)
{
    // Comparing absolute paths stops the folder from being copied onto itself when the language
    // folder is the bundled folder.
    if (bundledDir.isEmpty() || QDir(bundledDir).absolutePath() == QDir(languageDir).absolutePath()) {
        return 0;
    }
    int copied = 0;
    const QFileInfoList files =
        QDir(bundledDir).entryInfoList({u"*.lng"_s, u"*.bmp"_s}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString target = joinPath(languageDir, file.fileName());
        // A file of that name, or anything else in its place, is the user's.
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
            continue;
        }
        if (QFile::copy(file.absoluteFilePath(), target)) {
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            ++copied;
        }
    }
    return copied;
}

DataLocation Prepare_Data_Location(const QString &programDir, const QString &chosenDir, const QString &updaterName)
{
    const DataLocation where = Choose_Data_Location(programDir, chosenDir, userDataFolder());
    // mkpath creates the whole chain, because the parents of the user data folder may not exist;
    // Set_Workspace_Folders then needs only one level.
    QDir().mkpath(where.root);
    const WorkspaceFolders folders = Set_Workspace_Folders(where.root, true);
    Install_Bundled_Languages(bundledLanguageFolder(programDir), folders.language);
    Install_Bundled_Samples(bundledSampleFolder(programDir), folders.master);
    // The updater reads its job beside itself, so both live in the data folder; the program's own
    // updater goes there until the user puts the maker's in its place.
    if (where.mode != DataMode::Portable && !updaterName.isEmpty()) {
        const QString updater = joinPath(where.root, updaterName);
        const QString shipped = joinPath(programDir, updaterName);
        // The existence check comes first so an updater the user placed there is never replaced;
        // the copy keeps the shipped permissions, execute bits included, and adds owner write.
        if (!QFileInfo::exists(updater) && QFileInfo(shipped).isFile() && QFile::copy(shipped, updater)) {
            QFile::setPermissions(updater, QFile::permissions(shipped) | QFile::WriteOwner);
        }
    }
    return where;
}

void Start_Workspace(Session &session, const QString &dirExe)
{
    // Uses dirExe as given, not a DataLocation, and creates any missing folders.
    session.folders = Set_Workspace_Folders(dirExe, true);
    Settings settings = Read_Settings(session.settingsFile());
    // A language file that cannot be read is reported; the texts stay the built-in English ones and
    // the start goes on.
    runGuarded(session.messages(), [&] {
        // The language that was actually loaded replaces the stored one; if the guarded call does
        // not complete, the assignment is skipped and the language read from the file stays.
        settings.language = Load_Language(session.texts, session.folders.language, settings.language);
    });
    // The settings must be in place first, because setConfiguration copies the current settings
    // and changes only the configuration name.
    session.setSettings(settings);
    session.setConfiguration(Restore_Configuration(session.folders.projects, settings.configurationName));
    // Emptied so that no row copied before this start remains.
    session.rowClipboard.clear();
}

} // namespace ordalis
