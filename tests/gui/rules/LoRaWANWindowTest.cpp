/*
 * Drives the LoRaWAN rules dialog through RuleWindowFixture. Each test writes the ParGen and rules
 * XML files into the test workspace, shows the window, works its grids and buttons, and then
 * checks the recorded messages, the widgets and the rules file on disk. The ParGen FPort value
 * sets the mode. With no ParGen file or with "Fixed", both grids have 256 rows and hide the FPort
 * column; with "Variable" they have 223 rows and show it. The recorder logs every message and also
 * supplies the yes/no answers that confirmations use, so answers must be set before the click that
 * asks.
 */
#include "rules/ui/LoRaWANRulesWindow.h"

#include "common/ui/FlatButton.h"
#include "base/Texts.h"
#include "RuleWindowFixture.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

using Up = LoRaWANRules::UplinkColumn;
using Down = LoRaWANRules::DownlinkColumn;

// Adds helpers that write the two input files and look up the uplink and downlink grids by object
// name; workspace, window, recorder and show() come from the base fixture.
class LoRaWANWindow : public RuleWindowFixture<LoRaWANRulesWindow>
{
public:
    // Read from the workspace configuration on each call rather than stored, so it follows
    // whichever project is open.
    QString rulesFile() const { return workspace.configuration().loRaWANRulesFile; }

    void writeParGen(const QByteArray &fport, const QByteArray &payload)
    {
        // The values are spliced in as raw bytes, without trimming or escaping, so a test can pass
        // padded or mixed-case text such as " vArIaBlE ".
        workspace.writeFile(workspace.configuration().parGenFile, "<Par_Gen><LoRa_FPort>" + fport +
                                                        "</LoRa_FPort><LoRa_Payload_Size>" + payload +
                                                        "</LoRa_Payload_Size></Par_Gen>");
    }

    void writeRules(const std::vector<const char *> &uplink, const std::vector<const char *> &downlink)
    {
        // Each string is the attribute text of one row; xmlList gets the list element name and
        // these rows, and the two lists sit inside the root in uplink-then-downlink order,
        // followed by a trailing comment.
        workspace.writeFile(rulesFile(), "<LoRaWAN_Set_Access>" + xmlList("LoRaWAN_Uplink", uplink) +
                                             xmlList("LoRaWAN_Downlink", downlink) +
                                             "</LoRaWAN_Set_Access><!--SW_VERSION = 1.002-->");
    }

    RuleGrid *uplink() { return grid(u"ACG_LoRa_Uplink"_s); }
    RuleGrid *downlink() { return grid(u"ACG_LoRa_Downlink"_s); }
};

// Without a ParGen file the window still opens in fixed mode, with 256 rows and a hidden FPort
// column, and logs exactly one warning.
TEST_F(LoRaWANWindow, NoParGen_OpensFixedWithWarning_RowsNumberedFromZero)
{
    ASSERT_TRUE(show());
    // Exactly one message is expected, so any extra message raised while loading fails here before
    // its text is compared.
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::Warning);
    EXPECT_EQ(recorder.entries[0].text, workspace.texts().text(1242));

    EXPECT_EQ(window.windowTitle(), u"Set LoRaWAN Access"_s);
    EXPECT_EQ(child<QLabel>(u"L_SW_Desc"_s)->text(), u"Set LoRaWAN Access"_s);
    EXPECT_EQ(child<QLabel>(u"L_SW_Code"_s)->text(), u"SW52Q07"_s);
    EXPECT_EQ(window.size(), QSize(900, 337));
    auto *tabs = child<QTabWidget>(u"PC_LoRa"_s);
    EXPECT_EQ(tabs->currentWidget(), child<QWidget>(u"TS_LoRa_Uplink"_s));
    EXPECT_EQ(tabs->tabText(0), u"LoRaWAN Uplink"_s);
    EXPECT_EQ(tabs->tabText(1), u"LoRaWAN Downlink"_s);

    const struct
    {
        QString name;
        QString text;
        QString hint;
    } buttons[] = {
        {u"Btn_OK"_s, u"OK"_s, workspace.texts().text(1208)},
        {u"Btn_Cancel"_s, u"Cancel"_s, workspace.texts().text(1209)},
        {u"Btn_DelRow"_s, u"Delete Row"_s, workspace.texts().text(1210)},
        {u"Btn_InsRow"_s, u"Insert Row"_s, workspace.texts().text(1211)},
        {u"Btn_CopyRow"_s, u"Copy Row"_s, workspace.texts().text(1212)},
        {u"Btn_PasteRow"_s, u"Paste Row"_s, workspace.texts().text(1213)},
    };
    // Starting at -1 lets the first button pass at any x of 0 or more; each later button must then
    // lie strictly to the right of the one before, so the array order is the expected
    // left-to-right order.
    int left = -1;
    for (const auto &b : buttons) {
        auto *button = child<QPushButton>(b.name);
        EXPECT_EQ(button->text(), b.text);
        EXPECT_EQ(button->toolTip(), b.hint);
        EXPECT_EQ(button->width(), 110);
        EXPECT_GT(button->x(), left) << b.name.toStdString();
        left = button->x();
    }

    // Column 0 shows the row position starting at 0, so rows 0 and 255 read "0" and "255"; the
    // cell at column 1 of row 0 starts checked and current.
    for (RuleGrid *g : {uplink(), downlink()}) {
        EXPECT_EQ(g->model()->rowCount(), 256);
        EXPECT_EQ(shown(g, 0, 0), u"0"_s);
        EXPECT_EQ(shown(g, 255, 0), u"255"_s);
        EXPECT_EQ(g->model()->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(g->currentIndex(), g->model()->index(0, 1));
    }
    // In fixed mode the FPort column is hidden in both grids, while Mnemonic stays visible.
    EXPECT_TRUE(uplink()->isColumnHidden(Up::UpFPort));
    EXPECT_TRUE(downlink()->isColumnHidden(Down::DownFPort));
    EXPECT_FALSE(uplink()->isColumnHidden(Up::UpMnemonic));

    // Column titles, widths and the prepared hints shown over the titles.
    QHeaderView *header = uplink()->horizontalHeader();
    EXPECT_EQ(header->model()->headerData(Up::UpTime, Qt::Horizontal).toString(), u"Time (s)"_s);
    // The title hint is read through ToolTipRole on the header model, not from a widget tooltip.
    EXPECT_EQ(header->model()->headerData(Up::UpStartByte, Qt::Horizontal, Qt::ToolTipRole).toString(), workspace.texts().text(1226));
    EXPECT_EQ(uplink()->columnWidth(Up::UpMnemonic), 280);
    EXPECT_EQ(downlink()->columnWidth(Down::DownMnemonic), 550);
}

