// Nothing the user typed in a rule window is lost without a question: not by closing the window,
// not by a save that would leave out the rules below a row with a blank key.
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"

#include "RuleWindowFixture.h"

#include <memory>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

// Checks that both rule windows ask before the user's input is thrown away. The LossQuestions
// fixture writes three disabled rows whose StartByte and Slave_ID both hold 1, 2 and 3, opens the
// LoRaWAN or Modbus window over them, and keeps the file's bytes, the window's key column and its
// discard question. ClosingWindow runs each way of closing (Escape, Cancel, close box) with an
// edit or a value typed back, and checks the questions recorded, whether the window stays open and
// that the file is untouched. BlankKeySave inserts a blank row above keys 2 and 3 and checks the
// save question and both answers.
enum class Kind
{
    LoRaWAN,
    Modbus
};

enum class Close
{
    Escape,
    Cancel,
    CloseBox,
};

// A window of either kind over a rules file whose first grid holds rules with keys 1, 2 and 3.
class LossQuestions : public ::testing::Test
{
public:
    // The project is opened in the constructor, so the configuration's file paths are known before
    // any test calls open().
    LossQuestions() { workspace.openProject(u"Plant"_s); }

    void open(Kind kind)
    {
        // The same rows serve both kinds: the LoRaWAN window reads StartByte as its key and the
        // Modbus window reads Slave_ID, so row 1 holds key 2 either way.
        const QByteArray rows = R"(<row Enable="N" StartByte="1" Slave_ID="1"/><row Enable="N" StartByte="2" )"
                                R"(Slave_ID="2"/><row Enable="N" StartByte="3" Slave_ID="3"/>)";
        if (kind == Kind::LoRaWAN) {
            // Only the LoRaWAN kind gets this general-parameters file, written next to its rules
            // file before the window is built.
            workspace.writeFile(workspace.configuration().parGenFile,
                                "<Par_Gen><LoRa_FPort>Fixed</LoRa_FPort><LoRa_Payload_Size>51</LoRa_Payload_Size>"
                                "</Par_Gen>");
            file = workspace.writeFile(workspace.configuration().loRaWANRulesFile,
                                       "<LoRaWAN_Set_Access><LoRaWAN_Uplink>" + rows +
                                           "</LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>");
            window = std::make_unique<LoRaWANRulesWindow>(workspace.session());
            key = LoRaWANRules::UpStartByte;
            discardQuestion = u"The rules have been changed. Discard the changes?"_s;
        } else {
            file = workspace.writeFile(workspace.configuration().modbusRulesFile,
                                       "<EtherNetIP_to_Modbus><Modbus_Read>" + rows +
                                           "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>");
            window = std::make_unique<ModbusRequestsWindow>(workspace.session());
            key = ModbusRequests::ReadSlaveID;
            discardQuestion = u"The requests have been changed. Discard the changes?"_s;
        }
        // Read before the window is shown, so every later comparison with the file shows whether
        // anything was written.
        before = TestWorkspace::readFile(file);
        window->showStep();
        ASSERT_TRUE(window->isVisible());
        // Messages from opening are dropped, so the tests' entry counts only see what closing or
        // saving asked.
        recorder.clear();
    }

    // Grid 0 is the first page: the uplink rules for LoRaWAN, the read requests for Modbus.
    RuleGrid *grid() const { return window->grid(0); }
    void click(const QString &button) const
    {
        QTest::mouseClick(findControl<QPushButton>(window.get(), button), Qt::LeftButton);
    }

    void close(Close how) const
    {
        switch (how) {
        case Close::Escape:
            QTest::keyClick(grid(), Qt::Key_Escape);
            break;
        case Close::Cancel:
            click(u"Btn_Cancel"_s);
            break;
        case Close::CloseBox:
            // Closing through QWidget::close goes through the window's close event, the same way a
            // click on the title bar's close box does.
            window->close();
            break;
        }
    }

    TestWorkspace workspace;
    // Declared after workspace, so the workspace exists when this reference is bound from it.
    MessageRecorder &recorder = workspace.recorder();
    std::unique_ptr<RuleWindow> window;
    QString file;
    QByteArray before;
    // The key column of the opened kind; the tests type into it and count on a blank value there.
    int key = 0;
    QString discardQuestion;
};

struct CloseCase
{
    const char *name;
    Kind kind;
    Close how;
    bool edit;   // a cell changed before closing
    bool answer; // the answer to the question, when one is asked
    bool closed;
};

