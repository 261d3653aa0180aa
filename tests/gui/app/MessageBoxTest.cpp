/*
 * Checks how BoxMessages::makeBox builds a QMessageBox for each MessageKind. The first test shows
 * a FrameWindow and waits until it is active. It then runs every row of kBoxes against one
 * marked-up text, checking the title, parent, plain-text format, icon and buttons. The second test
 * hides every top-level widget so that no window is active, and checks that the title falls back
 * to the application display name. That name is restored afterwards.
 */
#include "common/ui/BoxMessages.h"

#include "common/ui/FrameWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// One expected box per row: the kind passed to makeBox, and the icon and standard buttons the box
// must carry.
struct BoxCase
{
    const char *name;
    MessageKind kind;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// Both error kinds share the Critical icon; only Confirmation carries two buttons, Yes and No.
const BoxCase kBoxes[] = {
    {"error", MessageKind::Error, QMessageBox::Critical, QMessageBox::Ok},
    {"general error", MessageKind::GeneralError, QMessageBox::Critical, QMessageBox::Ok},
    {"warning", MessageKind::Warning, QMessageBox::Warning, QMessageBox::Ok},
    {"information", MessageKind::Information, QMessageBox::Information, QMessageBox::Ok},
    {"confirmation", MessageKind::Confirmation, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
};

} // namespace

// A box is titled with the caption of the window it stands over, and shows markup as characters.
TEST(MessageBox, TitledWithTheActiveWindow_TextAsItStands)
{
    MessageRecorder recorder;
    FrameWindow window(recorder, nullptr, 300, 200);
    window.setWindowTitle(u"Communication Settings"_s);
    window.show();
    window.activateWindow();
    // The expected title and parent both assume this window is active when makeBox runs, so the
    // test stops here if activation never arrives.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The tags are left unclosed on purpose; with plain text format they must come back unchanged
    // rather than rendered bold, red or large.
    const QString text = u"Folder <b>BIG <font color=red size=7>red not found"_s;
    for (const BoxCase &c : kBoxes) {
        // SCOPED_TRACE adds the row name to any failure inside the loop.
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMessageBox> box = BoxMessages::makeBox(c.kind, text);
        EXPECT_EQ(box->windowTitle(), u"Communication Settings"_s);
        EXPECT_EQ(box->parentWidget(), &window);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);
    }
    // Confirmations default to No: Enter never loses data unasked.
    const std::unique_ptr<QMessageBox> question = BoxMessages::makeBox(MessageKind::Confirmation, text);
    // defaultButton returns a QPushButton pointer and button a QAbstractButton pointer, so the
    // cast lets the two compare.
    EXPECT_EQ(static_cast<QAbstractButton *>(question->defaultButton()), question->button(QMessageBox::No));
}

TEST(MessageBox, NoActiveWindow_TitledWithTheProgramName)
{
    // Hiding every top-level widget, including any left shown by earlier tests in the same
    // process, leaves no active window, which the assert then confirms.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        w->hide();
    }
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    // The display name is global to the application, so it is saved here and put back for later
    // tests.
    const QString before = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName(u"Ordalis SW52Q07"_s);
    const std::unique_ptr<QMessageBox> box = BoxMessages::makeBox(MessageKind::Error, u"x"_s);
    EXPECT_EQ(box->windowTitle(), u"Ordalis SW52Q07"_s);
    QApplication::setApplicationDisplayName(before);
}
