/*
 * Drives the Modbus requests window through its read and write pages. ModbusWindow writes a
 * requests file from attribute strings, one list per page, and finds each page's grid by object
 * name. The tests then check the initial layout (512 numbered rows per page, titles, hints,
 * sizes), the list editors, the check run by OK through a table of cases, typing and saving a
 * request, Cancel and reopening, the row buttons on the page in front, cell hints, resizing, a
 * load failure and requests that do not fit. Each test reads the file back to see whether OK or
 * Cancel wrote to it.
 */
#include "rules/ui/ModbusRequestsWindow.h"

#include "base/Texts.h"
#include "RuleWindowFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QToolTip>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

using R = ModbusRequests::ReadColumn;
using W = ModbusRequests::WriteColumn;

// A read request that passes the check, and a write request that does.
constexpr const char *kGoodRead = R"(Enable="Y" Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" )"
                                  R"(PollTime="1000" MaxError="0" Position="0" Bit="")";
// Same as kGoodRead except PollTime 0. The write check accepts that, while the read check needs 1
// to 100000000, as the ReadPollTime0_Fails case shows.
constexpr const char *kGoodWrite = R"(Enable="Y" Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" )"
                                   R"(PollTime="0" MaxError="0" Position="0" Bit="")";

class ModbusWindow : public RuleWindowFixture<ModbusRequestsWindow>
{
public:
    QString requestsFile() const { return workspace.configuration().modbusRulesFile; }

    // Both lists are always written, even when empty, so the window finds both elements. A comment
    // follows the root element.
    void writeRequests(const std::vector<const char *> &read, const std::vector<const char *> &write)
    {
        workspace.writeFile(requestsFile(), "<EtherNetIP_to_Modbus>" + xmlList("Modbus_Read", read) +
                                                xmlList("Modbus_Write", write) +
                                                "</EtherNetIP_to_Modbus><!--SW_VERSION = 1.002-->");
    }

    RuleGrid *readGrid() { return grid(u"ACG_Modbus_Read"_s); }
    RuleGrid *writeGrid() { return grid(u"ACG_Modbus_Write"_s); }
};

// No file is written, so both pages open with only fresh rows: row 0 equals newRow(). Column 0
// shows the row number, 1 to 512.
TEST_F(ModbusWindow, Opening_512RowsNumberedFromOne_ReadPageFirst)
{
    ASSERT_TRUE(show());
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_EQ(window.windowTitle(), u"Set Modbus Access"_s);
    EXPECT_EQ(child<QLabel>(u"L_SW_Desc"_s)->text(), u"Set Modbus Access"_s);
    EXPECT_EQ(window.size(), QSize(1040, 337));
    auto *tabs = child<QTabWidget>(u"PageControl1"_s);
    EXPECT_EQ(tabs->currentWidget(), child<QWidget>(u"TS_Modbus_Read"_s));
    EXPECT_EQ(tabs->tabText(0), u"Modbus Read"_s);
    EXPECT_EQ(tabs->tabText(1), u"Modbus Write"_s);
    EXPECT_EQ(child<QPushButton>(u"Btn_OK"_s)->toolTip(), workspace.texts().text(3008));
    EXPECT_EQ(child<QPushButton>(u"Btn_PasteRow"_s)->text(), u"Paste Row"_s);
    // 1500 bytes each way. The Position lists offer 0 to 1499, and the check rejects Position 1500
    // with the limit 1499.
    EXPECT_EQ(window.NByte_IN(), 1500);
    EXPECT_EQ(window.NByte_OUT(), 1500);

    for (RuleGrid *g : {readGrid(), writeGrid()}) {
        EXPECT_EQ(g->model()->rowCount(), 512);
        EXPECT_EQ(shown(g, 0, 0), u"1"_s);
        EXPECT_EQ(shown(g, 511, 0), u"512"_s);
        EXPECT_EQ(g->ruleTable()->rowFields(0), g->ruleTable()->newRow());
    }
    // Column headers are checked through the header model: text for SwapWord, and for Position the
    // tooltip from the workspace texts.
    EXPECT_EQ(readGrid()->horizontalHeader()->model()->headerData(R::ReadSwapWord, Qt::Horizontal).toString(),
              u"SwapWord"_s);
    EXPECT_EQ(readGrid()->horizontalHeader()->model()->headerData(R::ReadPosition, Qt::Horizontal, Qt::ToolTipRole),
              workspace.texts().text(3050));
    EXPECT_EQ(readGrid()->columnWidth(R::ReadType), 115);
    EXPECT_EQ(writeGrid()->columnWidth(W::WriteMnemonic), 113);
}

