/*
 * Tests for the communication settings window. Each test gets a fresh test workspace with the
 * project "Plant" open and a window bound to that workspace's session. A test drives the window's
 * controls by object name, with mouse or keyboard where it matters, and checks three things: the
 * widgets' state, the messages caught by the workspace's recorder, and the bytes of the
 * configuration's ParGen file. A test that needs a file writes it before calling show(), because
 * showing is what loads it. Loops that show the window again first close it with reject().
 */
#include "comm_settings/ui/CommSettingsWindow.h"

#include "comm_settings/ui/CollapsiblePanel.h"
#include "comm_settings/CommParams.h"
#include "comm_settings/DataRates.h"
#include "base/Texts.h"
#include "common/Messages.h"
#include "FindControl.h"
#include "TestWorkspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// Fixture shared by every test. Members are built in declaration order, so the workspace exists
// before the recorder reference and the window use it.
class ParGenWindow : public ::testing::Test
{
public:
    // Opens the project before any test body runs, so the workspace's configuration and session
    // are ready when the window is built.
    ParGenWindow() { workspace.openProject(u"Plant"_s); }

    // Reads the path from the current configuration on every call, so it follows any configuration
    // that was set later.
    QString file() const { return workspace.configuration().parGenFile; }

    // Shows the window for the active configuration; false when it stayed closed.
    bool show()
    {
        window.showStep();
        // The window stays hidden when loading fails, as with a malformed file, so visibility
        // tells a test whether loading worked.
        return window.isVisible();
    }

    // Looks the control up under the window by object name on every call; helpers below only fix
    // the widget type.
    template <typename T> T *child(const QString &name)
    {
        return test::findControl<T>(&window, name);
    }

    QComboBox *list(const QString &name) { return child<QComboBox>(name); }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(name); }
    QCheckBox *check(const QString &name) { return child<QCheckBox>(name); }
    QLabel *label(const QString &name) { return child<QLabel>(name); }
    CollapsiblePanel *panel(const QString &name) { return child<CollapsiblePanel>(name); }

    // Clicks with the mouse instead of calling a slot, so the button's enabled state and its
    // signal path are part of the test.
    void clickOK() { QTest::mouseClick(child<QPushButton>(u"Btn_OK"_s), Qt::LeftButton); }

    // Replaces a field's text the way the user does: select all, type.
    void type(const QString &name, const QString &text)
    {
        // Select-all followed by Delete empties the field through its own input handling, and the
        // key clicks then pass through any validator. A field that rejects characters therefore
        // ends up showing only what it admitted.
        QLineEdit *field = edit(name);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    // Declared first because the two members below take references into it.
    test::TestWorkspace workspace;
    MessageRecorder &recorder = workspace.recorder();
    CommSettingsWindow window{workspace.session()};
};

} // namespace

TEST_F(ParGenWindow, NoFile_ShowsDefaults_OKWritesThem)
{
    // No file was written, so the window opens with its built-in defaults.
    ASSERT_TRUE(show());
    EXPECT_EQ(list(u"CB_LoRa_RF_Band"_s)->currentText(), u"AS923"_s);
    // The data-rate list starts at position 6, not at 0, for the default band.
    EXPECT_EQ(list(u"CB_LoRa_DataRate"_s)->currentIndex(), 6);
    EXPECT_EQ(edit(u"E_LoRa_Payload_Size"_s)->text(), u"230"_s);
    EXPECT_EQ(list(u"CB_ModbusMaster_Baudrate"_s)->currentText(), u"115200"_s);
    EXPECT_EQ(edit(u"E_Ethernet_IP1"_s)->text(), u"192"_s);
    // The values read back from the controls must equal a default-constructed parameter set.
    EXPECT_EQ(window.values(), Communication_Parameters{});

    clickOK();
    // The message is streamed only on failure, so an unexpected message is shown in the test
    // output.
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // With no edits, OK writes exactly the bytes that parGenBytes produces for the defaults.
    EXPECT_EQ(test::TestWorkspace::readFile(file()), parGenBytes(Communication_Parameters{}));
}

TEST_F(ParGenWindow, BandChange_ResetsDataRateAndPayload)
{
    ASSERT_TRUE(show());
    // Each band change rebuilds the data-rate list, puts its selection back to the first entry,
    // and sets the payload for that entry. For example, US915 has 11 rates and a payload of 11.
    QComboBox *band = list(u"CB_LoRa_RF_Band"_s);
    QComboBox *rate = list(u"CB_LoRa_DataRate"_s);
    QLineEdit *payload = edit(u"E_LoRa_Payload_Size"_s);

    const struct
    {
        QString band;
        int rateCount;
        QString payload;
    } steps[] = {
        {u"EU868"_s, 8, u"51"_s}, {u"US915"_s, 11, u"11"_s}, {u"AS923"_s, 8, u"59"_s}, {u"AU915"_s, 13, u"51"_s}};
    for (const auto &step : steps) {
        rate->setCurrentIndex(rate->count() - 1); // a rate other than the first, to see it reset
        // The band is chosen by its text, so the test does not depend on the order of the band
        // list.
        band->setCurrentIndex(band->findText(step.band));
        EXPECT_EQ(rate->count(), step.rateCount) << step.band.toStdString();
        EXPECT_EQ(rate->currentIndex(), 0) << step.band.toStdString();
        EXPECT_EQ(payload->text(), step.payload) << step.band.toStdString();
    }

    // A data rate of the user's recomputes the payload: AU915 position 7 is data rate 8.
    rate->setCurrentIndex(7);
    // The prefix check ties position 7 to data rate 8 before the payload of 33 is compared.
    EXPECT_TRUE(rate->currentText().startsWith(u"8  - "_s));
    EXPECT_EQ(payload->text(), u"33"_s);

    // The keyboard works the same way as the mouse.
    band->setFocus();
    QTest::keyClick(band, Qt::Key_Down); // AU915 -> EU868
    EXPECT_EQ(band->currentText(), u"EU868"_s);
    EXPECT_EQ(rate->currentIndex(), 0);
    EXPECT_EQ(payload->text(), u"51"_s);
    // End selects EU868's last rate, position 7 of 8, and the payload follows it to 222.
    QTest::keyClick(rate, Qt::Key_End);
    EXPECT_EQ(payload->text(), u"222"_s);
}