// The padded, mixed-case "Variable" is expected to select variable mode: no warning, FPort shown,
// and 223 rows numbered 0 to 222.
TEST_F(LoRaWANWindow, VariableMode_ShowsFPortAnd223Rows_NoWarning)
{
    writeParGen(" vArIaBlE ", "51");
    ASSERT_TRUE(show());
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_FALSE(window.FPortFixed());
    EXPECT_EQ(window.MaxPayloadSize(), 51);
    for (RuleGrid *g : {uplink(), downlink()}) {
        EXPECT_EQ(g->model()->rowCount(), 223);
        EXPECT_EQ(shown(g, 222, 0), u"222"_s);
    }
    EXPECT_FALSE(uplink()->isColumnHidden(Up::UpFPort));
    EXPECT_FALSE(downlink()->isColumnHidden(Down::DownFPort));
}

// One OK-check scenario: the files to write, and either the exact error text together with the
// cell that must be current, or an empty message meaning the rules are saved.
struct CheckCase
{
    const char *name;
    const char *fport;
    const char *payload; // empty: no ParGen.xml
    std::vector<const char *> uplink;
    std::vector<const char *> downlink;
    QString message; // empty: the check passes and the file is saved
    struct
    {
        int page = 0; // 0 uplink, 1 downlink
        int row = 0;
        int column = 0;
    } cell = {}; // the cell shown and focused after the message
};

// Used by googletest when it prints a parameter, so failures show only the case name instead of
// the struct's bytes.
void PrintTo(const CheckCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoRaWANCheck : public LoRaWANWindow, public ::testing::WithParamInterface<CheckCase>
{
};

// Clicks OK on prepared files. The test expects either a save that closes the dialog, or exactly
// one Error message that leaves the file untouched and brings the failing cell into view with
// focus.
TEST_P(LoRaWANCheck, OK_ShowsFirstFailureOrSaves)
{
    const CheckCase &c = GetParam();
    // An empty payload string means no ParGen file is written, which gives the fixed mode that
    // raises the load-time warning.
    if (*c.payload) {
        writeParGen(c.fport, c.payload);
    }
    writeRules(c.uplink, c.downlink);
    // Snapshot taken after writeRules, so the later comparisons tell a save apart from an
    // untouched file.
    const QByteArray before = TestWorkspace::readFile(rulesFile());
    ASSERT_TRUE(show());
    // The window must be active before the focus check at the end, because focusWidget is only
    // compared against the grid after activation.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Drops messages from loading, such as the missing-ParGen warning, so that only what OK
    // produces is counted.
    recorder.clear();

    click(u"Btn_OK"_s);
    if (c.message.isEmpty()) {
        EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Accepted);
        // The saved file is expected to differ from what writeRules produced; the test uses this
        // difference as its evidence that a save happened.
        EXPECT_NE(TestWorkspace::readFile(rulesFile()), before);
    } else {
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_EQ(recorder.entries[0].kind, MessageKind::Error);
        EXPECT_EQ(recorder.entries[0].text, c.message);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(TestWorkspace::readFile(rulesFile()), before);
        // The failing cell is shown: its page in front, the cell current and focused.
        RuleGrid *failing = c.cell.page == 0 ? uplink() : downlink();
        EXPECT_EQ(child<QTabWidget>(u"PC_LoRa"_s)->currentIndex(), c.cell.page);
        EXPECT_EQ(failing->currentIndex(), failing->model()->index(c.cell.row, c.cell.column));
        EXPECT_EQ(window.focusWidget(), failing);
        // The current cell's rectangle must overlap the viewport, meaning the grid scrolled to the
        // failing cell rather than only selecting it.
        EXPECT_TRUE(failing->viewport()->rect().intersects(failing->visualRect(failing->currentIndex())));
    }
}