TEST_F(ModbusWindow, ListColumns_OfferTheirItems)
{
    ASSERT_TRUE(show());
    QStringList positions;
    // One Position item for each byte of the 1500-byte area, 0 to 1499.
    for (int i = 0; i < 1500; ++i) {
        positions << QString::number(i);
    }
    const QStringList bits{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
    const struct
    {
        RuleGrid *grid;
        int column;
        QStringList items;
    } lists[] = {
        {readGrid(), R::ReadType, {u"Coil Status"_s, u"Input Status"_s, u"Holding Register"_s, u"Input Register"_s}},
        {writeGrid(), W::WriteType, {u"Coil Status"_s, u"Holding Register"_s}},
        {readGrid(), R::ReadPosition, positions},
        {writeGrid(), W::WritePosition, positions},
        {readGrid(), R::ReadStartBit, bits},
        {writeGrid(), W::WriteStartBit, bits},
    };
    for (const auto &list : lists) {
        // Only write-grid entries bring page 1 to the front, and it is not switched back for the
        // read entries that follow.
        if (list.grid == writeGrid()) {
            selectPage(u"PageControl1"_s, 1);
        }
        // Row 3 of a fresh table, empty in every column, so the items are checked without any
        // loaded value.
        auto *box = qobject_cast<QComboBox *>(openEditor(list.grid, 3, list.column));
        ASSERT_NE(box, nullptr) << list.column;
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            items << box->itemText(i);
        }
        EXPECT_EQ(items, list.items) << list.column;
        // The editor is closed before the next one opens, so each entry looks at its own combo
        // box.
        list.grid->commitEdit();
    }
}

// A loaded value that is not one of the items ("Weird" for Type, 2000 for Position, beyond 0 to
// 1499) opens with no item selected and the value as placeholder text. Committing without a choice
// keeps the value.
TEST_F(ModbusWindow, ListEditor_KeepsLoadedTextOutsideItsItems)
{
    writeRequests({R"(Enable="Y" Slave_ID="1" Type="Weird" Position="2000")"}, {});
    ASSERT_TRUE(show());
    EXPECT_EQ(shown(readGrid(), 0, R::ReadType), u"Weird"_s);

    auto *box = qobject_cast<QComboBox *>(openEditor(readGrid(), 0, R::ReadType));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->placeholderText(), u"Weird"_s);
    readGrid()->commitEdit();
    EXPECT_EQ(field(readGrid(), 0, R::ReadType), u"Weird"_s);

    // A choice from the list is written at once.
    box = qobject_cast<QComboBox *>(openEditor(readGrid(), 0, R::ReadType));
    ASSERT_NE(box, nullptr);
    // From index -1, Down selects item 0, Coil Status, and the field changes before any commit; a
    // second Down gives item 1, Input Status.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(field(readGrid(), 0, R::ReadType), u"Coil Status"_s);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(field(readGrid(), 0, R::ReadType), u"Input Status"_s);
    readGrid()->commitEdit();

    box = qobject_cast<QComboBox *>(openEditor(readGrid(), 0, R::ReadPosition));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->placeholderText(), u"2000"_s);
    readGrid()->commitEdit();
    EXPECT_EQ(field(readGrid(), 0, R::ReadPosition), u"2000"_s);
}

struct CheckCase
{
    const char *name;
    std::vector<const char *> read;
    std::vector<const char *> write;
    QString message; // empty: the check passes and the file is saved
    // Defaults to row 0, column 0 of the read page. Cases that pass leave it as it is.
    struct
    {
        int page = 0; // 0 read, 1 write
        int row = 0;
        int column = 0;
    } cell = {}; // the cell shown and focused after the message
};

void PrintTo(const CheckCase &c, std::ostream *out)
{
    *out << c.name;
}

