/*
 * Checks the communication parameters before they are saved and reports the first value that
 * blocks saving. The report holds a text number, an optional value to fill in and the object name
 * of the control to focus. Address bytes are checked from tables of pointers to members, which
 * firstBadOctet walks. The other checks run inline, in a fixed order that decides which failure
 * the user sees first. Separately, nonHexKeys and nonHexKeyWarning find LoRaWAN keys holding
 * non-hexadecimal characters; Controllo_Dati does not look at these.
 */
#include "comm_settings/CommCheck.h"

#include "comm_settings/DataRates.h"
#include "common/IntReading.h"
#include "base/Texts.h"

#include <algorithm>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// A byte of an address: an integer from 0 to 255.
bool isOctet(const QString &text)
{
    const int value = integerReading(text);
    // Blank or non-numeric text reads as -1 and so fails, just as "256" does.
    return value >= 0 && value <= 255;
}

bool inRange(const QString &text, int low, int high)
{
    const int value = integerReading(text);
    // Both bounds are inclusive: with 5 to 60, "5" and "60" pass and "4" fails.
    return value >= low && value <= high;
}

// A list has a selection when the text of its entry is not blank.
bool isSelected(const QString &entry)
{
    return !entry.trimmed().isEmpty();
}

struct OctetCheck
{
    // A pointer to member, so one loop can read any of the QString fields named in a table.
    const QString Communication_Parameters::*field;
    int textNumber;
    const char16_t *control;
};

// Table order is check order: the first bad byte is the one reported, primary DNS before
// secondary.
constexpr OctetCheck kDnsChecks[] = {
    {&Communication_Parameters::Eth_Conn_Primary_DNS1, 2925, u"E_EthConn_Pri_DNS_IP1"},
    {&Communication_Parameters::Eth_Conn_Primary_DNS2, 2926, u"E_EthConn_Pri_DNS_IP2"},
    {&Communication_Parameters::Eth_Conn_Primary_DNS3, 2927, u"E_EthConn_Pri_DNS_IP3"},
    {&Communication_Parameters::Eth_Conn_Primary_DNS4, 2928, u"E_EthConn_Pri_DNS_IP4"},
    {&Communication_Parameters::Eth_Conn_Secondary_DNS1, 2929, u"E_EthConn_Sec_DNS_IP1"},
    {&Communication_Parameters::Eth_Conn_Secondary_DNS2, 2930, u"E_EthConn_Sec_DNS_IP2"},
    {&Communication_Parameters::Eth_Conn_Secondary_DNS3, 2931, u"E_EthConn_Sec_DNS_IP3"},
    {&Communication_Parameters::Eth_Conn_Secondary_DNS4, 2932, u"E_EthConn_Sec_DNS_IP4"},
};

constexpr OctetCheck kAddressChecks[] = {
    {&Communication_Parameters::Ethernet_IP1, 465, u"E_Ethernet_IP1"},
    {&Communication_Parameters::Ethernet_IP2, 466, u"E_Ethernet_IP2"},
    {&Communication_Parameters::Ethernet_IP3, 467, u"E_Ethernet_IP3"},
    {&Communication_Parameters::Ethernet_IP4, 468, u"E_Ethernet_IP4"},
    {&Communication_Parameters::Ethernet_SM1, 469, u"E_Ethernet_SM1"},
    {&Communication_Parameters::Ethernet_SM2, 470, u"E_Ethernet_SM2"},
    {&Communication_Parameters::Ethernet_SM3, 471, u"E_Ethernet_SM3"},
    {&Communication_Parameters::Ethernet_SM4, 472, u"E_Ethernet_SM4"},
};

constexpr OctetCheck kGatewayChecks[] = {
    {&Communication_Parameters::Ethernet_GAT1, 473, u"E_Ethernet_GAT1"},
    {&Communication_Parameters::Ethernet_GAT2, 474, u"E_Ethernet_GAT2"},
    {&Communication_Parameters::Ethernet_GAT3, 475, u"E_Ethernet_GAT3"},
    {&Communication_Parameters::Ethernet_GAT4, 476, u"E_Ethernet_GAT4"},
};

