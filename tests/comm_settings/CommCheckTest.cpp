/*
 * Runs Controllo_Dati over a table of cases. Each case starts from a default-constructed
 * Communication_Parameters, applies one edit, and names the expected outcome: either the first
 * failure, as a text number plus an optional appended string, or passes for none. The rows are
 * grouped by check: DNS, lists, payload, LNCHECK, address and mask, gateway, serial line, and
 * fields never checked. Several rows break two fields at once to pin which check runs first. The
 * second test turns failures into the messages a user reads, through commFailureMessage and a
 * Texts catalogue.
 */
#include "base/Texts.h"
#include "comm_settings/CommCheck.h"

#include "comm_settings/DataRates.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

using Edit = std::function<void(Communication_Parameters &)>;

// One table row. name is streamed with every failed expectation so the case can be found, edit
// changes the defaults, and expected is nullopt when Controllo_Dati must return nothing.
struct CheckCase
{
    const char *name;
    Edit edit;
    std::optional<CommFailure> expected;
};

// Builds an expected failure. appended defaults to empty, which fits the checks that add nothing
// to the message; payload cases append the maximum, such as 230.
CommFailure fail(int text, const QString &appended = {})
{
    return CommFailure{text, appended};
}

// Switches to EU868, takes the data rate at the given index of that band's table, and recomputes
// the payload from it, so position 3 leaves LoRa_Payload_Size at 115.
void eu868(Communication_Parameters &v, int position)
{
    v.LoRa_RF_Band = u"EU868"_s;
    v.LoRa_DataRate = LoRa_DataRate_Table::entries(v.LoRa_RF_Band)[position].text;
    Set_Max_Payload_Size(v);
}

// Named nullopt so that table rows read as an outcome word.
const std::nullopt_t passes = std::nullopt;