// Message row numbers count from 1 while the cell rows count from 0; for example "Error row 2"
// pairs with cell row 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoRaWANCheck,
    ::testing::Values(
        CheckCase{"NoParGen_NumByteNamesRow1AndMinus2",
                  "",
                  "",
                  {R"(Enable="Y" StartByte="0" NumByte="4")"},
                  {},
                  u"Error row 1!! [LoraWAN Uplink] Number Byte must be between 0 and -2"_s,
                  {0, 0, Up::UpNumByte}},
        CheckCase{"DisabledRuleOutOfRange_Saved", "Fixed", "51", {R"(Enable="N" StartByte="9999")"}, {}, {}},
        CheckCase{"TimerClearTimeEmpty_Saved", "Fixed", "51", {R"(Enable="Y" StartByte="0" NumByte="4")"}, {}, {}},
        CheckCase{"TimerSetTime29_Fails",
                  "Fixed",
                  "51",
                  {R"(Enable="Y" StartByte="0" NumByte="4" OnTimer="Y" Time="29")"},
                  {},
                  u"Error row 1!! [LoraWAN Uplink] Time (s) must be between 30 and 86400"_s,
                  {0, 0, Up::UpTime}},
        CheckCase{"FixedMode_HiddenFPortNotChecked",
                  "Fixed",
                  "51",
                  {R"(Enable="Y" StartByte="0" NumByte="4" FPort="999")"},
                  {R"(Enable="Y" StartByte="0" NumByte="0" FPort="x")"},
                  {}},
        CheckCase{"VariableMode_FPortChecked",
                  "Variable",
                  "51",
                  {R"(Enable="Y" StartByte="0" NumByte="4" FPort="1")", R"(Enable="Y" StartByte="4" NumByte="4")"},
                  {},
                  u"Error row 2!! [LoraWAN Uplink] FPort must be between 1 and 223"_s,
                  {0, 1, Up::UpFPort}},
        CheckCase{"DownlinkReportedAfterUplinkPassed",
                  "Fixed",
                  "51",
                  {R"(Enable="Y" StartByte="0" NumByte="4")"},
                  {R"(Enable="Y" StartByte="0" NumByte="4")", R"(Enable="Y" StartByte="1537" NumByte="4")"},
                  u"Error row 2!! [LoraWAN Downlink] Start Byte must be between 0 and 1536"_s,
                  {1, 1, Down::DownStartByte}}),
    [](const auto &info) { return std::string(info.param.name); });

// With payload 51 and StartByte 10, NumByte 50 is rejected against an upper bound of 49, and 49 is
// then accepted.
TEST_F(LoRaWANWindow, TypedValues_CheckedAndSaved)
{
    writeParGen("Fixed", "51");
    ASSERT_TRUE(show());
    typeCell(uplink(), 0, Up::UpStartByte, u"10"_s);
    typeCell(uplink(), 0, Up::UpNumByte, u"50"_s);
    click(u"Btn_OK"_s);
    EXPECT_EQ(recorder.last(), u"Error row 1!! [LoraWAN Uplink] Number Byte must be between 0 and 49"_s);
    EXPECT_TRUE(window.isVisible());

    // A value still in its editor when OK is clicked is the one checked and saved.
    recorder.clear();
    // The editor is opened but not committed, so the 49 typed below exists only in the line edit
    // when OK is clicked.
    auto *edit = qobject_cast<QLineEdit *>(openEditor(uplink(), 0, Up::UpNumByte));
    ASSERT_NE(edit, nullptr);
    // Selecting all first makes the typed "49" replace "50" rather than append to it.
    edit->selectAll();
    QTest::keyClicks(edit, u"49"_s);
    click(u"Btn_OK"_s);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_FALSE(window.isVisible());
    const QByteArray saved = TestWorkspace::readFile(rulesFile());
    // Every attribute is written in a fixed order, and unset ones are written as empty strings
    // rather than left out.
    EXPECT_TRUE(saved.contains(R"(<row Enable="Y" StartByte="10" NumByte="49" OnChange="" OnCMD="" OnTimer="" )"
                               R"(Time="" FPort="" Mnemonic=""/>)"))
        << saved.toStdString();
}