TEST_F(ParGenWindow, SubBandRowOnlyForItsBands_MovesLaterRowsBy28)
{
    ASSERT_TRUE(show());
    QComboBox *band = list(u"CB_LoRa_RF_Band"_s);
    band->setCurrentIndex(band->findText(u"EU868"_s));
    QLabel *subBand = label(u"L_LoRa_FrequencySubBand"_s);
    QLabel *networkType = label(u"L_LoRa_Network_Type"_s);
    QLabel *lnCheck = label(u"L_LoRa_LNCHECK"_s);
    // EU868 has no sub-band, so its label and list are hidden and the network-type row sits one
    // 28-pixel row under the band.
    EXPECT_TRUE(subBand->isHidden());
    EXPECT_TRUE(list(u"CB_LoRa_FrequencySubBand"_s)->isHidden());
    const int bandTop = band->y();
    EXPECT_EQ(networkType->y(), bandTop + 28);
    const int networkTop = networkType->y();
    const int lnCheckTop = lnCheck->y();
    const int height = panel(u"CP_LoRa"_s)->height();

    // For these three bands the sub-band row takes the network-type row's place, which pushes each
    // later row and the panel height down by 28. The list sits 3 pixels above its label.
    for (const QString &withSubBand : {u"AU915"_s, u"US915"_s, u"US915-Hybrid"_s}) {
        band->setCurrentIndex(band->findText(withSubBand));
        EXPECT_FALSE(subBand->isHidden()) << withSubBand.toStdString();
        EXPECT_EQ(subBand->y(), networkTop);
        EXPECT_EQ(list(u"CB_LoRa_FrequencySubBand"_s)->y(), networkTop - 3);
        EXPECT_EQ(networkType->y(), networkTop + 28);
        EXPECT_EQ(lnCheck->y(), lnCheckTop + 28);
        EXPECT_EQ(panel(u"CP_LoRa"_s)->height(), height + 28);
    }
    // Switching to a band without sub-bands must undo the 28-pixel shift completely.
    for (const QString &without : {u"AS923"_s, u"KR920"_s, u"IN865"_s}) {
        band->setCurrentIndex(band->findText(without));
        EXPECT_TRUE(subBand->isHidden()) << without.toStdString();
        EXPECT_EQ(networkType->y(), networkTop);
        EXPECT_EQ(panel(u"CP_LoRa"_s)->height(), height);
    }
}

TEST_F(ParGenWindow, AbpToOtaa_HidesThreeRows_PanelShrinksBy56)
{
    ASSERT_TRUE(show());
    QComboBox *activation = list(u"CB_LoRa_Activation_Method"_s);
    // Position 0 is the activation method whose key rows show at start and whose application-key
    // row is hidden.
    ASSERT_EQ(activation->currentIndex(), 0);
    const QStringList abpOnly = {u"E_LoRa_Device_Address"_s, u"E_LoRa_Network_Session_Key"_s,
                                 u"E_LoRa_Application_Session_Key"_s};
    for (const QString &name : abpOnly) {
        EXPECT_FALSE(edit(name)->isHidden()) << name.toStdString();
    }
    EXPECT_TRUE(edit(u"E_LoRa_Application_Key"_s)->isHidden());
    const int height = panel(u"CP_LoRa"_s)->height();
    const int portTop = label(u"L_LoRa_FPort"_s)->y();
    const int lnCheckTop = label(u"L_LoRa_LNCHECK"_s)->y();

    // Three rows hide and one shows, so the net loss is two rows: 2 × 28 = 56 pixels for every
    // later row and for the panel.
    activation->setCurrentIndex(1);
    for (const QString &name : abpOnly) {
        EXPECT_TRUE(edit(name)->isHidden()) << name.toStdString();
    }
    EXPECT_FALSE(edit(u"E_LoRa_Application_Key"_s)->isHidden());
    // The application-key row takes the first free slot, one row under the activation method.
    EXPECT_EQ(label(u"L_LoRa_Application_Key"_s)->y(), label(u"L_LoRa_Activation_Method"_s)->y() + 28);
    EXPECT_EQ(label(u"L_LoRa_FPort"_s)->y(), portTop - 56);
    EXPECT_EQ(label(u"L_LoRa_LNCHECK"_s)->y(), lnCheckTop - 56);
    EXPECT_EQ(panel(u"CP_LoRa"_s)->height(), height - 56);
    // The panel below follows.
    EXPECT_EQ(panel(u"CP_Modbus_Master"_s)->y(), panel(u"CP_LoRa"_s)->y() + panel(u"CP_LoRa"_s)->height());

    // Going back must restore the exact starting height, with no leftover shift.
    activation->setCurrentIndex(0);
    EXPECT_EQ(panel(u"CP_LoRa"_s)->height(), height);
}