// The defaults pass, so any failure comes from the case's own edit; where two fields are broken,
// the expected text number shows which check runs first.
const CheckCase kCases[] = {
    {"defaults pass", [](Communication_Parameters &) {}, passes},
    // DNS bytes only while DNS is on.
    {"DNS off, 300 in a DNS byte", [](auto &v) { v.Eth_Conn_Primary_DNS1 = u"300"_s; }, passes},
    {"DNS on, primary 1 is 300",
     [](auto &v) {
         // DNS bytes are checked only once Eth_Conn_Enable_DNS is set; the row above shows the
         // same 300 passing with DNS off. Primary byte 1 reports 2925 and byte 4 reports 2928.
         v.Eth_Conn_Enable_DNS = true;
         v.Eth_Conn_Primary_DNS1 = u"300"_s;
     },
     fail(2925)},
    {"DNS on, primary 4 is 256",
     [](auto &v) {
         v.Eth_Conn_Enable_DNS = true;
         v.Eth_Conn_Primary_DNS4 = u"256"_s;
     },
     fail(2928)},
    {"DNS on, secondary 1 is -1",
     [](auto &v) {
         // Secondary byte 1 reports 2929 and byte 4 reports 2932, so the secondary bytes follow
         // the primary ones.
         v.Eth_Conn_Enable_DNS = true;
         v.Eth_Conn_Secondary_DNS1 = u"-1"_s;
     },
     fail(2929)},
    {"DNS on, secondary 4 empty",
     [](auto &v) {
         v.Eth_Conn_Enable_DNS = true;
         // An empty DNS byte fails just like an out-of-range one.
         v.Eth_Conn_Secondary_DNS4 = u""_s;
     },
     fail(2932)},
    {"DNS on, bounds 0 and 255 pass",
     [](auto &v) {
         // 0 and 255 are both accepted, so the byte range is inclusive at both ends.
         v.Eth_Conn_Enable_DNS = true;
         v.Eth_Conn_Primary_DNS1 = u"0"_s;
         v.Eth_Conn_Secondary_DNS3 = u"255"_s;
     },
     passes},
    {"DNS first, before an empty band",
     [](auto &v) {
         // A bad secondary byte 2 (2930) and an empty band (493) are set together; getting 2930
         // shows that the DNS bytes are checked before the lists.
         v.Eth_Conn_Enable_DNS = true;
         v.Eth_Conn_Secondary_DNS2 = u"x"_s;
         v.LoRa_RF_Band.clear();
     },
     fail(2930)},
    // Lists.
    {"no band (and so no data rate, payload 0)",
     [](auto &v) {
         // Clearing the band leaves no data rate, and the recomputed payload is 0, yet the band
         // check (493) is the one reported, so it runs before the data-rate and payload checks.
         v.LoRa_RF_Band.clear();
         v.LoRa_DataRate.clear();
         Set_Max_Payload_Size(v);
     },
     fail(493)},
    {"blank band", [](auto &v) { v.LoRa_RF_Band = u"  "_s; }, fail(493)},
    {"no network type", [](auto &v) { v.LoRa_Network_Type.clear(); }, fail(494)},
    {"no data rate",
     [](auto &v) {
         // Only the rate is cleared and the payload is recomputed for it; 495 is still what is
         // reported, so the data-rate check comes before the payload check.
         v.LoRa_DataRate.clear();
         Set_Max_Payload_Size(v);
     },
     fail(495)},
    {"no transmission type", [](auto &v) { v.LoRa_Transmission_Type.clear(); }, fail(496)},
    {"no activation method", [](auto &v) { v.LoRa_Activation_Method.clear(); }, fail(499)},
    {"empty port field and sub-band are not checked",
     [](auto &v) {
         // Unlike the other lists, an empty port field or sub-band does not make Controllo_Dati
         // fail.
         v.LoRa_FPort.clear();
         v.LoRa_Frequency_SubBand.clear();
     },
     passes},
    // Payload size against the band's maximum.
    {"payload 0", [](auto &v) { v.LoRa_Payload_Size = u"0"_s; }, fail(497, u"230"_s)},
    {"payload above the maximum", [](auto &v) { v.LoRa_Payload_Size = u"231"_s; }, fail(497, u"230"_s)},
    {"payload 1", [](auto &v) { v.LoRa_Payload_Size = u"1"_s; }, passes},
    {"payload recomputed for EU868 rate 3", [](auto &v) { eu868(v, 3); }, passes},
    {"EU868 rate 3 with the AS923 maximum",
     [](auto &v) {
         // eu868 sets the payload to 115, and overriding it with the AS923 maximum of 230 fails.
         // The appended text is 115, so the limit follows the selected band and rate.
         eu868(v, 3);
         v.LoRa_Payload_Size = u"230"_s;
     },
     fail(497, u"115"_s)},
    // LNCHECK minutes.
    {"LNCHECK 4", [](auto &v) { v.LoRa_LNCHECK = u"4"_s; }, fail(2935)},
    {"LNCHECK 5", [](auto &v) { v.LoRa_LNCHECK = u"5"_s; }, passes},
    {"LNCHECK 60", [](auto &v) { v.LoRa_LNCHECK = u"60"_s; }, passes},
    {"LNCHECK 61", [](auto &v) { v.LoRa_LNCHECK = u"61"_s; }, fail(2935)},
    {"LNCHECK 3C", [](auto &v) { v.LoRa_LNCHECK = u"3C"_s; }, fail(2935)},
    {"LNCHECK empty", [](auto &v) { v.LoRa_LNCHECK.clear(); }, fail(2935)},
    // Address and mask, always.
    {"IP 1 empty", [](auto &v) { v.Ethernet_IP1.clear(); }, fail(465)},
    {"IP 4 is 256", [](auto &v) { v.Ethernet_IP4 = u"256"_s; }, fail(468)},
    {"IP byte with blanks around", [](auto &v) { v.Ethernet_IP2 = u" 255 "_s; }, passes},
    {"mask 1 not a number", [](auto &v) { v.Ethernet_SM1 = u"ff"_s; }, fail(469)},
    {"mask 4 is -1", [](auto &v) { v.Ethernet_SM4 = u"-1"_s; }, fail(472)},
    {"IP checked also with DHCP",
     [](auto &v) {
         // Address bytes are checked even with cable DHCP on. Byte 3 reports 467, between IP 1
         // (465) and IP 4 (468).
         v.Eth_Conn_DHCP_Cable = true;
         v.Ethernet_IP3 = u"1000"_s;
     },
     fail(467)},
    // Gateway only while in use.
    {"gateway off, 999", [](auto &v) { v.Ethernet_GAT1 = u"999"_s; }, passes},
    {"gateway on, 999 in byte 1",
     [](auto &v) {
         // Gateway bytes are checked only once Ethernet_EN_GAT is set; with it off, 999 passes.
         v.Ethernet_EN_GAT = true;
         v.Ethernet_GAT1 = u"999"_s;
     },
     fail(473)},
    {"gateway on, byte 4 empty",
     [](auto &v) {
         v.Ethernet_EN_GAT = true;
         v.Ethernet_GAT4.clear();
     },
     fail(476)},
    // Serial line.
    {"two stop bits with no parity", [](auto &v) { v.ModbusM_STOPBITS = 1; }, passes},
    {"two stop bits with odd parity",
     [](auto &v) {
         // Stop-bit index 1 fails with 671 when combined with parity index 1 or 2; either value
         // alone passes.
         v.ModbusM_STOPBITS = 1;
         v.ModbusM_PARITY = 1;
     },
     fail(671)},
    {"two stop bits with even parity",
     [](auto &v) {
         v.ModbusM_STOPBITS = 1;
         v.ModbusM_PARITY = 2;
     },
     fail(671)},
    {"one stop bit with even parity", [](auto &v) { v.ModbusM_PARITY = 2; }, passes},
    {"time-out 0", [](auto &v) { v.ModbusM_TIMEOUT = u"0"_s; }, passes},
    {"time-out 100000", [](auto &v) { v.ModbusM_TIMEOUT = u"100000"_s; }, passes},
    {"time-out 100001", [](auto &v) { v.ModbusM_TIMEOUT = u"100001"_s; }, fail(672)},
    {"time-out -1", [](auto &v) { v.ModbusM_TIMEOUT = u"-1"_s; }, fail(672)},
    {"time-out beyond int", [](auto &v) { v.ModbusM_TIMEOUT = u"4294967296"_s; }, fail(672)},
    {"cyclic delay 10000", [](auto &v) { v.ModbusM_CYCLIC = u"10000"_s; }, passes},
    {"cyclic delay 10001", [](auto &v) { v.ModbusM_CYCLIC = u"10001"_s; }, fail(673)},
    {"cyclic delay empty", [](auto &v) { v.ModbusM_CYCLIC.clear(); }, fail(673)},
    {"address before serial line",
     [](auto &v) {
         // Both a mask byte and the time-out are bad; 470 wins, so address and mask are checked
         // before the serial line.
         v.Ethernet_SM2 = u"x"_s;
         v.ModbusM_TIMEOUT = u"x"_s;
     },
     fail(470)},
    // Never checked.
    {"names, keys and flags are free",
     [](auto &v) {
         // None of these fields changes the result: a 40-character name, non-hex address and key,
         // Wi-Fi DHCP, adaptive rate and negative serial and baud indexes all pass.
         v.Eth_Conn_Device_Name = QString(40, u'x');
         v.LoRa_Device_Address = u"ZZ"_s;
         v.LoRa_Application_Key = u"?"_s;
         v.Eth_Conn_DHCP_WiFi = true;
         v.LoRa_Adaptive_DataRate = true;
         v.ModbusM_SERIAL = -1;
         v.ModbusM_BAUDRATE = -1;
     },
     passes},
};

} // namespace

