// Keys typed into a rule grid right after a click, as fast as a user types: they must land in the
// clicked cell and nowhere else.
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"

#include "RuleWindowFixture.h"

#include <QApplication>

#include <memory>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

using Up = LoRaWANRules::UplinkColumn;
using Down = LoRaWANRules::DownlinkColumn;
using Read = ModbusRequests::ReadColumn;
using Write = ModbusRequests::WriteColumn;

// Selects the window type and the rules file the case writes.
enum class Kind
{
    LoRaWAN,
    Modbus
};

// What the user did in the grid just before clicking the cell and typing.
enum class Before
{
    Nothing,   // the cell was not current
    Click,     // the cell was already current: clicked once before
    InsertRow, // the cell was current, then Insert Row made a new row there
};

// `page` is the index of the tab holding `grid`, and `column` is the grid column that both
// `values` and `after` describe.
struct TypingCase
{
    const char *name;
    Kind kind;
    int page;
    const char *grid;
    int column;
    std::vector<const char *> values; // the column's texts in rows 0, 1, ...
    Before before;                    // what happens before the click
    int row;                          // the row clicked
    const char *typed;
    std::vector<const char *> after; // the column's texts in rows 0, 1, ... after Enter
};

void PrintTo(const TypingCase &c, std::ostream *out)
{
    *out << c.name;
}

class GridTyping : public ::testing::TestWithParam<TypingCase>
{
public:
    GridTyping() { workspace.openProject(u"Plant"_s); }

    // The rules file of the case: `values` in the column of the case's grid, every row enabled.
    void writeFile(const TypingCase &c)
    {
        // The case's values fill StartByte for LoRaWAN rows and Slave_ID for Modbus rows.
        const QByteArray attribute = c.kind == Kind::LoRaWAN ? "StartByte" : "Slave_ID";
        QByteArray rows;
        for (const char *value : c.values) {
            // Each value becomes one enabled row element carrying that single attribute.
            rows += "<row Enable=\"Y\" " + attribute + "=\"" + value + "\"/>";
        }
        if (c.kind == Kind::LoRaWAN) {
            // The LoRaWAN window is also given a settings file, with the FPort mode Fixed and a
            // payload size of 51.
            workspace.writeFile(workspace.configuration().parGenFile,
                                "<Par_Gen><LoRa_FPort>Fixed</LoRa_FPort><LoRa_Payload_Size>51</LoRa_Payload_Size>"
                                "</Par_Gen>");
            // The rows go into the list of the case's page (uplink for 0, downlink for 1), and the
            // other list stays empty.
            const QByteArray up = c.page == 0 ? rows : QByteArray();
            const QByteArray down = c.page == 1 ? rows : QByteArray();
            workspace.writeFile(workspace.configuration().loRaWANRulesFile,
                                "<LoRaWAN_Set_Access><LoRaWAN_Uplink>" + up + "</LoRaWAN_Uplink><LoRaWAN_Downlink>" +
                                    down + "</LoRaWAN_Downlink></LoRaWAN_Set_Access>");
            // The window is built only after its files are written, so it loads the case's rows.
            window = std::make_unique<LoRaWANRulesWindow>(workspace.session());
        } else {
            const QByteArray read = c.page == 0 ? rows : QByteArray();
            const QByteArray write = c.page == 1 ? rows : QByteArray();
            workspace.writeFile(workspace.configuration().modbusRulesFile,
                                "<EtherNetIP_to_Modbus><Modbus_Read>" + read + "</Modbus_Read><Modbus_Write>" + write +
                                    "</Modbus_Write></EtherNetIP_to_Modbus>");
            window = std::make_unique<ModbusRequestsWindow>(workspace.session());
        }
    }

