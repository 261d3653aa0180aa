/*
 * Checks how Read_Settings parses the XML settings file and how Save_Setting writes it. Each
 * parameterised case writes one file content into a new TestWorkspace and checks all seven values,
 * which fall back to their defaults when the file is missing, unreadable, malformed or shaped
 * wrongly. A separate test does the same for paths that are not regular files. The SaveSetting
 * tests check the exact bytes written, that an empty project name reads back, and that a failed
 * write throws ordalis::Error and leaves the path unchanged.
 */
#include "base/Settings.h"
#include "common/Error.h"
#include "NotAFile.h"
#include "TestWorkspace.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
using ordalis::test::TestWorkspace;

namespace {

// What the reader makes of one settings file.
struct SettingsCase
{
    const char *name;
    // A null array means no file is written at all; an empty but non-null array writes an empty
    // file.
    QByteArray content;
    QString project;
    QString address;
    QString language;
    bool internet;
    bool update;
    bool jump;
    bool autoSize;
};

// Keeps N - 1 bytes, dropping only the literal's final NUL, so zero bytes inside the literal
// survive; building from a plain const char* would stop at the first zero byte.
template <std::size_t N> QByteArray bytesOf(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

const QString DefaultIp = u"192.168.2.205"_s;
const QString English = u"English"_s;

// Starts with the 15-character root tag "<Conf_Settings>", which the RepeatedAttribute case cuts
// off with mid(15) to put its own root tag in front. An empty internetGroup leaves the
// lastinternet group out.
QByteArray fullFile(const QByteArray &internetGroup)
{
    return "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
           "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
           "<lastlang><language>Italiano</language></lastlang>" +
           internetGroup + "</Conf_Settings>";
}

const QByteArray AllOn = "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                         "<enable_jump_field_tables>1</enable_jump_field_tables>"
                         "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet>";

class ReadSettings : public ::testing::TestWithParam<SettingsCase>
{
};

// The cases show that the root's name is ignored, groups may come in any order, unknown elements
// are skipped, and the first of two ipaddress elements is used. A value placed outside its group
// is not found. An element that exists but is empty gives an empty string, not the default.
TEST_P(ReadSettings, GivesEachValueOrItsDefault)
{
    const SettingsCase &c = GetParam();
    TestWorkspace ws;
    if (!c.content.isNull()) {
        ws.writeFile(u"Ordalis.xml"_s, c.content);
    }
    const ordalis::Settings s = ordalis::Read_Settings(ws.session().settingsFile());
    EXPECT_EQ(s.configurationName, c.project);
    EXPECT_EQ(s.lastIpAddress, c.address);
    EXPECT_EQ(s.language, c.language);
    EXPECT_EQ(s.internetEnabled, c.internet);
    EXPECT_EQ(s.updateCheckEnabled, c.update);
    EXPECT_EQ(s.jumpFieldTables, c.jump);
    EXPECT_EQ(s.doubleClickAutoSize, c.autoSize);
}

// Any parse failure gives defaults for every value, not partial ones: NotWellFormed holds a
// complete projectname but still reads as empty, and so do files that start with a declaration or
// a comment. A flag is on only when its text is exactly "1", so "true", " 1" and "01" are all off.
const SettingsCase settingsCases[] = {
    {"MissingFile", QByteArray(), {}, DefaultIp, English, false, false, false, false},
    {"EmptyFile", "", {}, DefaultIp, English, false, false, false, false},
    {"BinaryGarbage",
     bytesOf("\x00\xFF\xFE<\x01\x80garbage\x00\x9F"),
     {},
     DefaultIp,
     English,
     false,
     false,
     false,
     false},
    {"NotWellFormed",
     "<Conf_Settings><lastproj><projectname>Plant A</lastproj>",
     {},
     DefaultIp,
     English,
     false,
     false,
     false,
     false},
    {"AllValues", fullFile(AllOn), u"Plant A"_s, u"10.0.0.7"_s, u"Italiano"_s, true, true, true, true},
    {"WithoutInternetGroup", fullFile(""), u"Plant A"_s, u"10.0.0.7"_s, u"Italiano"_s, false, false, false, false},
    {"OnlyTheTextOneCounts",
     fullFile("<lastinternet><enable_internet>true</enable_internet><enable_update> 1</enable_update>"
              "<enable_jump_field_tables>01</enable_jump_field_tables>"
              "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet>"),
     u"Plant A"_s, u"10.0.0.7"_s, u"Italiano"_s, false, false, false, true},
    {"MissingFlagIsOff", fullFile("<lastinternet><enable_update>1</enable_update></lastinternet>"), u"Plant A"_s,
     u"10.0.0.7"_s, u"Italiano"_s, false, true, false, false},
    {"DeclarationFirst",
     "<?xml version=\"1.0\"?>" + fullFile(AllOn),
     {},
     DefaultIp,
     English,
     false,
     false,
     false,
     false},
    {"CommentFirst", "<!-- settings -->" + fullFile(AllOn), {}, DefaultIp, English, false, false, false, false},
    {"OtherRootNameOtherOrderExtraElements",
     "<Whatever><extra>x</extra>" + AllOn +
         "<lastlang><other/><language>Deutsch</language></lastlang>"
         "<lastipadd><ipaddress>1.2.3.4</ipaddress><ipaddress>5.6.7.8</ipaddress></lastipadd>"
         "<lastproj><projectname>B</projectname></lastproj></Whatever>",
     u"B"_s, u"1.2.3.4"_s, u"Deutsch"_s, true, true, true, true},
    {"ElementOnWrongLevel",
     "<Conf_Settings><projectname>X</projectname><language>Deutsch</language></Conf_Settings>",
     {},
     DefaultIp,
     English,
     false,
     false,
     false,
     false},
    {"EmptyElements",
     "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress/></lastipadd>"
     "<lastlang><language></language></lastlang></Conf_Settings>",
     {},
     {},
     {},
     false,
     false,
     false,
     false},
    // Text gathered through nesting that would overflow the stack of a recursive walk.
    {"DeepNestingInAValue",
     "<Conf_Settings><lastproj>" + ordalis::test::deepNest("projectname", ordalis::test::kDeepNesting, "Plant A") +
         "</lastproj><lastlang><language>Italiano</language></lastlang></Conf_Settings>",
     u"Plant A"_s, DefaultIp, u"Italiano"_s, false, false, false, false},
    {"DeepNestingUnclosed", "<Conf_Settings>" + QByteArray(3 * ordalis::test::kDeepNesting, 'x').replace("xxx", "<n>"),
     {}, DefaultIp, English, false, false, false, false},
    {"RepeatedAttribute", "<Conf_Settings a=\"1\" a=\"2\">" + fullFile(AllOn).mid(15), {}, DefaultIp, English, false,
     false, false, false},
};

// The case name becomes part of the test name, so it must contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, ReadSettings, ::testing::ValuesIn(settingsCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Whatever stands in the place of the settings file, the program starts with the defaults.
TEST(ReadSettings, WhatIsNotAFileGivesTheDefaults)
{
    // Each case's make puts something other than a regular file at the settings path; reading must
    // still give the defaults.
    for (const ordalis::test::NotAFile &c : ordalis::test::notAFileCases()) {
        TestWorkspace ws;
        ASSERT_TRUE(c.make(ws.session().settingsFile())) << c.name;
        const ordalis::Settings s = ordalis::Read_Settings(ws.session().settingsFile());
        EXPECT_TRUE(s.configurationName.isEmpty()) << c.name;
        EXPECT_EQ(s.lastIpAddress, DefaultIp) << c.name;
        EXPECT_EQ(s.language, English) << c.name;
        EXPECT_FALSE(s.internetEnabled || s.updateCheckEnabled || s.jumpFieldTables || s.doubleClickAutoSize)
            << c.name;
    }
}

TEST(SaveSetting, WritesTheExactLayout)
{
    TestWorkspace ws;
    ordalis::Settings s;
    // The name holds the XML special characters <, > and & and a non-ASCII letter, which must come
    // out as entities and as UTF-8 bytes.
    s.configurationName = u"Plant <A> & \u00C8"_s;
    s.lastIpAddress = u"10.1.2.3"_s;
    s.language = u"Italiano"_s;
    s.internetEnabled = true;
    s.updateCheckEnabled = false;
    s.jumpFieldTables = true;
    s.doubleClickAutoSize = false;
    // These two fields do not appear in the exact expected output, so they are not written to the
    // file.
    s.updateOption = 2;
    s.readBack = false;
    // None of this old content survives in the expected output: the file is replaced as a whole,
    // not merged.
    ws.writeFile(u"Ordalis.xml"_s, "<?xml version=\"1.0\"?><!-- old --><Conf_Settings><junk/></Conf_Settings>");

    ordalis::Save_Setting(s, ws.session().settingsFile());

    // Flags are written as 1 and 0, which matches the reader's exact "1" rule; no declaration and
    // no line breaks are written.
    EXPECT_EQ(TestWorkspace::readFile(ws.session().settingsFile()),
              "<Conf_Settings><lastproj><projectname>Plant &lt;A&gt; &amp; \xC3\x88</projectname></lastproj>"
              "<lastipadd><ipaddress>10.1.2.3</ipaddress></lastipadd>"
              "<lastlang><language>Italiano</language></lastlang>"
              "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
              "<enable_jump_field_tables>1</enable_jump_field_tables>"
              "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
}

TEST(SaveSetting, EmptyProjectNameIsAnEmptyElement_AndReadsBack)
{
    TestWorkspace ws;
    // A default Settings must already hold the default address, because an empty ipaddress element
    // would read back as empty (see EmptyElements).
    ordalis::Save_Setting(ordalis::Settings{}, ws.session().settingsFile());
    const QByteArray written = TestWorkspace::readFile(ws.session().settingsFile());
    EXPECT_TRUE(written.startsWith("<Conf_Settings><lastproj><projectname/></lastproj>")) << written.constData();

    const ordalis::Settings read = ordalis::Read_Settings(ws.session().settingsFile());
    EXPECT_TRUE(read.configurationName.isEmpty());
    EXPECT_FALSE(read.doubleClickAutoSize);
    EXPECT_EQ(read.lastIpAddress, DefaultIp);
}

TEST(SaveSetting, UnwritableFile_ThrowsAndKeepsWhatIsThere)
{
    TestWorkspace ws;
    // A folder in the place of the file: no write can replace it.
    ASSERT_TRUE(QDir().mkpath(ws.session().settingsFile()));
    EXPECT_THROW(ordalis::Save_Setting(ordalis::Settings{}, ws.session().settingsFile()), ordalis::Error);
    // The folder must still be there after the throw.
    EXPECT_TRUE(QFileInfo(ws.session().settingsFile()).isDir());
}

} // namespace