TEST_F(ParGenWindow, CableDhcp_DisablesEthernetFields_KeepsValues)
{
    ASSERT_TRUE(show());
    // A non-default byte proves that disabling and enabling the fields keeps the user's text.
    type(u"E_Ethernet_IP3"_s, u"7"_s);
    const QStringList fields = {u"E_Ethernet_IP1"_s,  u"E_Ethernet_IP2"_s,  u"E_Ethernet_IP3"_s,  u"E_Ethernet_IP4"_s,
                                u"E_Ethernet_SM1"_s,  u"E_Ethernet_SM2"_s,  u"E_Ethernet_SM3"_s,  u"E_Ethernet_SM4"_s,
                                u"E_Ethernet_GAT1"_s, u"E_Ethernet_GAT2"_s, u"E_Ethernet_GAT3"_s, u"E_Ethernet_GAT4"_s};
    QStringList before;
    for (const QString &name : fields) {
        EXPECT_TRUE(edit(name)->isEnabled()) << name.toStdString();
        before << edit(name)->text();
    }
    QCheckBox *dhcp = check(u"CB_EthConn_En_DHCP_Cable"_s);
    // Clicks near the left edge at mid-height, where the check box reacts, instead of in the
    // middle of its long caption.
    QTest::mouseClick(dhcp, Qt::LeftButton, {}, QPoint(6, dhcp->height() / 2));
    ASSERT_TRUE(dhcp->isChecked());
    for (const QString &name : fields) {
        EXPECT_FALSE(edit(name)->isEnabled()) << name.toStdString();
    }
    // The gateway switch is disabled together with the address fields.
    EXPECT_FALSE(check(u"CB_Ethernet_En_GAT"_s)->isEnabled());

    QTest::mouseClick(dhcp, Qt::LeftButton, {}, QPoint(6, dhcp->height() / 2));
    ASSERT_FALSE(dhcp->isChecked());
    QStringList after;
    for (const QString &name : fields) {
        EXPECT_TRUE(edit(name)->isEnabled()) << name.toStdString();
        after << edit(name)->text();
    }
    EXPECT_TRUE(check(u"CB_Ethernet_En_GAT"_s)->isEnabled());
    // Disabling must not clear or reset any field; all twelve texts match the ones read before the
    // click.
    EXPECT_EQ(after, before);
    EXPECT_EQ(edit(u"E_Ethernet_IP3"_s)->text(), u"7"_s);
}

TEST_F(ParGenWindow, WiFiDhcp_CannotBeTurnedOn)
{
    // The file asks for Wi-Fi DHCP, yet the window shows it unchecked and disabled, and a click
    // cannot change that.
    workspace.writeFile(file(), "<Par_Gen><Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi></Par_Gen>");
    ASSERT_TRUE(show());
    QCheckBox *wifi = check(u"CB_EthConn_En_DHCP_WiFi"_s);
    EXPECT_FALSE(wifi->isChecked());
    EXPECT_FALSE(wifi->isEnabled());
    QTest::mouseClick(wifi, Qt::LeftButton, {}, QPoint(6, wifi->height() / 2));
    EXPECT_FALSE(wifi->isChecked());
}

TEST_F(ParGenWindow, FullStopInByteField_MovesToSuccessorOrStays)
{
    ASSERT_TRUE(show());
    // The window is activated so that focus changes are real and focusWidget can be checked.
    window.activateWindow();
    const struct
    {
        QString field;
        QString focusAfter;
    } rows[] = {
        {u"E_Ethernet_IP4"_s, u"E_Ethernet_SM1"_s},
        {u"E_Ethernet_SM4"_s, u"E_Ethernet_GAT1"_s},
        {u"E_EthConn_Pri_DNS_IP4"_s, u"E_EthConn_Sec_DNS_IP1"_s},
        {u"E_EthConn_Sec_DNS_IP4"_s, u"E_EthConn_Sec_DNS_IP4"_s},
        {u"E_Ethernet_GAT4"_s, u"E_Ethernet_GAT4"_s},
    };
    // A full stop is not typed into the field. It moves focus to the next byte field, across
    // address groups, and stays put in the last field of a group with no successor.
    for (const auto &row : rows) {
        QLineEdit *field = edit(row.field);
        field->setFocus();
        const QString before = field->text();
        QTest::keyClick(field, '.');
        EXPECT_EQ(field->text(), before) << row.field.toStdString();
        // Guards the dereference below; with no focus widget the row stops.
        ASSERT_NE(window.focusWidget(), nullptr);
        EXPECT_EQ(window.focusWidget()->objectName(), row.focusAfter) << row.field.toStdString();
    }

    // Anything else is typed in as it is: these fields have no digit filter.
    type(u"E_Ethernet_IP1"_s, u"1a-"_s);
    EXPECT_EQ(edit(u"E_Ethernet_IP1"_s)->text(), u"1a-"_s);

    // A disabled successor does not take the focus.
    QCheckBox *dhcp = check(u"CB_EthConn_En_DHCP_Cable"_s);
    // Ticking cable DHCP disables the Ethernet fields. The successor of the primary DNS's last
    // byte is then also disabled by hand, so only its enabled state decides whether it can take
    // focus.
    dhcp->click();
    QLineEdit *dns = edit(u"E_EthConn_Pri_DNS_IP4"_s);
    dns->setFocus();
    edit(u"E_EthConn_Sec_DNS_IP1"_s)->setEnabled(false);
    QTest::keyClick(dns, '.');
    EXPECT_EQ(window.focusWidget(), dns);
}