class ModbusCheck : public ModbusWindow, public ::testing::WithParamInterface<CheckCase>
{
};

// OK either saves and accepts, or shows one error and leaves the file alone. For the error, the
// failing cell's page is brought to the front and the cell is made current, focused and scrolled
// into view.
TEST_P(ModbusCheck, OK_ShowsFirstFailureOrSaves)
{
    const CheckCase &c = GetParam();
    writeRequests(c.read, c.write);
    const QByteArray before = TestWorkspace::readFile(requestsFile());
    ASSERT_TRUE(show());
    // The window is made active before OK, so the focus given to the failing grid can be seen
    // through focusWidget.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    click(u"Btn_OK"_s);
    if (c.message.isEmpty()) {
        EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Accepted);
        // A save that passes rewrites the file, so its bytes differ from the ones written by
        // writeRequests.
        EXPECT_NE(TestWorkspace::readFile(requestsFile()), before);
    } else {
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_EQ(recorder.entries[0].kind, MessageKind::Error);
        EXPECT_EQ(recorder.entries[0].text, c.message);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(TestWorkspace::readFile(requestsFile()), before);
        // The failing cell is shown: its page in front, the cell current and focused.
        RuleGrid *failing = c.cell.page == 0 ? readGrid() : writeGrid();
        EXPECT_EQ(child<QTabWidget>(u"PageControl1"_s)->currentIndex(), c.cell.page);
        EXPECT_EQ(failing->currentIndex(), failing->model()->index(c.cell.row, c.cell.column));
        EXPECT_EQ(window.focusWidget(), failing);
        // The current cell's rectangle overlaps the visible viewport, so it was scrolled into
        // view.
        EXPECT_TRUE(failing->viewport()->rect().intersects(failing->visualRect(failing->currentIndex())));
    }
}

// The NPoint limits depend on the type and the page. Input Status 2000 passes while Input Register
// 126 fails (limit 125); a Coil Status write of 1968 passes while a Holding Register write of 124
// fails (limit 123). Disabled rows are not checked even when Slave_ID is 999. When both pages
// fail, the read page is reported first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModbusCheck,
    ::testing::Values(
        CheckCase{"InputStatus2000_Passes",
                  {R"(Enable="Y" Slave_ID="1" Type="Input Status" Address="0" NPoint="2000" PollTime="1" )"
                   R"(MaxError="0" Position="0" Bit="0")"},
                  {},
                  {}},
        CheckCase{"InputRegister126_Fails",
                  {R"(Enable="Y" Slave_ID="1" Type="Input Register" Address="0" NPoint="126" PollTime="1" )"
                   R"(MaxError="0" Position="0")"},
                  {},
                  u"Error row 1!! [Modbus Read] NPoint must be between 1 and 125"_s,
                  {0, 0, R::ReadNPoint}},
        CheckCase{"WriteCoil1968_Passes",
                  {},
                  {R"(Enable="Y" Slave_ID="1" Type="Coil Status" Address="0" NPoint="1968" PollTime="0" )"
                   R"(MaxError="0" Position="0" Bit="7")"},
                  {}},
        CheckCase{"WriteHolding124_Fails",
                  {},
                  {R"(Enable="Y" Slave_ID="1" Type="Holding Register" Address="0" NPoint="124" PollTime="0" )"
                   R"(MaxError="0" Position="0")"},
                  u"Error row 1!! [Modbus Write] NPoint must be between 1 and 123"_s,
                  {1, 0, W::WriteNPoint}},
        CheckCase{"ReadPollTime0_Fails",
                  {R"(Enable="Y" Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" PollTime="0" )"
                   R"(MaxError="0" Position="0")"},
                  {},
                  u"Error row 1!! [Modbus Read] Poll Time must be between 1 and 100000000"_s,
                  {0, 0, R::ReadPollTime}},
        CheckCase{"StatusWithoutStartBit_Fails",
                  {kGoodRead, R"(Enable="Y" Slave_ID="1" Type="Coil Status" Address="0" NPoint="8" PollTime="10" )"
                              R"(MaxError="0" Position="3" Bit="")"},
                  {},
                  u"Error row 2!! [Modbus Read] Bit must be between 0 and 7"_s,
                  {0, 1, R::ReadStartBit}},
        CheckCase{"RegisterWithoutStartBit_Passes", {kGoodRead}, {kGoodWrite}, {}},
        CheckCase{"DisabledReadSkipped_WriteChecked",
                  {R"(Enable="N" Slave_ID="999")"},
                  {R"(Enable="Y" Slave_ID="0")"},
                  u"Error row 1!! [Modbus Write] Slave ID must be between 1 and 247"_s,
                  {1, 0, W::WriteSlaveID}},
        CheckCase{"DisabledWriteSkipped", {kGoodRead}, {R"(Enable="N" Slave_ID="999")"}, {}},
        CheckCase{"ReadReportedBeforeWrite",
                  {kGoodRead, R"(Enable="Y" Slave_ID="1" Type="" Address="0")"},
                  {R"(Enable="Y" Slave_ID="0")"},
                  u"Error row 2!! [Modbus Read] Type must be Coil Status or Input Status or Holding Register or "
                  u"Input Register"_s,
                  {0, 1, R::ReadType}},
        CheckCase{"PositionOutsideArea_Fails",
                  {},
                  {R"(Enable="Y" Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" PollTime="0" )"
                   R"(MaxError="0" Position="1500")"},
                  u"Error row 1!! [Modbus Write] Position must be between 0 and 1499"_s,
                  {1, 0, W::WritePosition}}),
    [](const auto &info) { return std::string(info.param.name); });

