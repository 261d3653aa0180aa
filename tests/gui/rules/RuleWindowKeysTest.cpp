// The rule windows from the keyboard alone: the grid has the focus when a window opens, and the
// buttons have keys.
#include "rules/ui/LoRaWANRulesWindow.h"

#include "RuleWindowFixture.h"
#include "common/ui/FlatButton.h"

#include <QHelpEvent>
#include <QToolTip>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

using Up = LoRaWANRules::UplinkColumn;

// Drives the LoRaWAN rules window from the keyboard only. open() writes the general parameters and
// two disabled uplink rows with start bytes 1 and 2, shows the window and waits until it is
// active. The tests then check where the focus starts, the row-button shortcuts and Ctrl+Return,
// the button hints that name each key, and the Ctrl+Tab and Ctrl+PageUp/PageDown page turns, which
// move the focus to the grid of the page brought to the front.
class RuleWindowKeys : public RuleWindowFixture<LoRaWANRulesWindow>
{
public:
    void open()
    {
        workspace.writeFile(
            workspace.configuration().parGenFile,
            "<Par_Gen><LoRa_FPort>Fixed</LoRa_FPort><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
        workspace.writeFile(workspace.configuration().loRaWANRulesFile,
                            "<LoRaWAN_Set_Access><LoRaWAN_Uplink>"
                            R"(<row Enable="N" StartByte="1"/><row Enable="N" StartByte="2"/>)"
                            "</LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>");
        ASSERT_TRUE(show());
        window.activateWindow();
        // Shortcuts reach the active window only.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Clearing after the window is active keeps any messages from opening out of the step
        // checks.
        recorder.clear();
    }
    RuleGrid *uplink() { return grid(u"ACG_LoRa_Uplink"_s); }
};

TEST_F(RuleWindowKeys, OpensWithTheFocusOnTheFirstDataCell)
{
    open();
    EXPECT_EQ(window.focusWidget(), uplink());
    // The focus starts in column 1, skipping the row-number column 0; one Right press reaches the
    // start-byte column.
    EXPECT_EQ(uplink()->currentIndex(), uplink()->model()->index(0, 1));
    QTest::keyClick(uplink(), Qt::Key_Right);
    EXPECT_EQ(uplink()->currentIndex(), uplink()->model()->index(0, Up::UpStartByte));
}

// The steps share state, each starting from the rows the step before left. Insert at row 0 gives
// blank, 1, 2. Delete removes that blank row and gives 1, 2, blank. Copy takes row 0 and changes
// nothing. Paste into row 1 gives 1, 1, blank.
TEST_F(RuleWindowKeys, RowButtonsHaveKeys)
{
    open();
    uplink()->setCurrentCell(0, Up::UpStartByte);
    const struct
    {
        const char *name;
        QKeyCombination key;
        QStringList startBytes; // rows 0 to 2 after the key
    } steps[] = {
        {"InsertRow", Qt::CTRL | Qt::Key_Plus, {u""_s, u"1"_s, u"2"_s}},
        {"DeleteRow", Qt::CTRL | Qt::Key_Minus, {u"1"_s, u"2"_s, u""_s}},
        {"CopyRow", Qt::CTRL | Qt::SHIFT | Qt::Key_C, {u"1"_s, u"2"_s, u""_s}},
        {"PasteRowBelow", Qt::CTRL | Qt::SHIFT | Qt::Key_V, {u"1"_s, u"1"_s, u""_s}},
    };
    for (const auto &step : steps) {
        // A yes is queued before each step for any question it asks, such as Delete Row's.
        recorder.answers = {true};
        if (QString::fromLatin1(step.name) == u"PasteRowBelow"_s) {
            uplink()->setCurrentCell(1, Up::UpStartByte);
        }
        QTest::keyClick(uplink(), step.key.key(), step.key.keyboardModifiers());
        const QStringList shown = {field(uplink(), 0, Up::UpStartByte), field(uplink(), 1, Up::UpStartByte),
                                   field(uplink(), 2, Up::UpStartByte)};
        EXPECT_EQ(shown, step.startBytes) << step.name;
    }

    // Ctrl+Return is OK.
    recorder.clear();
    // Ctrl+Return saves and closes like OK. The rows are disabled, and no message is recorded.
    QTest::keyClick(uplink(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(RuleWindowKeys, ButtonHintsNameTheirKeys)
{
    open();
    const struct
    {
        const char *button;
        int hint;
        QKeySequence keys;
    } buttons[] = {
        {"Btn_OK", 1208, QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"Btn_Cancel", 1209, QKeySequence(Qt::Key_Escape)},
        {"Btn_DelRow", 1210, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"Btn_InsRow", 1211, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"Btn_CopyRow", 1212, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {"Btn_PasteRow", 1213, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.button);
        auto *button = child<FlatButton>(QString::fromLatin1(b.button));
        ASSERT_NE(button, nullptr);
        // Each hint is the button's text from the workspace texts followed by its shortcut in the
        // platform's own notation, in parentheses.
        const QString expected =
            workspace.texts().text(b.hint) + u" ("_s + b.keys.toString(QKeySequence::NativeText) + u')';
        EXPECT_EQ(button->shownToolTip(), expected);
        // The hint as the pointer resting on the button shows it.
        const QPoint at = button->rect().center();
        // A ToolTip event sent to the button's centre shows the same text a resting pointer shows.
        QHelpEvent rest(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &rest);
        EXPECT_EQ(QToolTip::text(), expected);
        QToolTip::hideText();
    }
}

// Each step starts from the page the step before left. With two pages, Ctrl+Tab on page 1 wraps to
// 0 and Ctrl+Shift+Tab on page 0 wraps to 1.
TEST_F(RuleWindowKeys, CtrlTabAndCtrlPageKeysTurnThePage_TheGridKeepsTheFocus)
{
    open();
    auto *tabs = child<QTabWidget>(u"PC_LoRa"_s);
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } steps[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"Ctrl+Tab again", Qt::Key_Tab, Qt::ControlModifier, 0},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 1},
        {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, 0},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
    };
    for (const auto &step : steps) {
        // Keys go to whichever widget has the focus, so each step also checks that the grid on the
        // new page took the focus.
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        EXPECT_EQ(tabs->currentIndex(), step.page) << step.name;
        EXPECT_EQ(QApplication::focusWidget(), grid(step.page == 0 ? u"ACG_LoRa_Uplink"_s : u"ACG_LoRa_Downlink"_s))
            << step.name;
    }
}

} // namespace