    // Types `text` key by key, with no pause, into whatever has the focus, then presses Enter.
    void typeFast(const QString &text)
    {
        for (const QChar ch : text) {
            // focused() is asked again for each key, so once the first key opens a cell editor,
            // the following keys go to that editor.
            QTest::keyClick(focused(), ch.toLatin1());
        }
        // Return commits the editor, and processEvents lets that commit reach the rule table
        // before the checks.
        QTest::keyClick(focused(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Falls back to the window itself when no child has the focus.
    QWidget *focused() const { return window->focusWidget() ? window->focusWidget() : window.get(); }

    TestWorkspace workspace;
    MessageRecorder &recorder = workspace.recorder();
    // Holds either window type through their common base, created in writeFile.
    std::unique_ptr<RuleWindow> window;
};

TEST_P(GridTyping, KeysRightAfterClick_LandInTheClickedCell)
{
    const TypingCase &c = GetParam();
    writeFile(c);
    window->showStep();
    ASSERT_TRUE(window->isVisible());
    // The window is activated so that the key clicks reach it.
    window->activateWindow();
    // Clearing here keeps any message from loading the files out of the final check.
    recorder.clear();
    if (c.page == 1) {
        // The first QTabWidget in the window holds the two grids, and a click on tab 1 shows the
        // second one.
        QTabBar *bar = window->findChild<QTabWidget *>()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    }
    RuleGrid *grid = findControl<RuleGrid>(window.get(), QString::fromLatin1(c.grid));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(window->activeGrid(), grid);

    if (c.before != Before::Nothing) {
        // The fixture's static clickCell is used for every grid, the Modbus ones too. This earlier
        // click makes the cell current before the click under test.
        RuleWindowFixture<LoRaWANRulesWindow>::clickCell(grid, c.row, c.column);
    }
    if (c.before == Before::InsertRow) {
        // Insert Row adds a row at the current one and pushes the rest down. With 0, 10, 20, 5000
        // and row 3 current, row 3 becomes the new row and 5000 moves to row 4.
        QTest::mouseClick(findControl<QPushButton>(window.get(), u"Btn_InsRow"_s), Qt::LeftButton);
    }
    // The click under test; typing follows at once, with no wait in between.
    RuleWindowFixture<LoRaWANRulesWindow>::clickCell(grid, c.row, c.column);
    typeFast(QString::fromLatin1(c.typed));

    for (std::size_t row = 0; row < c.after.size(); ++row) {
        // Each row is checked, so a value landing in a neighbouring row shows up as a mismatch
        // there.
        EXPECT_EQ(grid->ruleTable()->field(int(row), c.column), QString::fromLatin1(c.after[row])) << "row " << row;
    }
    // After Enter, the current row is still the clicked one.
    EXPECT_EQ(grid->currentIndex().row(), c.row);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
}

// In UplinkCurrentCell, row 2 is clicked twice and "5" replaces 20. In UplinkOtherCell, row 1 was
// not current and "55" replaces 10. In the InsertRow cases, the typed text fills the new row 3.
INSTANTIATE_TEST_SUITE_P(Cases, GridTyping,
                         ::testing::Values(TypingCase{"UplinkInsertedRow",
                                                      Kind::LoRaWAN,
                                                      0,
                                                      "ACG_LoRa_Uplink",
                                                      Up::UpStartByte,
                                                      {"0", "10", "20", "5000"},
                                                      Before::InsertRow,
                                                      3,
                                                      "55",
                                                      {"0", "10", "20", "55", "5000"}},
                                           TypingCase{"UplinkCurrentCell",
                                                      Kind::LoRaWAN,
                                                      0,
                                                      "ACG_LoRa_Uplink",
                                                      Up::UpStartByte,
                                                      {"0", "10", "20", "5000"},
                                                      Before::Click,
                                                      2,
                                                      "5",
                                                      {"0", "10", "5", "5000"}},
                                           TypingCase{"UplinkOtherCell",
                                                      Kind::LoRaWAN,
                                                      0,
                                                      "ACG_LoRa_Uplink",
                                                      Up::UpStartByte,
                                                      {"0", "10", "20", "5000"},
                                                      Before::Nothing,
                                                      1,
                                                      "55",
                                                      {"0", "55", "20", "5000"}},
                                           TypingCase{"DownlinkInsertedRow",
                                                      Kind::LoRaWAN,
                                                      1,
                                                      "ACG_LoRa_Downlink",
                                                      Down::DownStartByte,
                                                      {"1", "2", "3", "5000"},
                                                      Before::InsertRow,
                                                      3,
                                                      "55",
                                                      {"1", "2", "3", "55", "5000"}},
                                           TypingCase{"ReadInsertedRow",
                                                      Kind::Modbus,
                                                      0,
                                                      "ACG_Modbus_Read",
                                                      Read::ReadSlaveID,
                                                      {"1", "2", "3", "172"},
                                                      Before::InsertRow,
                                                      3,
                                                      "17",
                                                      {"1", "2", "3", "17", "172"}},
                                           TypingCase{"WriteInsertedRow",
                                                      Kind::Modbus,
                                                      1,
                                                      "ACG_Modbus_Write",
                                                      Write::WriteSlaveID,
                                                      {"1", "2", "3", "172"},
                                                      Before::InsertRow,
                                                      3,
                                                      "17",
                                                      {"1", "2", "3", "17", "172"}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