// Filling every field except Type fails the check, so the first OK reports Type.
TEST_F(ModbusWindow, TypedRequest_SavedByOK)
{
    ASSERT_TRUE(show());
    RuleGrid *read = readGrid();
    typeCell(read, 0, R::ReadSlaveID, u"5"_s);
    typeCell(read, 0, R::ReadAddress, u"100"_s);
    typeCell(read, 0, R::ReadNPoint, u"2"_s);
    typeCell(read, 0, R::ReadPollTime, u"500"_s);
    typeCell(read, 0, R::ReadMaxError, u"3"_s);
    click(u"Btn_OK"_s);
    // Type is still empty.
    EXPECT_EQ(recorder.last(),
              u"Error row 1!! [Modbus Read] Type must be Coil Status or Input Status or Holding Register or "
              u"Input Register"_s);

    recorder.clear();
    auto *box = qobject_cast<QComboBox *>(openEditor(read, 0, R::ReadType));
    ASSERT_NE(box, nullptr);
    // Three Down presses from no selection go through Coil Status and Input Status to Holding
    // Register.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(box, Qt::Key_Down);
    }
    box = qobject_cast<QComboBox *>(openEditor(read, 0, R::ReadPosition));
    ASSERT_NE(box, nullptr);
    // One Down selects the first Position item, 0, which shows up as Position="0" in the saved
    // row.
    QTest::keyClick(box, Qt::Key_Down);
    // A click on the Swap cell turns it on, and it is saved as Swap="Y"; SwapWord stays empty.
    clickCell(read, 0, R::ReadSwap);
    click(u"Btn_OK"_s);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_FALSE(window.isVisible());
    const QByteArray saved = TestWorkspace::readFile(requestsFile());
    // The saved row has every attribute, with empty text for fields never set (Bit, SwapWord,
    // Index_Topic, Mnemonic).
    EXPECT_TRUE(saved.contains(R"(<row Enable="Y" Slave_ID="5" Type="Holding Register" Address="100" NPoint="2" )"
                               R"(PollTime="500" MaxError="3" Position="0" Bit="" Swap="Y" SwapWord="" )"
                               R"(Index_Topic="" Mnemonic=""/>)"))
        << saved.toStdString();
}

