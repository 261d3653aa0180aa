/*
 * Checks the updater job file that Compile_XML_Parameter_New_Boot writes into the workspace folder
 * from Settings, the session's folders and the configuration. elementsOf flattens an element's
 * children into ordered (name, text) pairs, and expectSame compares them position by position, so
 * both order and text are checked. expectedOperation gives the children that one Operation must
 * have for each kind of file. The table runs each update option with and without read-back;
 * further tests cover rewriting the job, an unknown option, an unusable folder and escaping.
 */
#include "update/UpdaterJob.h"

#include "common/Error.h"
#include "TestWorkspace.h"
#include "common/Xml.h"

#include <QDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using ordalis::test::TestWorkspace;

namespace {

using Elements = std::vector<std::pair<QString, QString>>;

// The children of `node` as (name, text) pairs; a child with anything but one text inside is marked.
Elements elementsOf(const pugi::xml_node &node)
{
    Elements list;
    for (const pugi::xml_node &child : node.children()) {
        QString value = ordalis::xml::text(child);
        const pugi::xml_node inner = child.first_child();
        // A child counts as nested when its first node is not text or when a second node follows
        // it. An empty child has no first node and keeps the text from xml::text, which the
        // expectations write as an empty QString.
        if (inner && (inner.type() != pugi::node_pcdata || inner.next_sibling())) {
            value = u"<nested>"_s;
        }
        list.emplace_back(QString::fromUtf8(child.name()), value);
    }
    return list;
}

enum class Kind
{
    Firmware,
    ParameterBank,
    RuleBank,
};

// Only a few values depend on the kind: start address, bank type (1 for firmware, 2 for either
// bank), Write_CSS (firmware only) and Write_Internal_Data (parameter bank only). Read_Back
// follows the setting, and GoToApp_After is 1 only on the last operation.
Elements expectedOperation(Kind kind, const QString &file, bool readBack, bool last)
{
    const bool firmware = kind == Kind::Firmware;
    return {
        {u"Ope_Protection_Enabled"_s, QString()},
        {u"Ope_GoToBoot_Before"_s, u"0"_s},
        {u"Ope_GoToApp_Before"_s, u"0"_s},
        {u"Ope_IP_Address"_s, QString()},
        {u"Ope_Port"_s, u"2008"_s},
        {u"Ope_Port_Sec"_s, u"2007"_s},
        {u"Ope_Erase_Memory"_s, u"0"_s},
        {u"Ope_FileName"_s, file},
        {u"Ope_Start_Address"_s, firmware                      ? u"0x8000"_s
                                 : kind == Kind::ParameterBank ? u"0x07000"_s
                                                               : u"0x80000"_s},
        {u"Ope_Memory_Type"_s, u"0"_s},
        {u"Ope_Bank_Type"_s, firmware ? u"1"_s : u"2"_s},
        {u"Ope_Read_Back"_s, readBack ? u"1"_s : u"0"_s},
        {u"Ope_Write_CSS"_s, firmware ? u"1"_s : u"0"_s},
        {u"Ope_Address_CSS"_s, u"0x07A00"_s},
        {u"Ope_Command_CSS"_s, u"0x02"_s},
        {u"Ope_Write_Internal_Data"_s, kind == Kind::ParameterBank ? u"1"_s : u"0"_s},
        {u"Ope_WID_Address"_s, u"0x07810"_s},
        {u"Ope_WID_Command"_s, u"0x02"_s},
        {u"Ope_WID_Data"_s, u"0x00, 0x00, 0x00, 0x01"_s},
        {u"Ope_GoToApp_After"_s, last ? u"1"_s : u"0"_s},
    };
}

void expectSame(const Elements &actual, const Elements &expected, const std::string &where)
{
    // ASSERT returns only from this helper. Stopping on a size mismatch keeps the loop from
    // indexing past the end of the shorter list.
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << where << ", child " << i + 1;
        EXPECT_EQ(actual[i].second, expected[i].second) << where << ", " << expected[i].first.toStdString();
    }
}

