/*
 * Tests the Export and Import CSV buttons of the rule windows. The fixture writes a settings file
 * and a LoRaWAN rules file with one uplink rule, finds the window's CsvButtons and replaces
 * chooseFile, so both buttons use a file in a temporary folder instead of a dialog. Export checks
 * the written lines. Import runs a sequence of files against the downlink grid and checks the
 * grid, the last recorded message and the Undo steps, and checks that the rules file changes only
 * when OK is clicked. The Modbus test fills the read table past its capacity and checks which
 * lines are reported as left out.
 */
#include "rules/ui/CsvButtons.h"
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"

#include "RuleWindowFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file cannot be opened, so a missing export fails the later size
// check instead of crashing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LoRaWANCsvButtons : public RuleWindowFixture<LoRaWANRulesWindow>
{
public:
    LoRaWANCsvButtons()
    {
        workspace.writeFile(
            workspace.configuration().parGenFile,
            "<Par_Gen><LoRa_FPort>Fixed</LoRa_FPort><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
        workspace.writeFile(
            workspace.configuration().loRaWANRulesFile,
            "<LoRaWAN_Set_Access>" +
                xmlList("LoRaWAN_Uplink", {R"(Enable="Y" StartByte="0" NumByte="2" OnChange="N" )"
                                           R"(OnCMD="N" OnTimer="N" Time="" FPort="12" Mnemonic="a, b")"}) +
                xmlList("LoRaWAN_Downlink", {}) + "</LoRaWAN_Set_Access>");
        buttons = window.findChild<CsvButtons *>();
        // The lambda reads csvPath each time it is called, so assigning the path on the next line
        // still takes effect; the bool argument is ignored.
        buttons->chooseFile = [this](bool) { return csvPath; };
        csvPath = dir.filePath(u"rules.csv"_s);
    }

    QTemporaryDir dir;
    QString csvPath;
    CsvButtons *buttons = nullptr;
};

} // namespace

TEST_F(LoRaWANCsvButtons, ExportWritesTheTableShown_HiddenFPortIncluded)
{
    ASSERT_TRUE(show());
    // The button's text and tooltip come from the workspace's text table.
    EXPECT_EQ(child<QPushButton>(u"Btn_ExportCsv"_s)->text(), workspace.texts().text(1290));
    EXPECT_EQ(child<QPushButton>(u"Btn_ImportCsv"_s)->toolTip(), workspace.texts().text(1293));
    click(u"Btn_ExportCsv"_s);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    const QList<QByteArray> lines = readAll(csvPath).split('\n');
    ASSERT_GE(lines.size(), 2);
    // The export starts with the UTF-8 byte order mark.
    EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBF"));
    // Fields follow column order, including FPort 12 even though the fixture sets the FPort mode
    // to Fixed. The mnemonic "a, b" is quoted because it contains the separator. Lines end in
    // CRLF, so splitting on '\n' leaves the '\r'.
    EXPECT_EQ(lines[1], "Y,0,2,N,N,N,,12,\"a, b\"\r");
}

TEST_F(LoRaWANCsvButtons, ImportChangesTheGridOnly_UntilOK)
{
    const QByteArray before = readAll(workspace.configuration().loRaWANRulesFile);
    ASSERT_TRUE(show());
    const struct
    {
        const char *name;
        QByteArray csv;
        std::deque<bool> answers; // append?
        QStringList startBytes;   // of the downlink grid after the import
        MessageKind lastKind;
        QString lastText;
    } cases[] = {
        {"replacing",
         "StartByte;NumByte\n5;1\n6;1\n",
         {},
         {u"5"_s, u"6"_s},
         MessageKind::Information,
         u"2 rules imported. OK checks and saves them."_s},
        {"appending",
         "StartByte,NumByte\n7,1\n",
         {true},
         {u"5"_s, u"6"_s, u"7"_s},
         MessageKind::Information,
         u"1 rules imported. OK checks and saves them."_s},
        {"malformed",
         "StartByte,NumByte\n8,1\n9,\"1\n",
         {},
         {u"5"_s, u"6"_s, u"7"_s},
         MessageKind::Error,
         u"The file cannot be imported: line 3 is not a well-formed CSV line. Nothing was imported."_s},
    };
    // The downlink grid is on page 1 of PC_LoRa.
    selectPage(u"PC_LoRa"_s, 1);
    RuleGrid *downlink = grid(u"ACG_LoRa_Downlink"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the recorder each time makes last() refer to this import only.
        recorder.clear();
        recorder.answers = c.answers;
        QFile file(csvPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.csv);
        file.close();
        click(u"Btn_ImportCsv"_s);
        QStringList startBytes;
        for (int r = 0; r < downlink->ruleTable()->ruleCount(); ++r) {
            startBytes.append(field(downlink, r, LoRaWANRules::DownStartByte));
        }
        EXPECT_EQ(startBytes, c.startBytes);
        ASSERT_FALSE(recorder.entries.empty());
        EXPECT_EQ(recorder.entries.back().kind, c.lastKind);
        EXPECT_EQ(recorder.last(), c.lastText);
    }
    // Each import is one step of Undo, the two-row replacement too. Shortcuts reach the active window only.
    EXPECT_EQ(window.undoStack()->count(), 2);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto press = [&](QKeySequence::StandardKey key) {
        // Takes the first key combination of the platform's standard sequence and sends it as a
        // key click.
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(downlink, combination.key(), combination.keyboardModifiers());
    };
    // Undo takes back the appended row and leaves 2 rules; Redo restores the third.
    press(QKeySequence::Undo);
    EXPECT_EQ(downlink->ruleTable()->ruleCount(), 2);
    press(QKeySequence::Redo);
    EXPECT_EQ(downlink->ruleTable()->ruleCount(), 3);
    // The uplink table and the file stay as they were until OK.
    EXPECT_EQ(field(grid(u"ACG_LoRa_Uplink"_s), 0, LoRaWANRules::UpMnemonic), u"a, b"_s);
    EXPECT_EQ(readAll(workspace.configuration().loRaWANRulesFile), before);
    recorder.clear();
    // Only OK writes the rules file, which then holds the appended StartByte 7.
    click(u"Btn_OK"_s);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_TRUE(readAll(workspace.configuration().loRaWANRulesFile).contains(R"(StartByte="7")"));
}

TEST(ModbusCsvButtons, FullTableNamesTheLinesLeftOut)
{
    TestWorkspace workspace;
    workspace.openProject(u"Plant"_s);
    MessageRecorder &recorder = workspace.recorder();
    ModbusRequestsWindow window(workspace.session());
    QTemporaryDir dir;
    const QString path = dir.filePath(u"many.csv"_s);
    QByteArray csv = "Slave_ID\n";
    for (int i = 0; i < ModbusRequests::Capacity + 2; ++i) {
        csv += "1\n";
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();
    window.findChild<CsvButtons *>()->chooseFile = [&](bool) { return path; };
    window.showStep();
    ASSERT_TRUE(window.isVisible());
    QTest::mouseClick(findControl<QPushButton>(&window, u"Btn_ImportCsv"_s), Qt::LeftButton);
    // The warning comes first; the second recorded message is not checked.
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::Warning);
    EXPECT_EQ(recorder.entries[0].text,
              u"The table is full: the requests of the lines 514, 515 of the file were not imported."_s);
    EXPECT_EQ(window.ACG_Modbus_Read->ruleTable()->ruleCount(), ModbusRequests::Capacity);
}