TEST_F(ParGenWindow, HexFields_AdmitHexDigitsInUpperCase)
{
    ASSERT_TRUE(show());
    // Each row types into a key field and shows what it admits. Non-hex characters are dropped,
    // letters become upper case, and extra characters past the length limit are cut: 8 for the
    // device address and 32 for the application key.
    const struct
    {
        QString field;
        QString typed;
        QString shown;
    } rows[] = {
        {u"E_LoRa_Network_Session_Key"_s, u"g"_s, u""_s},
        {u"E_LoRa_Network_Session_Key"_s, u"-"_s, u""_s},
        {u"E_LoRa_Network_Session_Key"_s, u"a"_s, u"A"_s},
        {u"E_LoRa_JoinEUI"_s, u"70b3-d5zz7e"_s, u"70B3D57E"_s},
        {u"E_LoRa_Device_Address"_s, u"26011bda99"_s, u"26011BDA"_s}, // 8 characters at most
        {u"E_LoRa_Application_Key"_s, QString(40, u'f'), QString(32, u'F')},
        {u"E_LoRa_LNCHECK"_s, u"3c"_s, u"3C"_s},
    };
    for (const auto &row : rows) {
        type(row.field, row.typed);
        EXPECT_EQ(edit(row.field)->text(), row.shown) << row.field.toStdString() << " <- " << row.typed.toStdString();
    }
}

TEST_F(ParGenWindow, CancelDiscardsEdits)
{
    // A file is written first, so that after Cancel its bytes can be compared with what was there
    // before.
    workspace.writeFile(file(), parGenBytes(Communication_Parameters{}));
    const QByteArray original = test::TestWorkspace::readFile(file());
    ASSERT_TRUE(show());
    // Two edits in different panels make the window treat its contents as changed, so Cancel asks
    // before discarding.
    type(u"E_EthConn_Device_Name"_s, u"edited"_s);
    list(u"CB_LoRa_RF_Band"_s)->setCurrentIndex(2);
    // Queues a yes answer for the discard question.
    recorder.answers = {true};
    QTest::mouseClick(child<QPushButton>(u"Btn_Cancel"_s), Qt::LeftButton);
    EXPECT_EQ(recorder.texts(), QStringList{u"The settings have been changed. Discard the changes?"_s});
    // Cleared so that the check at the end only sees messages from the second showing.
    recorder.clear();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(test::TestWorkspace::readFile(file()), original);

    // Showing again reloads from the file, so neither the discarded name nor the discarded band
    // comes back.
    ASSERT_TRUE(show());
    EXPECT_EQ(edit(u"E_EthConn_Device_Name"_s)->text(), u""_s);
    EXPECT_EQ(list(u"CB_LoRa_RF_Band"_s)->currentText(), u"AS923"_s);
    EXPECT_TRUE(recorder.entries.empty());
}

TEST_F(ParGenWindow, OKWithBadValue_ShowsItsMessage_WritesNothing)
{
    // Each row makes one invalid edit and then clicks OK. The expected result is exactly one error
    // message with the row's text, a window that stays open, and no file written.
    const struct
    {
        const char *name;
        std::function<void(ParGenWindow &)> edit;
        QString message;
    } rows[] = {
        {"empty IP byte", [](ParGenWindow &t) { t.type(u"E_Ethernet_IP1"_s, u""_s); },
         u"Error Ethernet!! IP Address 1 must be between 0 and 255"_s},
        {"LNCHECK 61", [](ParGenWindow &t) { t.type(u"E_LoRa_LNCHECK"_s, u"61"_s); },
         u"Error LoRa!! LNCHECK must be between 5 and 60 minutes"_s},
        {"time-out 100001", [](ParGenWindow &t) { t.type(u"E_ModbusMaster_TimeOut"_s, u"100001"_s); },
         u"Error Modbus Master!! TimeOut must be between 0 and 100000ms"_s},
        {"two stop bits with odd parity",
         [](ParGenWindow &t) {
             t.list(u"CB_ModbusMaster_StopBits"_s)->setCurrentIndex(1);
             t.list(u"CB_ModbusMaster_Parity"_s)->setCurrentIndex(1);
         },
         u"Error Modbus Master!! Two Stop Bits can be selected only with None Parity"_s},
        {"DNS on with 300",
         [](ParGenWindow &t) {
             t.check(u"CB_EthConn_Enable_DNS"_s)->click();
             t.type(u"E_EthConn_Sec_DNS_IP2"_s, u"300"_s);
         },
         u"Error Secondary DNS!! DNS 2 must be between 0 and 255"_s},
        {"gateway on with an empty byte",
         [](ParGenWindow &t) {
             t.check(u"CB_Ethernet_En_GAT"_s)->click();
             t.type(u"E_Ethernet_GAT4"_s, u""_s);
         },
         u"Error Ethernet!! GATEWAY IP 4 must be between 0 and 255"_s},
    };
    for (const auto &row : rows) {
        // Names the row in any failure message, since all rows share the same checks.
        SCOPED_TRACE(row.name);
        recorder.clear();
        // No file exists, so each showing starts from the defaults, whatever the previous row left
        // in the controls.
        ASSERT_TRUE(show());
        row.edit(*this);
        clickOK();
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_EQ(recorder.entries[0].kind, MessageKind::Error);
        EXPECT_EQ(recorder.entries[0].text, row.message);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(QFile::exists(file()));
        // Closes the window so the next row's show() reloads it.
        window.reject();
    }
}

TEST_F(ParGenWindow, OKWithoutBand_RefusesWithBandMessage)
{
    // EU433 is not one of the bands in the list, so nothing is selected. The rate list stays empty
    // and the payload shows 0.
    workspace.writeFile(file(), "<Par_Gen><LoRa_RF_Band>EU433</LoRa_RF_Band></Par_Gen>");
    const QByteArray original = test::TestWorkspace::readFile(file());
    ASSERT_TRUE(show());
    EXPECT_EQ(list(u"CB_LoRa_RF_Band"_s)->currentIndex(), -1);
    EXPECT_EQ(list(u"CB_LoRa_DataRate"_s)->count(), 0);
    EXPECT_EQ(edit(u"E_LoRa_Payload_Size"_s)->text(), u"0"_s);
    clickOK();
    EXPECT_EQ(recorder.texts(), QStringList{u"Error LoRa!! RF Band cannot be empty"_s});
    // The refusal leaves the file exactly as it was written.
    EXPECT_EQ(test::TestWorkspace::readFile(file()), original);
}