// Runs twice, once through the Cancel button and once through the close box. After an edit, each
// path asks before discarding, ends Rejected and leaves the rules file byte-for-byte unchanged.
TEST_F(LoRaWANWindow, CancelAndCloseBox_WriteNothing)
{
    writeParGen("Fixed", "51");
    writeRules({R"(Enable="Y" StartByte="0" NumByte="4")"}, {});
    const QByteArray before = TestWorkspace::readFile(rulesFile());
    for (bool closeBox : {false, true}) {
        ASSERT_TRUE(show());
        typeCell(uplink(), 0, Up::UpNumByte, u"8"_s);
        // The answer must be queued before the action because the discard question is asked during
        // it; true means discard.
        recorder.answers = {true};
        if (closeBox) {
            window.close();
        } else {
            click(u"Btn_Cancel"_s);
        }
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_EQ(recorder.last(), u"The rules have been changed. Discard the changes?"_s);
        EXPECT_EQ(TestWorkspace::readFile(rulesFile()), before);
    }
}

// The delete question uses a 1-based row number. No keeps the row. Yes removes it, so rows below
// move up and the last row becomes empty.
TEST_F(LoRaWANWindow, DeleteRow_AsksWithGridRowNumber)
{
    writeParGen("Fixed", "51");
    writeRules({R"(Enable="Y" StartByte="0")", R"(Enable="Y" StartByte="1")"}, {});
    ASSERT_TRUE(show());
    recorder.clear();

    clickCell(uplink(), 0, Up::UpMnemonic);
    recorder.answers = {false};
    click(u"Btn_DelRow"_s);
    EXPECT_EQ(recorder.last(), u"Are you sure to delete the Row number 1"_s);
    EXPECT_EQ(recorder.entries.back().kind, MessageKind::Confirmation);
    EXPECT_EQ(field(uplink(), 0, Up::UpStartByte), u"0"_s);

    recorder.answers = {true};
    click(u"Btn_DelRow"_s);
    EXPECT_EQ(field(uplink(), 0, Up::UpStartByte), u"1"_s);
    // After the deletion the table keeps its size: row 255 is refilled, and its Enable field reads
    // as empty.
    EXPECT_EQ(field(uplink(), 255, Up::UpEnable), QString());
    // The number column stays with its position.
    EXPECT_EQ(shown(uplink(), 0, 0), u"0"_s);
}

// A click on the number column selects the whole row, so the selection holds one index per column,
// and Delete Row then names that row counting from 1.
TEST_F(LoRaWANWindow, NumberCellClick_SelectsRowForTheButtons)
{
    writeParGen("Fixed", "51");
    ASSERT_TRUE(show());
    recorder.clear();
    clickCell(uplink(), 3, 0);
    EXPECT_EQ(uplink()->currentRow(), 3);
    EXPECT_TRUE(uplink()->selectionModel()->isRowSelected(3, {}));
    // A full-row selection holds exactly columnCount indexes, hidden FPort included.
    EXPECT_EQ(uplink()->selectionModel()->selectedIndexes().size(), uplink()->model()->columnCount());

    recorder.answers = {false};
    click(u"Btn_DelRow"_s);
    EXPECT_EQ(recorder.last(), u"Are you sure to delete the Row number 4"_s);

    // A click on another cell selects only that cell.
    clickCell(uplink(), 5, Up::UpStartByte);
    EXPECT_EQ(uplink()->selectionModel()->selectedIndexes().size(), 1);
}

// Insert Row puts a fresh row, equal to newRow(), at the current row and pushes the old row 0 and
// its fields down to row 1.
TEST_F(LoRaWANWindow, InsertRow_MakesNewRowAndMovesDown)
{
    writeParGen("Fixed", "51");
    writeRules({R"(Enable="N" StartByte="5" Mnemonic="first")"}, {});
    ASSERT_TRUE(show());
    clickCell(uplink(), 0, Up::UpStartByte);
    click(u"Btn_InsRow"_s);
    EXPECT_EQ(uplink()->ruleTable()->rowFields(0), uplink()->ruleTable()->newRow());
    EXPECT_EQ(field(uplink(), 1, Up::UpMnemonic), u"first"_s);
    EXPECT_EQ(field(uplink(), 1, Up::UpEnable), u"N"_s);
}