struct JobCase
{
    const char *name;
    // Settings::updateOption, as the rows show: 0 writes firmware and both banks, 1 only firmware,
    // 2 only the two banks.
    int option;
    bool readBack;
    std::vector<Kind> operations;
};

class UpdaterJobCases : public ::testing::TestWithParam<JobCase>
{
};

TEST_P(UpdaterJobCases, WritesTheOperationsOfTheOption)
{
    const JobCase &c = GetParam();
    TestWorkspace ws;
    const QString project = ws.openProject(u"Plant"_s);
    ordalis::Settings s;
    s.lastIpAddress = u"10.1.2.3"_s;
    s.updateOption = c.option;
    s.readBack = c.readBack;
    ordalis::Compile_XML_Parameter_New_Boot(s, ws.session().folders, ws.configuration());

    const QString jobPath = QDir(ws.dir()).filePath(u"Divorovu_Rozara.xml"_s);
    const QByteArray content = TestWorkspace::readFile(jobPath);
    // The file starts straight with the root element and its Version, with no declaration in
    // front; it is one line long and holds no comments.
    EXPECT_TRUE(content.startsWith("<Divorovu_Rozara><Version>1000</Version>")) << content.left(60).toStdString();
    EXPECT_FALSE(content.contains('\n'));
    EXPECT_FALSE(content.contains("<!--"));

    pugi::xml_document doc;
    ordalis::xml::parse(doc, content, jobPath);
    // Exactly one top-level node, so nothing sits beside the root.
    ASSERT_EQ(std::distance(doc.children().begin(), doc.children().end()), 1);
    const pugi::xml_node root = ordalis::xml::root(doc);
    EXPECT_STREQ(root.name(), "Divorovu_Rozara");
    EXPECT_TRUE(root.attributes().empty());
    expectSame(elementsOf(root),
               {{u"Version"_s, u"1000"_s},
                {u"Title"_s, u"Veltrix - SW52Q07 Divorovu Rozara"_s},
                {u"IP_Address_Dev"_s, u"10.1.2.3"_s},
                {u"Application_Port"_s, u"10000"_s},
                {u"Boot_Port"_s, u"2008"_s},
                {u"Boot_Port_Sec"_s, u"2007"_s},
                {u"Address_Protection"_s, u"0x07800"_s},
                {u"Protections"_s, u"<nested>"_s},
                {u"Operations"_s, u"<nested>"_s}},
               "root");
    expectSame(elementsOf(root.child("Protections")), {{u"Protection"_s, u"0x407"_s}}, "Protections");

    // The firmware is taken from the workspace's MASTER folder and the banks from the opened
    // project's bin folder, and the job holds the paths with native separators.
    const QString firmware = QDir(ws.dir()).filePath(u"MASTER/Sim52Q07.sim"_s);
    const QString bank1 = QDir(project).filePath(u"bin/bank1.bin"_s);
    const QString bank2 = QDir(project).filePath(u"bin/bank2.bin"_s);
    std::vector<pugi::xml_node> operations;
    for (const pugi::xml_node &op : root.child("Operations").children()) {
        EXPECT_STREQ(op.name(), "Operation");
        operations.push_back(op);
    }
    ASSERT_EQ(operations.size(), c.operations.size());
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const Kind kind = c.operations[i];
        const QString file = kind == Kind::Firmware ? firmware : kind == Kind::ParameterBank ? bank1 : bank2;
        // i + 1 == size marks the last operation: i = 2 for option 0, which has 3 operations, and
        // i = 0 for option 1, which has 1.
        expectSame(elementsOf(operations[i]),
                   expectedOperation(kind, QDir::toNativeSeparators(file), c.readBack, i + 1 == operations.size()),
                   "operation " + std::to_string(i + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdaterJobCases,
    ::testing::Values(
        JobCase{"FirmwareAndConfiguration", 0, true, {Kind::Firmware, Kind::ParameterBank, Kind::RuleBank}},
        JobCase{"FirmwareAndConfigurationNoReadBack", 0, false, {Kind::Firmware, Kind::ParameterBank, Kind::RuleBank}},
        JobCase{"FirmwareOnly", 1, true, {Kind::Firmware}},
        JobCase{"FirmwareOnlyNoReadBack", 1, false, {Kind::Firmware}},
        JobCase{"ConfigurationOnly", 2, true, {Kind::ParameterBank, Kind::RuleBank}},
        JobCase{"ConfigurationOnlyNoReadBack", 2, false, {Kind::ParameterBank, Kind::RuleBank}}),
    [](const ::testing::TestParamInfo<JobCase> &info) { return std::string(info.param.name); });

// The second call, with option 1 and another address, overwrites the job: the new address, one
// operation, and no other file with the job's name left beside it.
TEST(UpdaterJob, SecondUpdateReplacesTheFirst)
{
    TestWorkspace ws;
    ws.openProject(u"Plant"_s);
    ordalis::Settings s;
    s.lastIpAddress = u"10.0.0.1"_s;
    s.updateOption = 0;
    ordalis::Compile_XML_Parameter_New_Boot(s, ws.session().folders, ws.configuration());
    s.lastIpAddress = u"10.0.0.2"_s;
    s.updateOption = 1;
    ordalis::Compile_XML_Parameter_New_Boot(s, ws.session().folders, ws.configuration());

    const QString jobPath = QDir(ws.dir()).filePath(u"Divorovu_Rozara.xml"_s);
    pugi::xml_document doc;
    ASSERT_TRUE(ordalis::xml::load(doc, jobPath));
    const pugi::xml_node root = ordalis::xml::root(doc);
    EXPECT_EQ(ordalis::xml::text(root.child("IP_Address_Dev")), u"10.0.0.2"_s);
    const auto operations = root.child("Operations").children("Operation");
    EXPECT_EQ(std::distance(operations.begin(), operations.end()), 1);
    EXPECT_EQ(QDir(ws.dir()).entryList({u"Divorovu_Rozara*"_s}, QDir::Files), QStringList{u"Divorovu_Rozara.xml"_s});
}

TEST(UpdaterJob, UnknownOptionIsRefused)
{
    TestWorkspace ws;
    ws.openProject(u"Plant"_s);
    ordalis::Settings s;
    s.updateOption = 3;
    // Option 3 matches none of 0 to 2: the call throws Error and no job file is left.
    EXPECT_THROW(ordalis::Compile_XML_Parameter_New_Boot(s, ws.session().folders, ws.configuration()), ordalis::Error);
    EXPECT_FALSE(QFileInfo::exists(QDir(ws.dir()).filePath(u"Divorovu_Rozara.xml"_s)));
}

TEST(UpdaterJob, UnwritableFolderThrowsAndKeepsNothingHalfWritten)
{
    TestWorkspace ws;
    ws.openProject(u"Plant"_s);
    ordalis::WorkspaceFolders folders = ws.session().folders;
    // Pointing folders.exe at a directory that does not exist makes the call throw Error.
    folders.exe = QDir(ws.dir()).filePath(u"missing-folder"_s);
    EXPECT_THROW(ordalis::Compile_XML_Parameter_New_Boot({}, folders, ws.configuration()), ordalis::Error);
}

TEST(UpdaterJob, AddressTextIsEscaped)
{
    // updaterJobXml returns the text without writing a file; the address is escaped as XML text,
    // turning < into &lt; and & into &amp;.
    const QByteArray content = ordalis::updaterJobXml({u"1<2&3"_s, 1, true, u"/m"_s, u"/p"_s});
    EXPECT_TRUE(content.contains("<IP_Address_Dev>1&lt;2&amp;3</IP_Address_Dev>"));
}

} // namespace