// Taking the array by reference keeps its size N, so the range loop sees every entry.
template <std::size_t N>
std::optional<CommFailure> firstBadOctet(const Communication_Parameters &values, const OctetCheck (&checks)[N])
{
    for (const OctetCheck &check : checks) {
        if (!isOctet(values.*check.field)) {
            // Byte messages take no value, so the appended text stays empty.
            return CommFailure{check.textNumber, {}, QString::fromUtf16(check.control)};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<CommFailure> Controllo_Dati(const Communication_Parameters &values)
{
    const Communication_Parameters &v = values;
    // DNS bytes count only while DNS is enabled; otherwise any text there passes.
    if (v.Eth_Conn_Enable_DNS) {
        if (auto failure = firstBadOctet(v, kDnsChecks)) {
            return failure;
        }
    }
    if (!isSelected(v.LoRa_RF_Band)) {
        return CommFailure{493, {}, u"CB_LoRa_RF_Band"_s};
    }
    if (!isSelected(v.LoRa_Network_Type)) {
        return CommFailure{494, {}, u"CB_LoRa_Network_Type"_s};
    }
    if (!isSelected(v.LoRa_DataRate)) {
        return CommFailure{495, {}, u"CB_LoRa_DataRate"_s};
    }
    if (!isSelected(v.LoRa_Transmission_Type)) {
        return CommFailure{496, {}, u"CB_LoRa_Transmission_Type"_s};
    }
    const int maxPayload = Find_Max_PayLoad(v.LoRa_RF_Band, v.LoRa_DataRate);
    // With a maximum of 230, the values "1" to "230" pass. "231" or "" fails, and 230 is filled
    // into text 497. When the maximum is below 1, no size passes.
    if (!inRange(v.LoRa_Payload_Size, 1, maxPayload)) {
        // The size is computed from the band and the data rate: the rate is what the user can change.
        return CommFailure{497, QString::number(maxPayload), u"CB_LoRa_DataRate"_s};
    }
    if (!isSelected(v.LoRa_Activation_Method)) {
        return CommFailure{499, {}, u"CB_LoRa_Activation_Method"_s};
    }
    if (!inRange(v.LoRa_LNCHECK, 5, 60)) {
        return CommFailure{2935, {}, u"E_LoRa_LNCHECK"_s};
    }
    // Address and mask bytes are always checked; gateway bytes only while the gateway is enabled.
    if (auto failure = firstBadOctet(v, kAddressChecks)) {
        return failure;
    }
    if (v.Ethernet_EN_GAT) {
        if (auto failure = firstBadOctet(v, kGatewayChecks)) {
            return failure;
        }
    }
    // Stop bits above 0 is the second entry of stopBits, and parity above 0 is ODD or EVEN. So two
    // stop bits together with parity are refused.
    if (v.ModbusM_STOPBITS > 0 && v.ModbusM_PARITY > 0) {
        return CommFailure{671, {}, u"CB_ModbusMaster_StopBits"_s};
    }
    // Blank text reads as -1 and fails both ranges, even though 0 is allowed.
    if (!inRange(v.ModbusM_TIMEOUT, 0, 100000)) {
        return CommFailure{672, {}, u"E_ModbusMaster_TimeOut"_s};
    }
    if (!inRange(v.ModbusM_CYCLIC, 0, 10000)) {
        return CommFailure{673, {}, u"E_ModbusMaster_CyclicDelay"_s};
    }
    return std::nullopt;
}

QString commFailureMessage(const CommFailure &failure, const Texts &texts)
{
    return texts.text(failure.textNumber, failure.appended);
}

std::vector<NonHexKey> nonHexKeys(const Communication_Parameters &values)
{
    // Listed in window order, which is the order the keys are reported in.
    const struct
    {
        const QString Communication_Parameters::*value;
        int captionText;
        const char16_t *control;
    } keys[] = {
        {&Communication_Parameters::LoRa_JoinEUI, 415, u"E_LoRa_JoinEUI"},
        {&Communication_Parameters::LoRa_Device_Address, 413, u"E_LoRa_Device_Address"},
        {&Communication_Parameters::LoRa_Network_Session_Key, 417, u"E_LoRa_Network_Session_Key"},
        {&Communication_Parameters::LoRa_Application_Session_Key, 419, u"E_LoRa_Application_Session_Key"},
        {&Communication_Parameters::LoRa_Application_Key, 421, u"E_LoRa_Application_Key"},
    };
    const auto isHexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    std::vector<NonHexKey> found;
    for (const auto &key : keys) {
        const QString &text = values.*key.value;
        // all_of is true on an empty range, so an empty key is not reported. Lower-case digits
        // pass as well.
        if (!std::all_of(text.begin(), text.end(), isHexDigit)) {
            found.push_back({key.captionText, QString::fromUtf16(key.control)});
        }
    }
    return found;
}

QString nonHexKeyWarning(const NonHexKey &key, const Texts &texts)
{
    // A copy is taken because replace edits in place; every "%1" in the text gets the caption.
    return QString(texts.text(NonHexKeyText)).replace(u"%1"_s, texts.text(key.captionText));
}

} // namespace ordalis
