/*
 * Tests the workspace functions against real folders, each built by TestWorkspace or a
 * QTemporaryDir, and checks both what a call returns and what it leaves on disk. isPlainName
 * decides which typed names stay inside the projects folder. Create_Configuration builds on that
 * decision, and List_Configurations and Find_Configuration read back the folders it makes.
 * Start_Workspace sets up a fresh session: folders, settings, texts and the restored
 * configuration. The parameterised suites are driven by case tables, and each test instance is
 * named from the case's own name field.
 */
#include "base/Workspace.h"
#include "base/Session.h"
#include "common/Paths.h"
#include "base/Texts.h"
#include "common/Messages.h"
#include "base/Settings.h"
#include "base/Startup.h"
#include "TestWorkspace.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
using ordalis::joinPath;
using ordalis::test::TestWorkspace;

namespace {

// Names that stay inside the folder are accepted even with dots, blanks or non-ASCII letters.
// Refused are: empty, "." and "..", any slash or backslash, absolute and UNC paths, and a name
// holding a NUL. The _s literal keeps the embedded NUL, so "nul\0byte" is eight characters long.
TEST(IsPlainName, RefusesEverythingThatLeavesTheFolder)
{
    const struct
    {
        QString name;
        bool plain;
    } cases[] = {
        {u"Plant A"_s, true}, {u" padded "_s, true},           {u"..."_s, true},        {u".hidden"_s, true},
        {u"a..b"_s, true},    {u"\u00C8lan"_s, true},          {QString(), false},      {u"."_s, false},
        {u".."_s, false},     {u"../Plant"_s, false},          {u"a/b"_s, false},       {u"a\\b"_s, false},
        {u"/abs"_s, false},   {u"\\\\server\\share"_s, false}, {u"nul\0byte"_s, false},
    };
    for (const auto &c : cases) {
        // Streaming the name makes a failing row say which case it was.
        EXPECT_EQ(ordalis::isPlainName(c.name), c.plain) << c.name.toStdString();
    }
}

// What New makes of a typed name in a workspace that holds "Existing" (a folder) and "AFile" (a file).
struct CreateCase
{
    // Becomes the suffix of the test instance name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    QString typed;
    // The code Create_Configuration is expected to return, where 0 means the folder was made; the
    // table uses 105, 106 and 107 for the refusals.
    int failure;
};

class CreateConfiguration : public ::testing::TestWithParam<CreateCase>
{
};

TEST_P(CreateConfiguration, CreatesTheFolderOrSaysWhy)
{
    const CreateCase &c = GetParam();
    TestWorkspace ws;
    // Opening "Existing" makes it the workspace's current configuration; the failure branch checks
    // that a refused create leaves it current.
    const QString existing = ws.openProject(u"Existing"_s);
    ws.writeFile(u"PROJECTS/AFile"_s, "x");
    // A snapshot of the workspace root, compared after the call, proves that a name such as
    // "../Escaped" created nothing beside PROJECTS.
    const QStringList outsideBefore = QDir(ws.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ordalis::Configuration created;
    // created is filled only on success; on failure it must stay inactive.
    const int failure = ordalis::Create_Configuration(ws.session().folders.projects, c.typed, created);

    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(QDir(ws.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
    // A new configuration is a folder holding just an empty bin folder, and each of its file paths
    // is joined from that folder.
    if (failure == 0) {
        const QString folder = joinPath(ws.session().folders.projects, c.typed);
        EXPECT_TRUE(QFileInfo(joinPath(folder, u"bin"_s)).isDir());
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(created.name, c.typed);
        EXPECT_EQ(created.folder, folder);
        EXPECT_EQ(created.parGenFile, joinPath(folder, u"ParGen.xml"_s));
        EXPECT_EQ(created.loRaWANRulesFile, joinPath(folder, u"LoRaWAN_SetAccess.xml"_s));
        EXPECT_EQ(created.modbusRulesFile, joinPath(folder, u"ModbusM_SetAccess.xml"_s));
    } else {
        EXPECT_FALSE(created.isActive());
        EXPECT_EQ(ws.configuration().name, u"Existing"_s);
        EXPECT_EQ(ws.configuration().folder, existing);
    }
}

// "BlanksKept" shows the typed name is used as it stands, with no trimming. The 300-character name
// is longer than common file systems allow for one name, so it is refused with the same code as an
// unusable name.
const CreateCase createCases[] = {
    {"Plain", u"Plant A"_s, 0},
    {"BlanksKept", u" Plant B "_s, 0},
    {"Empty", QString(), 107},
    {"ExistingFolder", u"Existing"_s, 106},
    {"FileOfThatName", u"AFile"_s, 105},
    {"ParentFolder", u".."_s, 105},
    {"SameFolder", u"."_s, 105},
    {"LeadsOutside", u"../Escaped"_s, 105},
    {"SubFolder", u"a/b"_s, 105},
    {"BackslashSubFolder", u"a\\b"_s, 105},
    {"AbsolutePath", u"/tmp/Escaped"_s, 105},
    {"TooLongForTheFileSystem", QString(300, u'x'), 105},
};

// Turns each case into an instance such as
// Names/CreateConfiguration.CreatesTheFolderOrSaysWhy/Plain.
INSTANTIATE_TEST_SUITE_P(Names, CreateConfiguration, ::testing::ValuesIn(createCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Only folders are listed, sorted without regard to case: "Alpha", "beta", "Gamma".
// Find_Configuration also ignores case when it returns an index, and it returns -1 for an absent
// or empty name. A projects folder that does not exist yields an empty list rather than a failure.
TEST(ListConfigurations, OnlyFolders_FoundWithoutRegardToCase)
{
    TestWorkspace ws;
    for (const QString &name : {u"beta"_s, u"Alpha"_s, u"Gamma"_s}) {
        ws.openProject(name);
    }
    // A plain file inside PROJECTS must not show up as a configuration.
    ws.writeFile(u"PROJECTS/NotAConfiguration.xml"_s, "<x/>");
    const QStringList names = ordalis::List_Configurations(ws.session().folders.projects);
    EXPECT_EQ(names, (QStringList{u"Alpha"_s, u"beta"_s, u"Gamma"_s}));
    EXPECT_EQ(ordalis::Find_Configuration(names, u"BETA"_s), 1);
    EXPECT_EQ(ordalis::Find_Configuration(names, u"gamma"_s), 2);
    EXPECT_EQ(ordalis::Find_Configuration(names, u"Delta"_s), -1);
    EXPECT_EQ(ordalis::Find_Configuration(names, QString()), -1);
    EXPECT_TRUE(ordalis::List_Configurations(ws.dir() + u"/missing"_s).isEmpty());
}

TEST(StartWorkspace, FirstStartInAnEmptyFolder)
{
    QTemporaryDir dir;
    ordalis::Session session;
    ordalis::Start_Workspace(session, dir.path() + u'/');

    const ordalis::Settings &s = session.settings();
    EXPECT_EQ(session.folders.exe, QDir::toNativeSeparators(dir.path()));
    for (const char *folder : {"MASTER", "PROJECTS", "LANGUAGE"}) {
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromLatin1(folder))).isDir()) << folder;
    }
    EXPECT_EQ(session.folders.projects, joinPath(session.folders.exe, u"PROJECTS"_s));
    EXPECT_FALSE(session.configuration().isActive());
    EXPECT_TRUE(s.configurationName.isEmpty());
    EXPECT_EQ(s.language, u"English"_s);
    EXPECT_EQ(s.lastIpAddress, u"192.168.2.205"_s);
    // With no settings file, every setting takes its default, and only readBack starts enabled.
    EXPECT_FALSE(s.internetEnabled || s.updateCheckEnabled || s.jumpFieldTables || s.doubleClickAutoSize);
    EXPECT_TRUE(s.readBack);
    EXPECT_EQ(s.updateOption, 0);
    // Texts are complete even with no language file on disk: all Count entries come from the
    // built-in English.
    EXPECT_EQ(session.texts.all().size(), ordalis::Texts::Count);
    EXPECT_EQ(session.texts.text(18), u"Error! Project not Valid"_s);
}

// Which configuration the start restores from the settings, and what goes back into them.
struct RestoreCase
{
    const char *name;
    QString recorded;
    bool active;
};

class RestoreConfiguration : public ::testing::TestWithParam<RestoreCase>
{
};

TEST_P(RestoreConfiguration, OnlyAnExistingFolderInsideProjects)
{
    const RestoreCase &c = GetParam();
    QTemporaryDir dir;
    // Only "Plant A" exists under PROJECTS. "Outside" sits beside PROJECTS, so "../Outside" names
    // a real folder that is still refused.
    QDir(dir.path()).mkpath(u"PROJECTS/Plant A/bin"_s);
    QDir(dir.path()).mkpath(u"Outside"_s);
    QFile settings(dir.filePath(u"Ordalis.xml"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The recorded name goes into the file as it stands; the None case writes an empty projectname
    // element.
    settings.write("<Conf_Settings><lastproj><projectname>" + c.recorded.toUtf8() +
                   "</projectname></lastproj></Conf_Settings>");
    settings.close();

    ordalis::Session session;
    ordalis::Start_Workspace(session, dir.path());

    const ordalis::Configuration &s = session.configuration();
    EXPECT_EQ(s.isActive(), c.active);
    // A refused or vanished name is not cleared: both the configuration and the settings keep it,
    // only inactive.
    EXPECT_EQ(s.name, c.recorded);
    EXPECT_EQ(session.settings().configurationName, c.recorded);
    if (c.active) {
        EXPECT_EQ(s.folder, joinPath(session.folders.projects, c.recorded));
        EXPECT_EQ(s.parGenFile, joinPath(s.folder, u"ParGen.xml"_s));
    }
    // Saving and reading back must give the same recorded name, refused ones included.
    ordalis::Save_Setting(session.settings(), session.settingsFile());
    EXPECT_EQ(ordalis::Read_Settings(session.settingsFile()).configurationName, c.recorded);
}

const RestoreCase restoreCases[] = {
    {"Existing", u"Plant A"_s, true},     {"Deleted", u"Plant B"_s, false},  {"None", QString(), false},
    {"ParentOfProjects", u".."_s, false}, {"ProjectsItself", u"."_s, false}, {"FolderOutside", u"../Outside"_s, false},
    {"AbsoluteFolder", u"/tmp"_s, false},
};

INSTANTIATE_TEST_SUITE_P(Settings, RestoreConfiguration, ::testing::ValuesIn(restoreCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StartWorkspace, LanguageFileThatIsAFolder_FallsBackToEnglish)
{
    QTemporaryDir dir;
    // A folder stands where Italiano.lng should be, so the language cannot be read as a file.
    QDir(dir.path()).mkpath(u"LANGUAGE/Italiano.lng"_s); // a folder where the file should be
    QFile settings(dir.filePath(u"Ordalis.xml"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
    settings.close();
    // Every message the session raises goes into recorder.entries, which lets the test prove the
    // fallback is silent.
    ordalis::MessageRecorder recorder;

    ordalis::Session session(recorder);
    ordalis::Start_Workspace(session, dir.path());

    EXPECT_EQ(session.texts.all().size(), ordalis::Texts::Count);
    EXPECT_EQ(session.texts.text(12), u"Information"_s);
    EXPECT_EQ(session.settings().language, u"English"_s);
    // Falling back to English raises no message at all.
    ASSERT_EQ(recorder.entries.size(), 0u);
}

} // namespace
