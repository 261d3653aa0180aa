// The LoRaWAN fields of the settings window: the hexadecimal ones hold hexadecimal digits whichever
// way the text comes in (typed, pasted or dropped), the computed payload size looks read-only.
#include "comm_settings/ui/CommSettingsWindow.h"

#include "FindControl.h"
#include "TestWorkspace.h"
#include "comm_settings/CommParams.h"
#include "common/Messages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// How the text reaches the field: both ways skip single key presses, so the field's filter must
// handle a whole string at once.
enum class Way
{
    Paste,  // Ctrl+V of the clipboard's text
    Insert, // inserted at the cursor, as a drop does
};

// `field` is the object name of the QLineEdit, `text` the input, and `shown` the field's expected
// content after the input.
struct HexInputCase
{
    const char *name;
    const char *field;
    Way way;
    const char *text;
    const char *shown;
};

void PrintTo(const HexInputCase &c, std::ostream *out)
{
    *out << c.name;
}

class HexFieldInput : public ::testing::TestWithParam<HexInputCase>
{
public:
    HexFieldInput() { workspace.openProject(u"Plant"_s); }

    test::TestWorkspace workspace;
    MessageRecorder &recorder = workspace.recorder();
    CommSettingsWindow window{workspace.session()};
};

TEST_P(HexFieldInput, OnlyHexDigitsGetIn_InUpperCase)
{
    const HexInputCase &c = GetParam();
    window.showStep();
    ASSERT_TRUE(window.isVisible());
    auto *field = test::findControl<QLineEdit>(&window, QString::fromLatin1(c.field));
    field->setFocus();
    // Emptying the field first makes the expected text exactly what the input left in it.
    field->clear();
    if (c.way == Way::Paste) {
        // The text goes onto the application clipboard, and Ctrl+V sent to the focused field
        // pastes it.
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.text));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else {
        // QLineEdit::insert puts the text at the cursor in one call, without key events.
        field->insert(QString::fromLatin1(c.text));
    }
    EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
}

// Non-hexadecimal characters are dropped and letters are upper-cased: "70-b3-d5-7e" gives
// "70B3D57E", "0x26:01" keeps 0, 2, 6, 0, 1 as "02601", and "zz-hello.qq" keeps only its single e,
// as "E".
INSTANTIATE_TEST_SUITE_P(
    Cases, HexFieldInput,
    ::testing::Values(HexInputCase{"PasteJoinEui", "E_LoRa_JoinEUI", Way::Paste, "zz-hello.qq", "E"},
                      HexInputCase{"PasteDashedEui", "E_LoRa_JoinEUI", Way::Paste, "70-b3-d5-7e", "70B3D57E"},
                      HexInputCase{"PasteDeviceAddress", "E_LoRa_Device_Address", Way::Paste, "0x26:01", "02601"},
                      HexInputCase{"PasteSessionKey", "E_LoRa_Network_Session_Key", Way::Paste, "key=ab.cd", "EABCD"},
                      HexInputCase{"DropApplicationKey", "E_LoRa_Application_Key", Way::Insert, "<g>1f</g>", "1F"},
                      HexInputCase{"DropLncheck", "E_LoRa_LNCHECK", Way::Insert, "3c!", "3C"}),
    [](const auto &info) { return std::string(info.param.name); });

// Text loaded from the settings file does not go through the typing filter; only its case is
// changed.
TEST(HexFieldLoading, KeyOfAHandEditedFileIsShownAsTheFileHoldsIt)
{
    test::TestWorkspace workspace;
    workspace.openProject(u"Plant"_s);
    Communication_Parameters values;
    // A JoinEUI holding non-hexadecimal characters, as a hand-edited settings file can.
    values.LoRa_JoinEUI = u"zz-hello.qq"_s;
    workspace.writeFile(workspace.configuration().parGenFile, parGenBytes(values));
    CommSettingsWindow window(workspace.session());
    window.showStep();
    ASSERT_TRUE(window.isVisible());
    // Letters are shown in upper case, as always; nothing is left out.
    EXPECT_EQ(test::findControl<QLineEdit>(&window, u"E_LoRa_JoinEUI"_s)->text(), u"ZZ-HELLO.QQ"_s);
}

} // namespace

namespace {

// The computed payload size field is read-only and looks it: its base colour is the window colour,
// unlike an editable field.
TEST(PayloadSizeField, LooksReadOnly_TabPassesIt)
{
    test::TestWorkspace workspace;
    workspace.openProject(u"Plant"_s);
    CommSettingsWindow window(workspace.session());
    window.showStep();
    ASSERT_TRUE(window.isVisible());
    auto *payload = test::findControl<QLineEdit>(&window, u"E_LoRa_Payload_Size"_s);
    auto *joinEui = test::findControl<QLineEdit>(&window, u"E_LoRa_JoinEUI"_s);
    EXPECT_TRUE(payload->isReadOnly());
    // A base colour equal to the window colour makes the field blend with the background.
    EXPECT_EQ(payload->palette().color(QPalette::Base), payload->palette().color(QPalette::Window));
    // Comparing with the JoinEUI field shows that editable fields keep a different base colour.
    EXPECT_NE(payload->palette().color(QPalette::Base), joinEui->palette().color(QPalette::Base));
    // With no focus policy, Tab moves past the field.
    EXPECT_EQ(payload->focusPolicy(), Qt::NoFocus);
}

} // namespace
