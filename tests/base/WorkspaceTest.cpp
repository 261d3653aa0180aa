#include "base/Workspace.h"
#include "base/AppState.h"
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
using ordalis::appState;
using ordalis::joinPath;
using ordalis::test::TestWorkspace;

namespace {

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
        EXPECT_EQ(ordalis::isPlainName(c.name), c.plain) << c.name.toStdString();
    }
}

// What New makes of a typed name in a workspace that holds "Existing" (a folder) and "AFile" (a file).
struct CreateCase
{
    const char *name;
    QString typed;
    int failure;
};

class CreateConfiguration : public ::testing::TestWithParam<CreateCase>
{
};

TEST_P(CreateConfiguration, CreatesTheFolderOrSaysWhy)
{
    const CreateCase &c = GetParam();
    TestWorkspace ws;
    const QString existing = ws.openProject(u"Existing"_s);
    ws.writeFile(u"PROJECTS/AFile"_s, "x");
    const QStringList outsideBefore = QDir(ws.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const int failure = ordalis::Create_Configuration(c.typed);

    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(QDir(ws.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
    const ordalis::AppState &s = appState();
    if (failure == 0) {
        const QString folder = joinPath(s.Dir_Projects, c.typed);
        EXPECT_TRUE(QFileInfo(joinPath(folder, u"bin"_s)).isDir());
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(s.Name_Project, c.typed);
        EXPECT_EQ(s.Dir_Project, folder);
        EXPECT_EQ(s.File_ParGen, joinPath(folder, u"ParGen.xml"_s));
        EXPECT_EQ(s.File_LoRaWAN_Rules, joinPath(folder, u"LoRaWAN_SetAccess.xml"_s));
        EXPECT_EQ(s.File_Modbus_Rules, joinPath(folder, u"ModbusM_SetAccess.xml"_s));
    } else {
        EXPECT_EQ(s.Name_Project, u"Existing"_s);
        EXPECT_EQ(s.Dir_Project, existing);
    }
}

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

INSTANTIATE_TEST_SUITE_P(Names, CreateConfiguration, ::testing::ValuesIn(createCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ListConfigurations, OnlyFolders_FoundWithoutRegardToCase)
{
    TestWorkspace ws;
    for (const QString &name : {u"beta"_s, u"Alpha"_s, u"Gamma"_s}) {
        ws.openProject(name);
    }
    ws.writeFile(u"PROJECTS/NotAConfiguration.xml"_s, "<x/>");
    const QStringList names = ordalis::List_Configurations(appState().Dir_Projects);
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
    ordalis::resetAppState();
    ordalis::Start_Workspace(dir.path() + u'/');

    const ordalis::AppState &s = appState();
    EXPECT_EQ(s.Dir_Exe, QDir::toNativeSeparators(dir.path()));
    for (const char *folder : {"MASTER", "PROJECTS", "LANGUAGE"}) {
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromLatin1(folder))).isDir()) << folder;
    }
    EXPECT_EQ(s.Dir_Projects, joinPath(s.Dir_Exe, u"PROJECTS"_s));
    EXPECT_FALSE(s.hasProject());
    EXPECT_TRUE(s.Name_Project.isEmpty());
    EXPECT_EQ(s.Language_Name, u"English"_s);
    EXPECT_EQ(s.Last_IP_Address, u"192.168.2.205"_s);
    EXPECT_FALSE(s.enable_internet || s.enable_update || s.enable_jump_field_tables || s.Double_Click_Auto_Size);
    EXPECT_TRUE(s.Read_Back);
    EXPECT_EQ(s.Update_Option, 0);
    EXPECT_EQ(s.Lang_Texts.size(), ordalis::LangTextCount);
    EXPECT_EQ(ordalis::tx(18), u"Error! Project not Valid"_s);
    ordalis::resetAppState();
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
    QDir(dir.path()).mkpath(u"PROJECTS/Plant A/bin"_s);
    QDir(dir.path()).mkpath(u"Outside"_s);
    QFile settings(dir.filePath(u"Ordalis.xml"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<Conf_Settings><lastproj><projectname>" + c.recorded.toUtf8() +
                   "</projectname></lastproj></Conf_Settings>");
    settings.close();
    ordalis::resetAppState();

    ordalis::Start_Workspace(dir.path());

    const ordalis::AppState &s = appState();
    EXPECT_EQ(s.hasProject(), c.active);
    EXPECT_EQ(s.Name_Project, c.recorded);
    if (c.active) {
        EXPECT_EQ(s.Dir_Project, joinPath(s.Dir_Projects, c.recorded));
        EXPECT_EQ(s.File_ParGen, joinPath(s.Dir_Project, u"ParGen.xml"_s));
    }
    ordalis::Save_Setting();
    ordalis::Read_Settings();
    EXPECT_EQ(s.Name_Project, c.recorded);
    ordalis::resetAppState();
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
    QDir(dir.path()).mkpath(u"LANGUAGE/Italiano.lng"_s); // a folder where the file should be
    QFile settings(dir.filePath(u"Ordalis.xml"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
    settings.close();
    ordalis::resetAppState();
    ordalis::MessageRecorder recorder;

    ordalis::Start_Workspace(dir.path());

    EXPECT_EQ(appState().Lang_Texts.size(), ordalis::LangTextCount);
    EXPECT_EQ(ordalis::tx(12), u"Information"_s);
    EXPECT_EQ(appState().Language_Name, u"English"_s);
    ASSERT_EQ(recorder.entries.size(), 0u);
    ordalis::resetAppState();
}

} // namespace
