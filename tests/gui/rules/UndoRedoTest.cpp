// Undo and Redo in the rule windows: each cell edit and row operation is one step, Ctrl+Z takes it
// back, Ctrl+Y makes it again, and a new opening starts with no steps.
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"

#include "RuleWindowFixture.h"

#include <QUndoStack>

#include <memory>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

// Which of the two rule windows a case opens.
enum class Kind
{
    LoRaWAN,
    Modbus
};

// The single user action a case takes before it undoes; only the LoRaWAN cases below use
// TickCheckBox.
enum class Step
{
    EditCell,
    InsertRow,
    DeleteRow,
    PasteRow,
    TickCheckBox,
};

struct UndoCase
{
    const char *name;
    Kind kind;
    Step step;
};

// Lets gtest print a case by its name instead of its raw bytes when it fails.
void PrintTo(const UndoCase &c, std::ostream *out)
{
    *out << c.name;
}

class UndoRedo : public ::testing::TestWithParam<UndoCase>
{
public:
    UndoRedo() { workspace.openProject(u"Plant"_s); }

    void open(Kind kind)
    {
        // Three disabled rows that carry both a StartByte and a Slave_ID, so the same text serves
        // either window's first table.
        const QByteArray rows = R"(<row Enable="N" StartByte="1" Slave_ID="1" Mnemonic="a"/><row Enable="N" )"
                                R"(StartByte="2" Slave_ID="2" Mnemonic="b"/><row Enable="N" StartByte="3" )"
                                R"(Slave_ID="3" Mnemonic="c"/>)";
        if (kind == Kind::LoRaWAN) {
            // The LoRaWAN window also reads the general parameters, here with a fixed FPort.
            workspace.writeFile(workspace.configuration().parGenFile,
                                "<Par_Gen><LoRa_FPort>Fixed</LoRa_FPort><LoRa_Payload_Size>51</LoRa_Payload_Size>"
                                "</Par_Gen>");
            workspace.writeFile(workspace.configuration().loRaWANRulesFile,
                                "<LoRaWAN_Set_Access><LoRaWAN_Uplink>" + rows +
                                    "</LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>");
            window = std::make_unique<LoRaWANRulesWindow>(workspace.session());
            // key is the column that edits and clicks go to: the uplink start byte for LoRaWAN,
            // the read slave ID for Modbus.
            key = LoRaWANRules::UpStartByte;
        } else {
            workspace.writeFile(workspace.configuration().modbusRulesFile,
                                "<EtherNetIP_to_Modbus><Modbus_Read>" + rows +
                                    "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>");
            window = std::make_unique<ModbusRequestsWindow>(workspace.session());
            key = ModbusRequests::ReadSlaveID;
        }
        window->showStep();
        ASSERT_TRUE(window->isVisible());
        // Shortcuts reach the active window only.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Messages left from opening are dropped, so each test sees only what its step raised.
        recorder.clear();
    }

    // Every step acts on the first grid of the window.
    RuleGrid *grid() const { return window->grid(0); }
    QList<QStringList> rows() const
    {
        QList<QStringList> all;
        // Reads rows 0 to 4, two more than were written, so an inserted or pasted row also changes
        // the comparison.
        for (int row = 0; row < 5; ++row) {
            all << grid()->ruleTable()->rowFields(row);
        }
        return all;
    }
    void click(const QString &button) const
    {
        QTest::mouseClick(findControl<QPushButton>(window.get(), button), Qt::LeftButton);
    }
    void press(QKeySequence::StandardKey key) const
    {
        // Takes the first key combination of the platform's binding for the standard key, so Undo
        // and Redo are pressed as this platform defines them.
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(grid(), combination.key(), combination.keyboardModifiers());
    }

    void take(Step step)
    {
        using Fixture = RuleWindowFixture<LoRaWANRulesWindow>;
        // The recorder answers the next question with yes, so a confirmation that a step asks is
        // accepted instead of waiting.
        recorder.answers = {true};
        switch (step) {
        case Step::EditCell:
            Fixture::typeCell(grid(), 1, key, u"9"_s);
            break;
        case Step::InsertRow:
            Fixture::clickCell(grid(), 1, key);
            click(u"Btn_InsRow"_s);
            break;
        case Step::DeleteRow:
            Fixture::clickCell(grid(), 1, key);
            click(u"Btn_DelRow"_s);
            break;
        case Step::PasteRow:
            // Copies the first row and pastes it at the third; their values differ, so the paste
            // changes the rows.
            Fixture::clickCell(grid(), 0, key);
            click(u"Btn_CopyRow"_s);
            Fixture::clickCell(grid(), 2, key);
            click(u"Btn_PasteRow"_s);
            break;
        case Step::TickCheckBox:
            // A click on the box, centred in the cell, ticks it.
            Fixture::clickCell(grid(), 1, 1);
            break;
        }
    }

    TestWorkspace workspace;
    // Refers into the workspace's own recorder, so it must stay declared after workspace.
    MessageRecorder &recorder = workspace.recorder();
    std::unique_ptr<RuleWindow> window;
    // Column of the cells the steps use; open sets it.
    int key = 0;
};

TEST_P(UndoRedo, OneStepBackAndForth_NewOpeningForgetsThem)
{
    const UndoCase &c = GetParam();
    open(c.kind);
    const QList<QStringList> before = rows();
    take(c.step);
    const QList<QStringList> after = rows();
    // A step that changed nothing would let the undo and redo checks pass without testing
    // anything.
    ASSERT_NE(after, before);
    // One step on the stack, even for PasteRow, which takes a copy and a paste.
    EXPECT_EQ(window->undoStack()->count(), 1);

    press(QKeySequence::Undo);
    EXPECT_EQ(rows(), before);
    press(QKeySequence::Redo);
    EXPECT_EQ(rows(), after);
    // A second Undo after Redo checks that the step survives a round trip and leaves the rows as
    // they were before the reopening.
    press(QKeySequence::Undo);
    EXPECT_EQ(rows(), before);

    // Hiding and showing again counts as a new opening: the stack starts empty, and Redo then has
    // nothing to make again.
    window->hide();
    window->showStep();
    EXPECT_EQ(window->undoStack()->count(), 0);
    press(QKeySequence::Redo);
    EXPECT_EQ(rows(), before);
}

// Each test is named after its case, so a filter can pick one window and one step.
INSTANTIATE_TEST_SUITE_P(Cases, UndoRedo,
                         ::testing::Values(UndoCase{"LoRaWANEditCell", Kind::LoRaWAN, Step::EditCell},
                                           UndoCase{"LoRaWANInsertRow", Kind::LoRaWAN, Step::InsertRow},
                                           UndoCase{"LoRaWANDeleteRow", Kind::LoRaWAN, Step::DeleteRow},
                                           UndoCase{"LoRaWANPasteRow", Kind::LoRaWAN, Step::PasteRow},
                                           UndoCase{"LoRaWANTickCheckBox", Kind::LoRaWAN, Step::TickCheckBox},
                                           UndoCase{"ModbusEditCell", Kind::Modbus, Step::EditCell},
                                           UndoCase{"ModbusInsertRow", Kind::Modbus, Step::InsertRow},
                                           UndoCase{"ModbusDeleteRow", Kind::Modbus, Step::DeleteRow},
                                           UndoCase{"ModbusPasteRow", Kind::Modbus, Step::PasteRow}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