TEST_F(ModbusWindow, CancelWritesNothing_ReopenResetsRows)
{
    writeRequests({kGoodRead}, {});
    const QByteArray before = TestWorkspace::readFile(requestsFile());
    ASSERT_TRUE(show());
    typeCell(readGrid(), 0, R::ReadMnemonic, u"changed"_s);
    typeCell(readGrid(), 300, R::ReadMnemonic, u"typed"_s);
    // Yes to the discard question closes the window without writing to the file.
    recorder.answers = {true};
    click(u"Btn_Cancel"_s);
    EXPECT_EQ(recorder.last(), u"The requests have been changed. Discard the changes?"_s);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(TestWorkspace::readFile(requestsFile()), before);

    // Showing the same window again reloads the file: row 0's typed mnemonic is gone, its Slave_ID
    // 1 is back, and row 300 is a fresh row again.
    ASSERT_TRUE(show());
    EXPECT_EQ(field(readGrid(), 0, R::ReadMnemonic), QString());
    EXPECT_EQ(field(readGrid(), 0, R::ReadSlaveID), u"1"_s);
    EXPECT_EQ(readGrid()->ruleTable()->rowFields(300), readGrid()->ruleTable()->newRow());
}

TEST_F(ModbusWindow, RowButtons_ActOnActivePage_NameGridRows)
{
    writeRequests({kGoodRead}, {kGoodWrite});
    ASSERT_TRUE(show());

    selectPage(u"PageControl1"_s, 1);
    clickCell(writeGrid(), 0, W::WriteSlaveID);
    // No to Delete Row's question keeps write row 1; only the question's text, naming the grid row
    // from 1, is checked.
    recorder.answers = {false};
    click(u"Btn_DelRow"_s);
    EXPECT_EQ(recorder.last(), u"Are you sure to delete the Row number 1"_s);

    // Copy in the write table, paste in the read table: the read table's flag is clear.
    click(u"Btn_CopyRow"_s);
    // Each page has its own copy flag, set by Copy Row on the page in front.
    EXPECT_TRUE(window.Do_Copy_In_Write());
    EXPECT_FALSE(window.Do_Copy_In_Read());
    selectPage(u"PageControl1"_s, 0);
    clickCell(readGrid(), 4, R::ReadSlaveID);
    recorder.clear();
    click(u"Btn_PasteRow"_s);
    // The read page has no copy, so Paste is refused with an error and row 5 stays a fresh row.
    EXPECT_EQ(recorder.last(), u"Error!!! Copy a valid row before Paste it"_s);
    EXPECT_EQ(readGrid()->ruleTable()->rowFields(4), readGrid()->ruleTable()->newRow());

    // Within the read table: copy row 1, paste into the empty row 5 without a question.
    clickCell(readGrid(), 0, 0);
    click(u"Btn_CopyRow"_s);
    clickCell(readGrid(), 4, R::ReadSlaveID);
    recorder.clear();
    click(u"Btn_PasteRow"_s);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    // Pasting into an empty row asks nothing, and row 5 becomes a copy of row 1.
    EXPECT_EQ(readGrid()->ruleTable()->rowFields(4), readGrid()->ruleTable()->rowFields(0));

    // Insert in the read table leaves the write table alone.
    clickCell(readGrid(), 0, R::ReadSlaveID);
    // Insert at row 0 moves its request down to row 1 and leaves an empty row 0; the write page's
    // row 0 keeps Slave_ID 1.
    click(u"Btn_InsRow"_s);
    EXPECT_EQ(field(readGrid(), 1, R::ReadSlaveID), u"1"_s);
    EXPECT_EQ(field(readGrid(), 0, R::ReadSlaveID), QString());
    EXPECT_EQ(field(writeGrid(), 0, W::WriteSlaveID), u"1"_s);
}