// Each grid has its own copy flag, and setting one clears the other. Paste only works in the grid
// whose flag is set, so after a copy in one grid, a paste in the other reports the error.
TEST_F(LoRaWANWindow, CopyInUplink_PasteInDownlink_NeedsCopyThere)
{
    writeParGen("Fixed", "51");
    writeRules({R"(Enable="Y" StartByte="0")"}, {R"(Enable="Y" StartByte="0")"});
    ASSERT_TRUE(show());
    recorder.clear();

    clickCell(uplink(), 0, Up::UpStartByte);
    click(u"Btn_CopyRow"_s);
    EXPECT_TRUE(window.Do_Copy_Uplink());
    EXPECT_FALSE(window.Do_Copy_Downlink());

    selectPage(u"PC_LoRa"_s, 1);
    clickCell(downlink(), 3, Down::DownStartByte);
    click(u"Btn_PasteRow"_s);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::Error);
    EXPECT_EQ(recorder.entries[0].text, u"Error!!! Copy a valid row before Paste it"_s);

    // A copy in the downlink clears the uplink's flag.
    clickCell(downlink(), 0, Down::DownStartByte);
    click(u"Btn_CopyRow"_s);
    EXPECT_TRUE(window.Do_Copy_Downlink());
    EXPECT_FALSE(window.Do_Copy_Uplink());
    selectPage(u"PC_LoRa"_s, 0);
    recorder.clear();
    clickCell(uplink(), 3, Up::UpStartByte);
    click(u"Btn_PasteRow"_s);
    EXPECT_EQ(recorder.last(), u"Error!!! Copy a valid row before Paste it"_s);
}

// Paste copies every field of the source row, the hidden FPort included. It asks first only when
// the target row already holds values.
TEST_F(LoRaWANWindow, Paste_AsksBeforeOverwritingAndCarriesHiddenFPort)
{
    writeParGen("Fixed", "51");
    // The third row has only a check box and a Mnemonic of spaces; the test expects it to count as
    // unused, so pasting onto it asks nothing.
    writeRules({R"(Enable="Y" StartByte="0" NumByte="2" FPort="12" Mnemonic="source")",
                R"(Enable="Y" StartByte="4" Mnemonic="target")", R"(Enable="Y" OnChange="Y" Mnemonic="   ")"},
               {});
    ASSERT_TRUE(show());
    recorder.clear();
    ASSERT_TRUE(uplink()->isColumnHidden(Up::UpFPort));

    clickCell(uplink(), 0, Up::UpStartByte);
    click(u"Btn_CopyRow"_s);

    // A used row: confirmation first; No keeps it.
    clickCell(uplink(), 1, Up::UpStartByte);
    // No keeps the target; the same click with Yes then overwrites it with the source row,
    // including FPort 12, which is not visible in fixed mode.
    recorder.answers = {false};
    click(u"Btn_PasteRow"_s);
    EXPECT_EQ(recorder.last(), u"Row Already used. Do you want to overwrite the values?"_s);
    EXPECT_EQ(field(uplink(), 1, Up::UpMnemonic), u"target"_s);
    recorder.answers = {true};
    click(u"Btn_PasteRow"_s);
    EXPECT_EQ(field(uplink(), 1, Up::UpMnemonic), u"source"_s);
    EXPECT_EQ(field(uplink(), 1, Up::UpFPort), u"12"_s);

    // Only check boxes and blanks: no question.
    recorder.clear();
    clickCell(uplink(), 2, Up::UpStartByte);
    click(u"Btn_PasteRow"_s);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_EQ(uplink()->ruleTable()->rowFields(2), uplink()->ruleTable()->rowFields(0));

    click(u"Btn_OK"_s);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    const QByteArray saved = TestWorkspace::readFile(rulesFile());
    // Rows 0, 1 and 2 now all carry the source values, so the saved file holds that attribute pair
    // three times.
    EXPECT_EQ(saved.count(R"(FPort="12" Mnemonic="source")"), 3) << saved.toStdString();
}

// The copy flags do not survive closing: after Cancel and reopening, paste reports that no valid
// row was copied.
TEST_F(LoRaWANWindow, CopyFlags_ClearedAtEveryOpening)
{
    writeParGen("Fixed", "51");
    ASSERT_TRUE(show());
    clickCell(uplink(), 0, Up::UpStartByte);
    click(u"Btn_CopyRow"_s);
    ASSERT_TRUE(window.Do_Copy_Uplink());
    click(u"Btn_Cancel"_s);

    ASSERT_TRUE(show());
    EXPECT_FALSE(window.Do_Copy_Uplink());
    recorder.clear();
    clickCell(uplink(), 1, Up::UpStartByte);
    click(u"Btn_PasteRow"_s);
    EXPECT_EQ(recorder.last(), u"Error!!! Copy a valid row before Paste it"_s);
}