// Each case gets a fresh default object. EXPECT rather than ASSERT lets every case run and report
// its own name.
TEST(CommCheck, FirstFailingCheck)
{
    for (const CheckCase &c : kCases) {
        Communication_Parameters values;
        c.edit(values);
        const std::optional<CommFailure> result = Controllo_Dati(values);
        EXPECT_EQ(result.has_value(), c.expected.has_value()) << c.name;
        // Text number and appended string are compared only when both sides failed; a mismatch in
        // whether a failure occurred is already reported on the line above.
        if (result && c.expected) {
            EXPECT_EQ(result->textNumber, c.expected->textNumber) << c.name;
            EXPECT_EQ(result->appended, c.expected->appended) << c.name;
        }
    }
}

TEST(CommCheck, MessagesAsTheUserReadsThem)
{
    // A default-constructed Texts supplies the message texts; the appended value fills the range
    // in the payload message, here 230.
    Texts texts;
    EXPECT_EQ(commFailureMessage(fail(497, u"230"_s), texts), u"Error LoRa!! Payload Size must be between 1 and 230"_s);
    EXPECT_EQ(commFailureMessage(fail(2935), texts), u"Error LoRa!! LNCHECK must be between 5 and 60 minutes"_s);
    EXPECT_EQ(commFailureMessage(fail(465), texts), u"Error Ethernet!! IP Address 1 must be between 0 and 255"_s);
    EXPECT_EQ(commFailureMessage(fail(672), texts), u"Error Modbus Master!! TimeOut must be between 0 and 100000ms"_s);
    // A translation that left out the placeholder is shown as it stands.
    texts.set(497, u"Payload troppo grande"_s);
    // After set replaces text 497 with a text that has no placeholder, the appended 230 is dropped
    // and the text is returned as it stands.
    EXPECT_EQ(commFailureMessage(fail(497, u"230"_s), texts), u"Payload troppo grande"_s);
}