TEST_F(ParGenWindow, SavedFileLoadsBackIntoTheSameValues)
{
    ASSERT_TRUE(show());
    type(u"E_EthConn_Device_Name"_s, u"conv-7"_s);
    check(u"CB_EthConn_Enable_DNS"_s)->click();
    type(u"E_EthConn_Pri_DNS_IP1"_s, u"1"_s);
    // AU915's position 9 is data rate 10, which the reload check below expects, and its payload is
    // 222.
    list(u"CB_LoRa_RF_Band"_s)->setCurrentIndex(1); // AU915
    list(u"CB_LoRa_DataRate"_s)->setCurrentIndex(9);
    list(u"CB_LoRa_FrequencySubBand"_s)->setCurrentIndex(4);
    list(u"CB_LoRa_Network_Type"_s)->setCurrentIndex(1);
    check(u"CB_LoRa_Adaptive_DataRate"_s)->click();
    list(u"CB_LoRa_Transmission_Type"_s)->setCurrentIndex(1);
    // Typed in lower case; the field turns it to upper case, as the check on the values below
    // expects.
    type(u"E_LoRa_Device_Address"_s, u"26011bda"_s);
    // Switching activation afterwards hides the device address, but its typed value is still part
    // of the values saved.
    list(u"CB_LoRa_Activation_Method"_s)->setCurrentIndex(1);
    type(u"E_LoRa_Application_Key"_s, u"00112233445566778899aabbccddeeff"_s);
    list(u"CB_LoRa_FPort"_s)->setCurrentIndex(1);
    type(u"E_LoRa_LNCHECK"_s, u"30"_s);
    type(u"E_Ethernet_IP4"_s, u"20"_s);
    check(u"CB_Ethernet_En_GAT"_s)->click();
    list(u"CB_ModbusMaster_Serial"_s)->setCurrentIndex(1);
    list(u"CB_ModbusMaster_Baudrate"_s)->setCurrentIndex(3);
    list(u"CB_ModbusMaster_Parity"_s)->setCurrentIndex(2);
    type(u"E_ModbusMaster_TimeOut"_s, u"2500"_s);
    type(u"E_ModbusMaster_CyclicDelay"_s, u"10000"_s);
    // Captured before OK, so the comparison covers what the window built from the controls,
    // including the computed payload.
    const Communication_Parameters edited = window.values();
    EXPECT_EQ(edited.LoRa_Payload_Size, u"222"_s);
    EXPECT_EQ(edited.LoRa_Device_Address, u"26011BDA"_s);

    clickOK();
    ASSERT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    ASSERT_FALSE(window.isVisible());
    // Loading the written file gives back the same parameters, field by field.
    EXPECT_EQ(loadParGen(file()), edited);

    // Shown again, the window holds what was saved, hidden rows included.
    ASSERT_TRUE(show());
    EXPECT_EQ(window.values(), edited);
    EXPECT_EQ(list(u"CB_LoRa_DataRate"_s)->currentText(), u"10 - LoRa: SF10/500kHz 3900 [bit/s]"_s);
    EXPECT_FALSE(list(u"CB_LoRa_FrequencySubBand"_s)->isHidden());
    // Hidden rows are restored too: AU915's sub-band row shows, and the ABP-only device address
    // stays hidden under OTAA.
    EXPECT_TRUE(edit(u"E_LoRa_Device_Address"_s)->isHidden());
}

TEST_F(ParGenWindow, LoadShowsFileValues)
{
    // The file holds values that the window must fix or map. A baud-rate index past the list falls
    // back to the last entry, which is saved as 7. A stored payload of 5 is replaced by the one
    // computed for EU868 rate 3, which is 115. A lower-case key is shown in upper case.
    workspace.writeFile(file(), "<Par_Gen>\n"
                                "  <ModbusM_BAUDRATE>9</ModbusM_BAUDRATE>\n"
                                "  <ModbusM_PARITY>1</ModbusM_PARITY>\n"
                                "  <LoRa_RF_Band>EU868</LoRa_RF_Band>\n"
                                "  <LoRa_DataRate>3 -\tLoRa: SF9/125kHz 1760 [bit/s]</LoRa_DataRate>\n"
                                "  <LoRa_Payload_Size>5</LoRa_Payload_Size>\n"
                                "  <LoRa_Network_Session_Key>abcdef</LoRa_Network_Session_Key>\n"
                                "  <Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable>\n"
                                "</Par_Gen>\n");
    ASSERT_TRUE(show());
    EXPECT_EQ(list(u"CB_ModbusMaster_Baudrate"_s)->currentText(), u"115200"_s); // 9 is past the list
    EXPECT_EQ(list(u"CB_ModbusMaster_Parity"_s)->currentText(), u"ODD"_s);
    EXPECT_EQ(list(u"CB_LoRa_DataRate"_s)->currentIndex(), 3);
    EXPECT_EQ(edit(u"E_LoRa_Payload_Size"_s)->text(), u"115"_s);
    EXPECT_EQ(edit(u"E_LoRa_Network_Session_Key"_s)->text(), u"ABCDEF"_s);
    EXPECT_TRUE(check(u"CB_EthConn_En_DHCP_Cable"_s)->isChecked());
    // Cable DHCP read from the file disables the address fields but leaves their default text in
    // place.
    EXPECT_FALSE(edit(u"E_Ethernet_IP1"_s)->isEnabled());
    EXPECT_EQ(edit(u"E_Ethernet_IP1"_s)->text(), u"192"_s);

    clickOK();
    const QByteArray saved = test::TestWorkspace::readFile(file());
    // Saving writes back the mapped values: the baud-rate index 7, the recomputed payload, and the
    // first address byte of the disabled row.
    EXPECT_TRUE(saved.contains("<ModbusM_BAUDRATE>7</ModbusM_BAUDRATE>"));
    EXPECT_TRUE(saved.contains("<LoRa_Payload_Size>115</LoRa_Payload_Size>"));
    EXPECT_TRUE(saved.contains("<Ethernet_IP1>192</Ethernet_IP1>"));
}