TEST_F(ModbusWindow, ReadGrid_ShowsCellTextAsHint)
{
    // The second mnemonic is escaped in the XML, so after loading it holds the literal characters
    // < and >.
    writeRequests({R"(Enable="Y" Slave_ID="17" Mnemonic="Boiler temperature")",
                   R"(Enable="Y" Slave_ID="19" Mnemonic="&lt;b&gt;BIG &lt;font color=red size=7&gt;red")"},
                  {R"(Enable="Y" Slave_ID="18" Mnemonic="Valve")"});
    ASSERT_TRUE(show());
    EXPECT_TRUE(readGrid()->cellHints());
    EXPECT_FALSE(writeGrid()->cellHints());

    RuleGrid *read = readGrid();
    const QPoint at = read->visualRect(read->model()->index(0, R::ReadMnemonic)).center();
    QHelpEvent help(QEvent::ToolTip, at, read->viewport()->mapToGlobal(at));
    // A ToolTip help event sent to the viewport at a cell's centre works like a pointer resting
    // there.
    QCoreApplication::sendEvent(read->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), u"Boiler temperature"_s);
    QToolTip::hideText();
    // A text that looks like markup is shown as the characters it holds.
    const QPoint markupAt = read->visualRect(read->model()->index(1, R::ReadMnemonic)).center();
    QHelpEvent markupHelp(QEvent::ToolTip, markupAt, read->viewport()->mapToGlobal(markupAt));
    QCoreApplication::sendEvent(read->viewport(), &markupHelp);
    // Decoding the tooltip as HTML gives back the raw characters, so the cell text was shown as
    // plain text and not as markup.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), u"<b>BIG <font color=red size=7>red"_s);
    QToolTip::hideText();

    // Hints repeat the cell's shown text, so the number column gives the row number 1. The write
    // grid gives no cell hints.
    EXPECT_EQ(read->cellHint(read->model()->index(0, R::ReadSlaveID)), u"17"_s);
    EXPECT_EQ(read->cellHint(read->model()->index(0, 0)), u"1"_s);
    EXPECT_EQ(writeGrid()->cellHint(writeGrid()->model()->index(0, W::WriteMnemonic)), QString());
    // Header hints of both grids come from the prepared lists.
    EXPECT_EQ(writeGrid()->model()->headerData(W::WriteOnCMD, Qt::Horizontal, Qt::ToolTipRole).toString(), workspace.texts().text(3062));
}

TEST_F(ModbusWindow, Maximisable_GridsFollowTheSize)
{
    // The window flags and size limits are checked before showing: maximising is allowed,
    // minimising is not, and the minimum size is the opening size.
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window.minimumSize(), QSize(1040, 337));
    EXPECT_GT(window.maximumWidth(), 1040);
    ASSERT_TRUE(show());
    window.resize(1400, 700);
    auto *tabs = child<QTabWidget>(u"PageControl1"_s);
    // The tab control starts at y 69 and stops above the 40-pixel button panel: 700 - 69 - 40 =
    // 591 high, the full 1400 wide.
    EXPECT_EQ(tabs->geometry(), QRect(0, 69, 1400, 700 - 69 - 40));
    // The button panel sits at the bottom, at y 700 - 40 = 660.
    EXPECT_EQ(window.P_Buttons->geometry(), QRect(0, 660, 1400, 40));
    EXPECT_EQ(window.P_Title->width(), 1400);
}

TEST_F(ModbusWindow, LoadError_WindowStaysClosed_FileUntouched)
{
    // A read row with only Enable is enough to make loading fail.
    const QByteArray broken =
        "<EtherNetIP_to_Modbus><Modbus_Read><row Enable=\"Y\"/></Modbus_Read></EtherNetIP_to_Modbus>";
    workspace.writeFile(requestsFile(), broken);
    // A load failure leaves the window closed, records a single general error and does not rewrite
    // the file.
    ASSERT_FALSE(show());
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::GeneralError);
    EXPECT_EQ(TestWorkspace::readFile(requestsFile()), broken);
}

TEST_F(ModbusWindow, RequestsBeyondTable_AskedBeforeSaving)
{
    QByteArray rows;
    // 515 rows against the table's 512 leaves 3 that a save would drop, the count named in the
    // question.
    for (int i = 0; i < 515; ++i) {
        rows += QByteArray("<row ") + kGoodRead + "/>";
    }
    workspace.writeFile(requestsFile(), "<EtherNetIP_to_Modbus><Modbus_Read>" + rows +
                                            "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>");
    const QByteArray before = TestWorkspace::readFile(requestsFile());
    ASSERT_TRUE(show());
    // No to the question cancels the save: the window stays open and the file keeps all 515 rows.
    recorder.answers = {false};
    click(u"Btn_OK"_s);
    EXPECT_EQ(recorder.last(),
              u"3 requests of the file do not fit in the table and would be lost when saving. Continue anyway?"_s);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(TestWorkspace::readFile(requestsFile()), before);
}

} // namespace