void PrintTo(const CloseCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClosingWindow : public LossQuestions, public ::testing::WithParamInterface<CloseCase>
{
};

// Row 1 holds key 2. With edit, 9 replaces it. Without edit, 9 is typed and then 2 again, so the
// question depends on the contents compared with the file, not on whether a key was pressed. The
// typeCell helper is static, so the LoRaWAN instantiation works on the Modbus grid too.
TEST_P(ClosingWindow, AsksOnlyWithChanges_NoKeepsItOpen)
{
    const CloseCase &c = GetParam();
    open(c.kind);
    if (c.edit) {
        RuleWindowFixture<LoRaWANRulesWindow>::typeCell(grid(), 1, key, u"9"_s);
    } else {
        // Typed and put back: nothing changed.
        RuleWindowFixture<LoRaWANRulesWindow>::typeCell(grid(), 1, key, u"9"_s);
        RuleWindowFixture<LoRaWANRulesWindow>::typeCell(grid(), 1, key, u"2"_s);
    }
    // One answer is queued for the one confirmation expected; with no edit it is left unused.
    recorder.answers = {c.answer};
    close(c.how);

    if (c.edit) {
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_EQ(recorder.entries[0].kind, MessageKind::Confirmation);
        EXPECT_EQ(recorder.entries[0].text, discardQuestion);
    } else {
        EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    }
    EXPECT_EQ(window->isVisible(), !c.closed);
    // In every case, whatever the answer, closing writes nothing to the file.
    EXPECT_EQ(TestWorkspace::readFile(file), before);
    if (!c.closed) {
        // Answering no keeps the window open with the typed 9 still in the table.
        EXPECT_EQ(grid()->ruleTable()->field(1, key), u"9"_s);
    }
}

// Each case is named after its kind, its way of closing and the answer. For example,
// LoRaWANEscapeYes edits, answers yes to the discard question and expects the window closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingWindow,
    ::testing::Values(CloseCase{"LoRaWANEscapeNo", Kind::LoRaWAN, Close::Escape, true, false, false},
                      CloseCase{"LoRaWANEscapeYes", Kind::LoRaWAN, Close::Escape, true, true, true},
                      CloseCase{"LoRaWANCancelNo", Kind::LoRaWAN, Close::Cancel, true, false, false},
                      CloseCase{"LoRaWANCloseBoxNo", Kind::LoRaWAN, Close::CloseBox, true, false, false},
                      CloseCase{"LoRaWANUnchangedCancel", Kind::LoRaWAN, Close::Cancel, false, false, true},
                      CloseCase{"ModbusEscapeNo", Kind::Modbus, Close::Escape, true, false, false},
                      CloseCase{"ModbusCancelYes", Kind::Modbus, Close::Cancel, true, true, true},
                      CloseCase{"ModbusCloseBoxNo", Kind::Modbus, Close::CloseBox, true, false, false},
                      CloseCase{"ModbusUnchangedEscape", Kind::Modbus, Close::Escape, false, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

class BlankKeySave : public LossQuestions, public ::testing::WithParamInterface<Kind>
{
};

// A click on row 1's key cell and Insert Row put a blank row at index 1 and push keys 2 and 3 down
// to rows 2 and 3. A save would stop at the blank key, so 2 rules would be lost, which is the
// number the question shows.
TEST_P(BlankKeySave, InsertedRowInTheMiddle_AsksWithTheCountOfLostRules)
{
    open(GetParam());
    const QString question =
        GetParam() == Kind::LoRaWAN
            ? u"2 rules below a row with an empty Start Byte would be lost when saving. Continue anyway?"_s
            : u"2 requests below a row with an empty Slave ID would be lost when saving. Continue anyway?"_s;
    RuleWindowFixture<LoRaWANRulesWindow>::clickCell(grid(), 1, key);
    click(u"Btn_InsRow"_s);

    // No to the question keeps the window open and leaves the file as it was.
    recorder.answers = {false};
    click(u"Btn_OK"_s);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(recorder.entries[0].text, question);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(TestWorkspace::readFile(file), before);

    // Without the blank row, OK saves all three rules without a question.
    recorder.clear();
    // This yes is used up by Delete Row's own question. The current row is still the inserted
    // blank one, so removing it brings back keys 1, 2 and 3 in order.
    recorder.answers = {true};
    click(u"Btn_DelRow"_s);
    ASSERT_EQ(recorder.entries.size(), 1u); // the question of Delete Row
    click(u"Btn_OK"_s);
    EXPECT_EQ(recorder.entries.size(), 1u) << recorder.last().toStdString();
    EXPECT_FALSE(window->isVisible());
    // Only the three filled rows are written; the table's empty rows after them add no row
    // elements.
    EXPECT_EQ(TestWorkspace::readFile(file).count("<row "), 3);
}

TEST_P(BlankKeySave, YesSavesTheRulesAboveTheBlankKey)
{
    open(GetParam());
    RuleWindowFixture<LoRaWANRulesWindow>::clickCell(grid(), 1, key);
    click(u"Btn_InsRow"_s);
    recorder.answers = {true};
    // Yes saves only the rows above the blank key, so the file keeps one row, key 1.
    click(u"Btn_OK"_s);
    EXPECT_EQ(recorder.entries.size(), 1u);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(TestWorkspace::readFile(file).count("<row "), 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, BlankKeySave, ::testing::Values(Kind::LoRaWAN, Kind::Modbus), [](const auto &info) {
    return std::string(info.param == Kind::LoRaWAN ? "LoRaWAN" : "Modbus");
});

} // namespace