TEST_F(ParGenWindow, MalformedFile_ReportsOnce_WindowStaysClosed)
{
    // The closing tag is missing, so parsing fails on the first line of the file.
    const QByteArray broken = "<Par_Gen><Ethernet_IP1>10</Par_Gen>";
    workspace.writeFile(file(), broken);
    // Exactly one message is expected; it names the file in native form and the line, and the file
    // is left untouched.
    EXPECT_FALSE(show());
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_TRUE(recorder.last().contains(QDir::toNativeSeparators(file()))) << recorder.last().toStdString();
    EXPECT_TRUE(recorder.last().contains(u"line 1"_s)) << recorder.last().toStdString();
    EXPECT_EQ(test::TestWorkspace::readFile(file()), broken);
}

TEST_F(ParGenWindow, FailedWrite_IsReported_WindowStaysOpen)
{
    ASSERT_TRUE(show());
    // Points the session at a file in a directory that does not exist. The window picks up the new
    // path on OK, so the write fails there.
    Configuration elsewhere = workspace.configuration();
    elsewhere.parGenFile = QDir(workspace.dir()).filePath(u"missing/ParGen.xml"_s);
    workspace.session().setConfiguration(elsewhere);
    clickOK();
    ASSERT_EQ(recorder.entries.size(), 1u);
    // A write failure is reported as a general error, not as a validation error, and the window
    // stays open.
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::GeneralError);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(QFile::exists(workspace.configuration().parGenFile));
}

TEST_F(ParGenWindow, WidthStaysAt460_HeightFollowsTheUser)
{
    ASSERT_TRUE(show());
    // The window opens at 460 by 700. A resize changes only the height; the width stays at 460.
    EXPECT_EQ(window.width(), 460);
    EXPECT_EQ(window.height(), 700);
    window.resize(620, 500);
    EXPECT_EQ(window.width(), 460);
    EXPECT_EQ(window.height(), 500);
    // The buttons stay at the bottom.
    EXPECT_EQ(child<QPushButton>(u"Btn_OK"_s)->mapTo(&window, QPoint(0, 0)).y() + 40 > 460, true);
    // QRect::bottom is top plus height minus 1, so the scroll area ends 40 pixels above the
    // window's bottom edge: 500 − 40 − 1 = 459.
    EXPECT_EQ(child<QScrollArea>(u"P_Panels"_s)->geometry().bottom(), 500 - 40 - 1);
}

TEST_F(ParGenWindow, WheelOverPanels_ScrollsThemNotTheList)
{
    ASSERT_TRUE(show());
    // Shrinks the window so the panels are taller than the view. Processing events lets the layout
    // update the scroll bar's range.
    window.resize(460, 400);
    QApplication::processEvents();
    QScrollBar *bar = child<QScrollArea>(u"P_Panels"_s)->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);
    QComboBox *serial = list(u"CB_ModbusMaster_Serial"_s);
    const int index = serial->currentIndex();

    // Sends a vertical wheel event at point (5, 5) of the target, with the global position worked
    // out from it.
    const auto wheel = [](QWidget *target, int delta) {
        const QPointF at(5, 5);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    // A negative delta scrolls the panels down even over a combo box, and the combo's selection
    // must not change.
    wheel(serial, -120); // towards the user: down
    // One notch scrolls by the system's lines per notch times the bar's single step, up to the
    // maximum. For example, 3 lines and a step of 20 give 60.
    const int expected = std::min(bar->maximum(), QApplication::wheelScrollLines() * bar->singleStep());
    EXPECT_EQ(bar->value(), expected);
    EXPECT_EQ(serial->currentIndex(), index);
    // A wheel over a label in another panel scrolls back up by the same amount, to 0.
    wheel(label(u"L_LoRa_RF_Band"_s), 120); // away from the user: up
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ParGenWindow, PanelsNumberedAndCollapsible)
{
    ASSERT_TRUE(show());
    const std::pair<QString, QString> captions[] = {{u"CP_Ethernet_Connection"_s, u"1. Ethernet Connection"_s},
                                                    {u"CP_LoRa"_s, u"2. LoRaWAN"_s},
                                                    {u"CP_Modbus_Master"_s, u"3. Modbus Master"_s},
                                                    {u"CP_Ethernet"_s, u"4. Ethernet"_s}};
    // Panels are numbered in this order and stacked with no gaps: each one starts where the one
    // above it ends.
    int top = 0;
    for (const auto &[name, caption] : captions) {
        EXPECT_EQ(panel(name)->caption(), caption);
        EXPECT_EQ(panel(name)->y(), top) << name.toStdString();
        top += panel(name)->height();
    }
    CollapsiblePanel *lora = panel(u"CP_LoRa"_s);
    const int expanded = lora->height();
    QTest::mouseClick(lora->header(), Qt::LeftButton);
    EXPECT_FALSE(lora->isExpanded());
    // A collapsed panel keeps only its header, and its controls are no longer visible.
    EXPECT_EQ(lora->height(), CollapsiblePanel::HeaderHeight);
    EXPECT_FALSE(list(u"CB_LoRa_RF_Band"_s)->isVisible());

    // The collapsed state survives another showing.
    window.reject();
    ASSERT_TRUE(show());
    EXPECT_FALSE(lora->isExpanded());
    QTest::mouseClick(lora->header(), Qt::LeftButton);
    EXPECT_EQ(lora->height(), expanded);
}