// OnChange "x" shows as unchecked. Each click on the check box writes "Y" or "N" into the field,
// and Space on the current cell toggles it the same way.
TEST_F(LoRaWANWindow, CheckBoxClick_WritesYAndN)
{
    writeParGen("Fixed", "51");
    writeRules({R"(Enable="Y" StartByte="0" OnChange="x")"}, {});
    ASSERT_TRUE(show());
    const QModelIndex onChange = uplink()->model()->index(0, Up::UpOnChange);
    EXPECT_EQ(onChange.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    clickCell(uplink(), 0, Up::UpOnChange);
    EXPECT_EQ(field(uplink(), 0, Up::UpOnChange), u"Y"_s);
    clickCell(uplink(), 0, Up::UpOnChange);
    EXPECT_EQ(field(uplink(), 0, Up::UpOnChange), u"N"_s);
    // The space bar toggles the current check box too.
    QTest::keyClick(uplink(), Qt::Key_Space);
    EXPECT_EQ(field(uplink(), 0, Up::UpOnChange), u"Y"_s);
}

// One Enter-navigation scenario: the FPort mode, the jumpFieldTables setting, the start cell, and
// the cell expected to be current afterwards.
struct JumpCase
{
    const char *name;
    const char *fport;
    bool option;
    int row;
    int column;
    int toRow;
    int toColumn;
};

void PrintTo(const JumpCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoRaWANJump : public LoRaWANWindow, public ::testing::WithParamInterface<JumpCase>
{
};

// Return on the uplink grid must move to the expected cell and must not close the dialog through a
// default button.
TEST_P(LoRaWANJump, EnterMovesToNextShownCell)
{
    const JumpCase &c = GetParam();
    // The setting is changed before show so that the window reads it when it opens.
    workspace.changeSettings([&](Settings &s) { s.jumpFieldTables = c.option; });
    writeParGen(c.fport, "51");
    ASSERT_TRUE(show());
    uplink()->setCurrentCell(c.row, c.column);
    QTest::keyClick(uplink(), Qt::Key_Return);
    EXPECT_EQ(uplink()->currentIndex(), uplink()->model()->index(c.toRow, c.toColumn));
    EXPECT_TRUE(window.isVisible());
}

// In fixed mode Return on column 7 lands on 9, skipping column 8, but in variable mode it lands on
// 8. From column 9 it moves to column 1 of the next row, skipping the number column. The last row,
// 255 or 222 depending on mode, wraps to (0, 1). It stays put on column 0 or when the option is
// off.
INSTANTIATE_TEST_SUITE_P(Cases, LoRaWANJump,
                         ::testing::Values(JumpCase{"NextColumn", "Fixed", true, 4, 2, 4, 3},
                                           JumpCase{"SkipsHiddenFPort", "Fixed", true, 4, 7, 4, 9},
                                           JumpCase{"ShownFPort", "Variable", true, 4, 7, 4, 8},
                                           JumpCase{"LastColumnToNextRow", "Fixed", true, 4, 9, 5, 1},
                                           JumpCase{"LastCellToFirstRow", "Fixed", true, 255, 9, 0, 1},
                                           JumpCase{"LastCellVariable", "Variable", true, 222, 9, 0, 1},
                                           JumpCase{"NumberCellStays", "Fixed", true, 4, 0, 4, 0},
                                           JumpCase{"OptionOff_Stays", "Fixed", false, 4, 2, 4, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// After typeCell on the last row, the Mnemonic is stored and the current cell has wrapped to (0,
// 1), with the dialog still open.
TEST_F(LoRaWANWindow, EnterWhileEditing_CommitsAndMoves)
{
    workspace.changeSettings([&](Settings &s) { s.jumpFieldTables = true; });
    writeParGen("Fixed", "51");
    ASSERT_TRUE(show());
    typeCell(uplink(), 255, Up::UpMnemonic, u"last"_s);
    EXPECT_EQ(field(uplink(), 255, Up::UpMnemonic), u"last"_s);
    EXPECT_EQ(uplink()->currentIndex(), uplink()->model()->index(0, 1));
    EXPECT_TRUE(window.isVisible());
}

// Without doubleClickAutoSize, double-clicks leave the Mnemonic width at 280. With it, the column
// fits its 120-character content within a 24-pixel margin, and a short column fits its title.
TEST_F(LoRaWANWindow, HeaderDoubleClick_FitsColumnOnlyWithOption)
{
    writeParGen("Fixed", "51");
    const QString longText(120, u'W');
    workspace.writeFile(rulesFile(),
                        ("<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable=\"Y\" StartByte=\"0\" Mnemonic=\"" +
                         longText.toUtf8() + "\"/></LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>"));
    ASSERT_TRUE(show());
    QHeaderView *header = uplink()->horizontalHeader();
    // Double-clicks the middle of the column's title, halfway down the header.
    const auto doubleClick = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
    };

    doubleClick(Up::UpMnemonic);
    EXPECT_EQ(uplink()->columnWidth(Up::UpMnemonic), 280);
    // The divider after the title neither.
    const int divider = header->sectionViewportPosition(Up::UpMnemonic) + header->sectionSize(Up::UpMnemonic) - 1;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(divider, header->height() / 2));
    EXPECT_EQ(uplink()->columnWidth(Up::UpMnemonic), 280);

    workspace.changeSettings([&](Settings &s) { s.doubleClickAutoSize = true; });
    doubleClick(Up::UpMnemonic);
    const int textWidth = uplink()->fontMetrics().horizontalAdvance(longText);
    EXPECT_GE(uplink()->columnWidth(Up::UpMnemonic), textWidth);
    EXPECT_LT(uplink()->columnWidth(Up::UpMnemonic), textWidth + 24);

    // A short column shrinks to its title.
    doubleClick(Up::UpStartByte);
    EXPECT_GE(uplink()->columnWidth(Up::UpStartByte), header->fontMetrics().horizontalAdvance(u"Start Byte"_s));
    // The fitted width must equal what fittedColumnWidth reports for the column.
    EXPECT_EQ(uplink()->columnWidth(Up::UpStartByte), uplink()->fittedColumnWidth(Up::UpStartByte));
}

// Widths fitted by a double-click stay while the same configuration is shown again and go back to
// the usual widths when another configuration is opened.
TEST_F(LoRaWANWindow, FittedWidths_KeptForTheConfiguration_ResetForAnother)
{
    // Fitted widths are kept only for the configuration they were made in.
    workspace.changeSettings([&](Settings &s) { s.doubleClickAutoSize = true; });
    writeParGen("Fixed", "51");
    ASSERT_TRUE(show());
    const auto fit = [this](RuleGrid *grid, int column) {
        QHeaderView *header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    const struct
    {
        int page;
        RuleGrid *grid;
        int column;
    } columns[] = {{0, uplink(), Up::UpMnemonic}, {0, uplink(), Up::UpStartByte}, {1, downlink(), Down::DownMnemonic}};
    QList<int> usual;
    for (const auto &c : columns) {
        usual << c.grid->columnWidth(c.column);
        // The page is brought to the front first so that its header is on screen and can receive
        // the double-click.
        selectPage(u"PC_LoRa"_s, c.page);
        fit(c.grid, c.column);
        // Each fit must change the width; otherwise the later comparisons could not tell kept
        // widths from usual ones.
        ASSERT_NE(c.grid->columnWidth(c.column), usual.last()) << c.column;
    }
    QList<int> fitted;
    for (const auto &c : columns) {
        fitted << c.grid->columnWidth(c.column);
    }

    // The same configuration again: the fitted widths stay.
    click(u"Btn_Cancel"_s);
    ASSERT_TRUE(show());
    // Cancel and reopen with the same configuration, and every fitted width returns unchanged.
    for (qsizetype i = 0; i < std::size(columns); ++i) {
        EXPECT_EQ(columns[i].grid->columnWidth(columns[i].column), fitted[i]) << i;
    }

    // Another configuration: the usual widths.
    click(u"Btn_Cancel"_s);
    // After another project is opened, each column must show the width recorded before any
    // fitting.
    workspace.openProject(u"Other"_s);
    ASSERT_TRUE(show());
    for (qsizetype i = 0; i < std::size(columns); ++i) {
        EXPECT_EQ(columns[i].grid->columnWidth(columns[i].column), usual[i]) << i;
    }
}

// Reopening after a switch from variable to fixed mode must rebuild both tables: 256 rows equal to
// newRow() with fresh numbers. Typed FPort values and the text typed into row 222 must be gone.
TEST_F(LoRaWANWindow, ReopenAfterModeChange_FullyResetRows)
{
    writeParGen("Variable", "51");
    ASSERT_TRUE(show());
    ASSERT_EQ(uplink()->model()->rowCount(), 223);
    typeCell(uplink(), 5, Up::UpFPort, u"7"_s);
    typeCell(uplink(), 222, Up::UpMnemonic, u"typed"_s);
    typeCell(downlink(), 0, Down::DownFPort, u"9"_s);
    click(u"Btn_Cancel"_s);

    writeParGen("Fixed", "51");
    ASSERT_TRUE(show());
    EXPECT_TRUE(window.FPortFixed());
    for (RuleGrid *g : {uplink(), downlink()}) {
        ASSERT_EQ(g->model()->rowCount(), 256);
        for (int r = 0; r < 256; ++r) {
            ASSERT_EQ(g->ruleTable()->rowFields(r), g->ruleTable()->newRow()) << "row " << r;
            ASSERT_EQ(shown(g, r, 0), QString::number(r));
        }
    }
    EXPECT_TRUE(uplink()->isColumnHidden(Up::UpFPort));
    // Nothing was saved, and no rules file was written beforehand, so the file must still not
    // exist after Cancel.
    EXPECT_FALSE(QFile::exists(rulesFile()));
}

// One load failure: either a malformed ParGen file or the given rules file content.
struct BrokenCase
{
    const char *name;
    bool brokenParGen;
    QByteArray rules;
};

void PrintTo(const BrokenCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoRaWANBroken : public LoRaWANWindow, public ::testing::WithParamInterface<BrokenCase>
{
};

// A file that cannot be loaded makes show() return false. The last message must be a GeneralError,
// and the rules file keeps its exact bytes.
TEST_P(LoRaWANBroken, LoadError_WindowStaysClosed_FileUntouched)
{
    const BrokenCase &c = GetParam();
    if (c.brokenParGen) {
        // The Par_Gen root is left unclosed, so the file is malformed XML.
        workspace.writeFile(workspace.configuration().parGenFile, "<Par_Gen><LoRa_FPort>Fixed</LoRa_FPort>");
    } else {
        writeParGen("Fixed", "51");
    }
    workspace.writeFile(rulesFile(), c.rules);
    ASSERT_FALSE(show());
    ASSERT_FALSE(recorder.entries.empty());
    EXPECT_EQ(recorder.entries.back().kind, MessageKind::GeneralError);
    EXPECT_EQ(TestWorkspace::readFile(rulesFile()), c.rules);
}

// The cases are an unterminated rules document, a rules document without a downlink list, and a
// valid rules file paired with the broken ParGen.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoRaWANBroken,
    ::testing::Values(BrokenCase{"NotXml", false, "<LoRaWAN_Set_Access><LoRaWAN_Uplink>"},
                      BrokenCase{"NoDownlinkList", false, "<LoRaWAN_Set_Access><LoRaWAN_Uplink/></LoRaWAN_Set_Access>"},
                      BrokenCase{"ParGenNotXml", true,
                                 "<LoRaWAN_Set_Access><LoRaWAN_Uplink/><LoRaWAN_Downlink/></LoRaWAN_Set_Access>"}),
    [](const auto &info) { return std::string(info.param.name); });

// The file holds 225 rows but the variable-mode table has 223, so 225 - 223 = 2 rules would be
// lost. OK asks first: No keeps the dialog open and the file unchanged, and Yes saves exactly 223
// rows.
TEST_F(LoRaWANWindow, RulesBeyondTable_AskedBeforeSaving)
{
    writeParGen("Variable", "51");
    QByteArray rows;
    for (int i = 0; i < 225; ++i) {
        rows += "<row Enable=\"Y\" StartByte=\"" + QByteArray::number(i) + "\" NumByte=\"1\" FPort=\"1\"/>";
    }
    workspace.writeFile(rulesFile(), "<LoRaWAN_Set_Access><LoRaWAN_Uplink>" + rows +
                                         "</LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>");
    const QByteArray before = TestWorkspace::readFile(rulesFile());
    ASSERT_TRUE(show());
    // The overflow is not reported while loading, only when OK is clicked.
    EXPECT_TRUE(recorder.entries.empty());

    recorder.answers = {false};
    click(u"Btn_OK"_s);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(recorder.entries[0].text,
              u"2 rules of the file do not fit in the table and would be lost when saving. Continue anyway?"_s);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(TestWorkspace::readFile(rulesFile()), before);

    recorder.answers = {true};
    click(u"Btn_OK"_s);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(TestWorkspace::readFile(rulesFile()).count("<row "), 223);
}

// 40000 characters is above QLineEdit's default maxLength of 32767, so the editor is expected to
// accept more and keep the whole text through load, edit and save.
TEST_F(LoRaWANWindow, LongText_KeptWhole)
{
    writeParGen("Fixed", "51");
    const QString longText(40000, u'a');
    workspace.writeFile(
        rulesFile(),
        ("<LoRaWAN_Set_Access><LoRaWAN_Uplink><row Enable=\"Y\" StartByte=\"0\" NumByte=\"1\" Mnemonic=\"" +
         longText.toUtf8() + "\"/></LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>"));
    ASSERT_TRUE(show());
    auto *edit = qobject_cast<QLineEdit *>(openEditor(uplink(), 0, Up::UpMnemonic));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().size(), 40000);
    // Moves the cursor to the end without selecting, so "bc" is appended rather than replacing the
    // text.
    edit->end(false);
    QTest::keyClicks(edit, u"bc"_s);
    click(u"Btn_OK"_s);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_TRUE(TestWorkspace::readFile(rulesFile()).contains(longText.toUtf8() + "bc\""));
}

// Changing text entries and announcing a language change must retitle an open window: entry 1200
// sets the title, 1218 the Start Byte column, and 1215 the second tab.
TEST_F(LoRaWANWindow, LanguageChange_RetitlesWindowAndColumns)
{
    ASSERT_TRUE(show());
    workspace.session().texts.set(1200, u"Regole LoRaWAN"_s);
    workspace.session().texts.set(1218, u"Byte iniziale"_s);
    workspace.session().texts.set(1215, u"Discesa"_s);
    announceLanguageChange();
    EXPECT_EQ(window.windowTitle(), u"Regole LoRaWAN"_s);
    EXPECT_EQ(uplink()->horizontalHeader()->model()->headerData(Up::UpStartByte, Qt::Horizontal).toString(),
              u"Byte iniziale"_s);
    EXPECT_EQ(child<QTabWidget>(u"PC_LoRa"_s)->tabText(1), u"Discesa"_s);
}

} // namespace
