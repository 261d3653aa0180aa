// Addresses typed with their dots into the byte fields of the settings window, as a user types them
// over the old address.
#include "comm_settings/ui/CommSettingsWindow.h"

#include "FindControl.h"
#include "TestWorkspace.h"
#include "common/Messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

struct AddressCase
{
    const char *name;
    const char *prefix; // the four fields are prefix1 ... prefix4
    bool dhcp;          // the cable DHCP box ticked first (it enables the DNS fields)
    const char *before; // the old address, one field per part
    const char *typed;  // typed after selecting the first field's text
    const char *after;  // the four fields joined with dots
};

void PrintTo(const AddressCase &c, std::ostream *out)
{
    *out << c.name;
}

class ByteFieldTyping : public ::testing::TestWithParam<AddressCase>
{
public:
    ByteFieldTyping() { workspace.openProject(u"Plant"_s); }

    QLineEdit *field(int i) const
    {
        return test::findControl<QLineEdit>(&window, QString::fromLatin1(GetParam().prefix) + QString::number(i));
    }

    test::TestWorkspace workspace;
    MessageRecorder &recorder = workspace.recorder();
    CommSettingsWindow window{workspace.session()};
};

TEST_P(ByteFieldTyping, DotMovesOnAndTheNextByteIsReplaced)
{
    const AddressCase &c = GetParam();
    window.showStep();
    ASSERT_TRUE(window.isVisible());
    window.activateWindow();
    if (c.dhcp) {
        test::findControl<QCheckBox>(&window, u"CB_EthConn_En_DHCP_Cable"_s)->click();
    }
    const QStringList before = QString::fromLatin1(c.before).split(u'.');
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(field(i)->isEnabled());
        field(i)->setText(before.at(i - 1));
    }

    field(1)->setFocus();
    field(1)->selectAll();
    for (const QChar ch : QString::fromLatin1(c.typed)) {
        QTest::keyClick(window.focusWidget(), ch.toLatin1());
    }

    const QStringList shown = {field(1)->text(), field(2)->text(), field(3)->text(), field(4)->text()};
    EXPECT_EQ(shown.join(u'.'), QString::fromLatin1(c.after));
    EXPECT_EQ(window.focusWidget(), field(4));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteFieldTyping,
    ::testing::Values(AddressCase{"Address", "E_Ethernet_IP", false, "8.8.8.8", "10.20.30.40", "10.20.30.40"},
                      AddressCase{"ShorterOverLonger", "E_Ethernet_IP", false, "127.0.0.1", "127.0.0.2", "127.0.0.2"},
                      AddressCase{"Mask", "E_Ethernet_SM", false, "255.255.255.0", "255.255.0.0", "255.255.0.0"},
                      AddressCase{"Gateway", "E_Ethernet_GAT", false, "1.1.1.1", "10.0.0.254", "10.0.0.254"},
                      AddressCase{"PrimaryDns", "E_EthConn_Pri_DNS_IP", true, "8.8.8.8", "9.9.9.9", "9.9.9.9"},
                      AddressCase{"SecondaryDns", "E_EthConn_Sec_DNS_IP", true, "8.8.4.4", "1.0.0.1", "1.0.0.1"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