TEST_F(ParGenWindow, LanguageChange_RelabelsButKeepsPanelCaptions)
{
    ASSERT_TRUE(show());
    // Replaces texts in the session and then announces the change. Labels, tooltips and buttons
    // follow it, while the numbered panel caption stays as it was.
    workspace.session().texts.set(407, u"Banda RF"_s);
    workspace.session().texts.set(408, u"Seleziona la banda"_s);
    workspace.session().texts.set(402, u"Conferma"_s);
    workspace.session().texts.set(406, u"LoRaWAN (it)"_s);
    announceLanguageChange();
    EXPECT_EQ(label(u"L_LoRa_RF_Band"_s)->text(), u"Banda RF"_s);
    EXPECT_EQ(list(u"CB_LoRa_RF_Band"_s)->toolTip(), u"Seleziona la banda"_s);
    EXPECT_EQ(child<QPushButton>(u"Btn_OK"_s)->text(), u"Conferma"_s);
    EXPECT_EQ(panel(u"CP_LoRa"_s)->caption(), u"2. LoRaWAN"_s);
}

TEST_F(ParGenWindow, TextsOfTheWindow)
{
    const struct
    {
        QString control;
        QString text;
        QString hint;
    } rows[] = {
        {u"CB_EthConn_En_DHCP_Cable"_s, u"Obtain an IP Address Automatically (DHCP for Cable Connection)"_s,
         u"Obtain an IP Address Automatically from server DHCP for the connection via Cable"_s},
        {u"L_LoRa_LNCHECK"_s, u"LNCHECK every xx min"_s, {}},
        {u"E_LoRa_LNCHECK"_s, {}, u"Insert the LNCHECK expressed in minutes (from 5 to 60 minutes)"_s},
        {u"E_EthConn_Sec_DNS_IP4"_s, {}, u"Insert Fourth byte of Secondary DNS"_s},
        {u"E_Ethernet_GAT1"_s, {}, u"Insert First byte of Default Gateway"_s},
        {u"CB_Ethernet_En_GAT"_s, u"Gateway"_s, u"Enable/disable the Default Gateway"_s},
        {u"CB_ModbusMaster_StopBits"_s,
         {},
         u"Select Stop Bits to use in serial, the two stop bits can used only with None Parity"_s},
        {u"Btn_Cancel"_s, u"Cancel"_s, u"Exit and Discard the current configuration"_s},
    };
    for (const auto &row : rows) {
        QWidget *control = child<QWidget>(row.control);
        ASSERT_NE(control, nullptr);
        // An empty text or hint in a row means that side is not checked. Reading the "text"
        // property works for labels, check boxes and buttons alike.
        if (!row.text.isEmpty()) {
            const QVariant text = control->property("text");
            EXPECT_EQ(text.toString(), row.text) << row.control.toStdString();
        }
        if (!row.hint.isEmpty()) {
            EXPECT_EQ(control->toolTip(), row.hint) << row.control.toStdString();
        }
    }
    EXPECT_EQ(window.windowTitle(), u"Set Communication"_s);
    // The code and description labels are reached as members of the window, not by name lookup.
    EXPECT_EQ(window.L_SW_Code->text(), u"SW52Q07"_s);
    EXPECT_EQ(window.L_SW_Desc->text(), u"Set Communication Setting"_s);
    EXPECT_EQ(list(u"CB_ModbusMaster_StopBits"_s)->itemText(1), u"2 Stop Bits"_s);
    EXPECT_EQ(list(u"CB_LoRa_Activation_Method"_s)->itemText(1), u"Over-the-Air Activation [OTAA]"_s);
    EXPECT_EQ(list(u"CB_LoRa_FrequencySubBand"_s)->count(), 8);
    // The device name field takes at most 31 characters.
    EXPECT_EQ(edit(u"E_EthConn_Device_Name"_s)->maxLength(), 31);
}

