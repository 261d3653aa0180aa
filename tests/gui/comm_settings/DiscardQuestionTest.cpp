// Closing the settings window without OK asks before changes are thrown away, and only then.
#include "comm_settings/ui/CommSettingsWindow.h"

#include "FindControl.h"
#include "TestWorkspace.h"
#include "common/Messages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// The three ways the test closes the window: the Escape key pressed in the name field, a click on
// Btn_Cancel, or a call to close(), which sends the same close event as the title bar's close box.
enum class Close
{
    Escape,
    Cancel,
    CloseBox,
};

// One case of the table below; `asked` expects exactly one confirmation to be recorded, and
// `closed` expects the window to be hidden at the end.
struct DiscardCase
{
    const char *name;
    Close how;
    const char *typed; // the new device name; the loaded one is "plant"
    bool answer;       // to the question, when one is asked
    bool asked;
    bool closed;
};

// Google Test prints a failing parameter with this overload, so the case shows up by its name and
// not as raw bytes.
void PrintTo(const DiscardCase &c, std::ostream *out)
{
    *out << c.name;
}

// Members are built in declaration order, so the window gets the workspace's session; the
// constructor body then opens the project after the window already exists.
class SettingsDiscard : public ::testing::TestWithParam<DiscardCase>
{
public:
    SettingsDiscard() { workspace.openProject(u"Plant"_s); }

    test::TestWorkspace workspace;
    MessageRecorder &recorder = workspace.recorder();
    CommSettingsWindow window{workspace.session()};
};

TEST_P(SettingsDiscard, AsksOnlyWithChanges_NoKeepsTheWindowOpen)
{
    const DiscardCase &c = GetParam();
    Communication_Parameters values;
    values.Eth_Conn_Device_Name = u"plant"_s;
    // Writes the settings file with the device name "plant" and keeps its bytes, so the last check
    // can show that no way of closing saved anything.
    const QString file = workspace.writeFile(workspace.configuration().parGenFile, parGenBytes(values));
    const QByteArray before = test::TestWorkspace::readFile(file);
    window.showStep();
    ASSERT_TRUE(window.isVisible());

    auto *name = test::findControl<QLineEdit>(&window, u"E_EthConn_Device_Name"_s);
    // Selecting all first makes the typed text replace "plant" instead of being appended to it.
    name->selectAll();
    QTest::keyClicks(name, QString::fromLatin1(c.typed));
    // The queued reply to the discard question; it is left unread in the cases where nothing is
    // asked.
    recorder.answers = {c.answer};
    switch (c.how) {
    case Close::Escape:
        QTest::keyClick(name, Qt::Key_Escape);
        break;
    case Close::Cancel:
        QTest::mouseClick(test::findControl<QPushButton>(&window, u"Btn_Cancel"_s), Qt::LeftButton);
        break;
    case Close::CloseBox:
        window.close();
        break;
    }

    if (c.asked) {
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_EQ(recorder.entries[0].kind, MessageKind::Confirmation);
        EXPECT_EQ(recorder.entries[0].text, u"The settings have been changed. Discard the changes?"_s);
    } else {
        // On failure, the stream shows the text of the message that should not have been recorded.
        EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    }
    EXPECT_EQ(window.isVisible(), !c.closed);
    // The typed text stays in the field in every case, including after a Yes that closed the
    // window.
    EXPECT_EQ(name->text(), QString::fromLatin1(c.typed));
    EXPECT_EQ(test::TestWorkspace::readFile(file), before);
}

// In TypedTheSameName, "plant" typed over "plant" leaves the settings unchanged, so Cancel closes
// without asking.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsDiscard,
                         ::testing::Values(DiscardCase{"EscapeNo", Close::Escape, "line 2", false, true, false},
                                           DiscardCase{"EscapeYes", Close::Escape, "line 2", true, true, true},
                                           DiscardCase{"CancelNo", Close::Cancel, "line 2", false, true, false},
                                           DiscardCase{"CloseBoxNo", Close::CloseBox, "line 2", false, true, false},
                                           DiscardCase{"CloseBoxYes", Close::CloseBox, "line 2", true, true, true},
                                           DiscardCase{"TypedTheSameName", Close::Cancel, "plant", false, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
