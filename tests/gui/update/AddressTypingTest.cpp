// The converter's address typed with its dots over the one remembered from the last update.
#include "update/ui/UpdateWindow.h"

#include "FindControl.h"
#include "TestWorkspace.h"
#include "common/Messages.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// One remembered address, the keys typed over it and the four fields expected afterwards.
struct TypedAddressCase
{
    const char *name;
    const char *remembered;
    const char *typed; // typed key by key right after the window opens
    const char *after; // the four fields joined with dots
};

void PrintTo(const TypedAddressCase &c, std::ostream *out)
{
    *out << c.name;
}

class AddressTyping : public ::testing::TestWithParam<TypedAddressCase>
{
};

TEST_P(AddressTyping, OpensOnTheFirstByte_DotsReplaceEachNextByte)
{
    const TypedAddressCase &c = GetParam();
    test::TestWorkspace workspace;
    workspace.openProject(u"Plant"_s);
    // The address is remembered before the window is built, so the first showing fills the fields
    // from it.
    workspace.changeSettings([&](Settings &s) { s.lastIpAddress = QString::fromLatin1(c.remembered); });
    MessageRecorder &recorder = workspace.recorder();
    UpdateWindow window(workspace.session());
    window.showStep();
    ASSERT_TRUE(window.isVisible());
    window.activateWindow();

    // Each key goes to whatever widget has focus at that moment, so typing starts in the first
    // field without a click. Each field's old text is replaced rather than extended: in the
    // Shorter case, 100 followed by a typed 1 gives 1.
    for (const QChar ch : QString::fromLatin1(c.typed)) {
        QTest::keyClick(window.focusWidget(), ch.toLatin1());
    }
    QStringList shown;
    for (int i = 1; i <= 4; ++i) {
        shown << test::findControl<QLineEdit>(&window, u"E_IP%1"_s.arg(i))->text();
    }
    EXPECT_EQ(shown.join(u'.'), QString::fromLatin1(c.after));
    // Typing must not raise any message.
    EXPECT_TRUE(recorder.entries.empty());
}

// The Longer and Shorter cases check that no digit of the remembered address is left over in any
// field.
INSTANTIATE_TEST_SUITE_P(Cases, AddressTyping,
                         ::testing::Values(TypedAddressCase{"SameLength", "127.0.0.1", "127.0.0.2", "127.0.0.2"},
                                           TypedAddressCase{"Longer", "8.8.8.8", "10.20.30.40", "10.20.30.40"},
                                           TypedAddressCase{"Shorter", "100.100.100.100", "1.2.3.4", "1.2.3.4"},
                                           TypedAddressCase{"LastByteOnly", "127.0.0.1", "127.0.0.99", "127.0.0.99"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