TEST_F(ParGenWindow, ReturnInAField_DoesNotConfirm)
{
    ASSERT_TRUE(show());
    type(u"E_ModbusMaster_TimeOut"_s, u"2000"_s);
    // Return in a field must not act as a click on OK: the window stays open and no file is
    // written.
    QTest::keyClick(edit(u"E_ModbusMaster_TimeOut"_s), Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(ParGenWindow, FailedCheck_OpensThePanelAndFocusesTheField)
{
    // Each row makes one invalid edit, collapses the panel that holds the failing field, and moves
    // focus to OK. The failed check must then expand the panel, focus the field, bring it wholly
    // into view and select its text.
    const struct
    {
        const char *name;
        std::function<void(ParGenWindow &)> edit;
        QString panel;
        QString field;
    } rows[] = {
        {"empty IP byte", [](ParGenWindow &t) { t.type(u"E_Ethernet_IP3"_s, u""_s); }, u"CP_Ethernet"_s,
         u"E_Ethernet_IP3"_s},
        {"LNCHECK 61", [](ParGenWindow &t) { t.type(u"E_LoRa_LNCHECK"_s, u"61"_s); }, u"CP_LoRa"_s,
         u"E_LoRa_LNCHECK"_s},
        {"time-out 100001", [](ParGenWindow &t) { t.type(u"E_ModbusMaster_TimeOut"_s, u"100001"_s); },
         u"CP_Modbus_Master"_s, u"E_ModbusMaster_TimeOut"_s},
        {"two stop bits with odd parity",
         [](ParGenWindow &t) {
             t.list(u"CB_ModbusMaster_StopBits"_s)->setCurrentIndex(1);
             t.list(u"CB_ModbusMaster_Parity"_s)->setCurrentIndex(1);
         },
         u"CP_Modbus_Master"_s, u"CB_ModbusMaster_StopBits"_s},
        {"DNS on with 300",
         [](ParGenWindow &t) {
             t.check(u"CB_EthConn_Enable_DNS"_s)->click();
             t.type(u"E_EthConn_Sec_DNS_IP2"_s, u"300"_s);
         },
         u"CP_Ethernet_Connection"_s, u"E_EthConn_Sec_DNS_IP2"_s},
        {"no network type", [](ParGenWindow &t) { t.list(u"CB_LoRa_Network_Type"_s)->setCurrentIndex(-1); },
         u"CP_LoRa"_s, u"CB_LoRa_Network_Type"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        recorder.clear();
        ASSERT_TRUE(show());
        window.activateWindow();
        // Waits for activation so that focusWidget reflects what the window set after the failed
        // check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        row.edit(*this);
        // The panel of the field is closed and the area scrolled away from it, as a user may leave them.
        CollapsiblePanel *owner = panel(row.panel);
        QTest::mouseClick(owner->header(), Qt::LeftButton);
        ASSERT_FALSE(owner->isExpanded());
        child<QPushButton>(u"Btn_OK"_s)->setFocus();
        clickOK();
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_TRUE(owner->isExpanded());
        QWidget *field = child<QWidget>(row.field);
        EXPECT_EQ(window.focusWidget(), field);
        EXPECT_TRUE(field->isVisible());
        // Inside the visible part of the scrolled area.
        auto *area = child<QScrollArea>(u"P_Panels"_s);
        const QRect shown = area->viewport()->rect();
        // Maps the field's top-left into viewport coordinates, so a field scrolled partly out of
        // view fails the containment check.
        const QRect place(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
        EXPECT_TRUE(shown.contains(place)) << row.name;
        // Only line edits are expected to have their whole text selected; combo boxes are checked
        // for focus alone.
        if (auto *edit = qobject_cast<QLineEdit *>(field)) {
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
        window.reject();
    }
}

TEST_F(ParGenWindow, LongTranslations_EndInAnEllipsis_WholeInTheTooltip)
{
    ASSERT_TRUE(show());
    QLabel *band = label(u"L_LoRa_RF_Band"_s);
    QLabel *description = label(u"L_SW_Desc"_s);
    // Recorded so the test can show that a long caption is cut to fit instead of widening the
    // label.
    const int bandWidth = band->width();
    const QString longCaption = u"Banda di radiofrequenza del dispositivo LoRaWAN"_s;
    const QString longDescription =
        u"Impostare i parametri di comunicazione del convertitore: Ethernet, LoRaWAN, Modbus"_s;
    const QString longCheck =
        u"Ottenere automaticamente un indirizzo IP dal server DHCP per il collegamento via cavo"_s;
    workspace.session().texts.set(407, longCaption);
    workspace.session().texts.set(401, longDescription);
    workspace.session().texts.set(2909, longCheck);
    announceLanguageChange();
    QCheckBox *dhcp = check(u"CB_EthConn_En_DHCP_Cable"_s);
    // A text that does not fit ends in an ellipsis (U+2026). The shortened text must fit in the
    // contents area that the style gives the check box.
    EXPECT_TRUE(dhcp->text().endsWith(QChar(0x2026))) << dhcp->text().toStdString();
    QStyleOptionButton box;
    box.initFrom(dhcp);
    box.text = dhcp->text();
    const QRect caption = dhcp->style()->subElementRect(QStyle::SE_CheckBoxContents, &box, dhcp);
    EXPECT_LE(dhcp->fontMetrics().horizontalAdvance(dhcp->text()), caption.width());
    // The check box tooltip holds the whole caption, a line break, and the control's own hint
    // text.
    EXPECT_EQ(dhcp->toolTip(), longCheck + u'\n' + workspace.texts().text(2910));

    EXPECT_TRUE(band->text().endsWith(QChar(0x2026))) << band->text().toStdString();
    // Dropping the ellipsis leaves a prefix of the full caption, so the text is cut only at its
    // end.
    EXPECT_TRUE(longCaption.startsWith(band->text().chopped(1)));
    EXPECT_EQ(band->toolTip(), longCaption);
    EXPECT_EQ(band->width(), bandWidth);
    EXPECT_TRUE(description->text().endsWith(QChar(0x2026))) << description->text().toStdString();
    EXPECT_EQ(description->toolTip(), longDescription);
    // The description stays inside the window's width after being shortened.
    EXPECT_LE(description->geometry().right(), window.width() - description->x());

    // Shown again, and back to short texts: whole, without a tooltip.
    window.reject();
    ASSERT_TRUE(show());
    // The long texts are still in effect after showing again, so the tooltip still holds the whole
    // description.
    EXPECT_EQ(description->toolTip(), longDescription);
    workspace.session().texts.set(407, u"RF Band"_s);
    workspace.session().texts.set(401, u"Set Communication Setting"_s);
    workspace.session().texts.set(2909, u"DHCP"_s);
    announceLanguageChange();
    EXPECT_EQ(dhcp->text(), u"DHCP"_s);
    // With a short caption there is no copy in the tooltip; only the hint is left.
    EXPECT_EQ(dhcp->toolTip(), workspace.texts().text(2910));
    EXPECT_EQ(band->text(), u"RF Band"_s);
    // Labels with short texts get an empty tooltip again, so no tooltip is left over from the long
    // text.
    EXPECT_TRUE(band->toolTip().isEmpty());
    EXPECT_EQ(description->text(), u"Set Communication Setting"_s);
    EXPECT_TRUE(description->toolTip().isEmpty());
}
