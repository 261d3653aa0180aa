/*
 * Reads the communication parameter XML into the parameter bank and the rule bank's LoRaWAN
 * header. Load_Par_Gen wraps the document root in ParGenElements, which looks each setting up by
 * element name and turns absent or unreadable text into the caller's default. loadLoRaWanHeader
 * fills the header from the same elements, and is called between the Ethernet and the serial-line
 * fields. Ethernet and Modbus flags use exact comparisons; the LoRaWAN choices are trimmed and
 * upper-cased first. When xml::load reports no document, the function returns before touching
 * either bank.
 */
#include "image/ParGenLoader.h"

#include "common/Error.h"
#include "image/ImageReading.h"
#include "common/IntReading.h"
#include "image/ParameterBank.h"
#include "image/RuleBank.h"
#include "common/Xml.h"
#include "rules/LoRaWANRulesFormat.h"

#include <QDir>

#include <array>
#include <optional>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// Indexed by ModbusM_BAUDRATE: index 3 gives 9600, and index 7, the default, gives 115200.
constexpr std::array<std::uint32_t, 8> kBaudRates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

struct BandCode
{
    const char16_t *text;
    std::uint8_t code;
};

// Each band's text is compared, trimmed and upper-cased, with the LoRa_RF_Band element; the
// matching entry's code goes into the header.
constexpr BandCode kBands[] = {
    {u"AS923", 0}, {u"AU915", 1}, {u"EU868", 5}, {u"KR920", 6}, {u"IN865", 7}, {u"US915", 8}, {u"US915-HYBRID", 9},
};

// The elements of the parameter file, looked up among the root's children.
class ParGenElements
{
public:
    // Holds references to the root and the path, so it must not outlive either of them.
    ParGenElements(const pugi::xml_node &root, const QString &path) : m_root(root), m_path(path) {}

    [[nodiscard]] std::optional<QString> text(const char *name) const { return xml::childText(m_root, name); }

    [[nodiscard]] bool is(const char *name, QStringView value) const
    {
        // An exact comparison with no trimming and no change of case, so " 1" does not match "1".
        const auto t = text(name);
        return t && *t == value;
    }

    [[nodiscard]] std::int64_t integer(const char *name, std::int64_t fallback) const
    {
        return image::integerOrDefault(text(name), fallback);
    }

    [[nodiscard]] std::uint8_t byte(const char *name, std::int64_t fallback) const
    {
        // Keeps only the low 8 bits: 300 becomes 44, and -1 becomes 255.
        return static_cast<std::uint8_t>(integer(name, fallback));
    }

    // The trimmed, upper-cased comparison of the LoRaWAN choices.
    [[nodiscard]] bool choiceIs(const char *name, QStringView upper) const
    {
        const auto t = text(name);
        return t && image::upperIs(image::trimmedText(*t), upper);
    }

    void address(const char *prefix, std::array<std::uint8_t, 4> &bytes, const std::array<int, 4> &defaults) const
    {
        for (int i = 0; i < 4; ++i) {
            // Builds the four element names from the prefix, e.g. Ethernet_IP1 to Ethernet_IP4;
            // each absent or unreadable part takes its own default.
            const std::string name = prefix + std::to_string(i + 1);
            bytes[i] = byte(name.c_str(), defaults[i]);
        }
    }

    template <std::size_t N> void hex(const char *name, std::array<std::uint8_t, N> &bytes) const
    {
        const QString value = text(name).value_or(QString());
        const auto field = image::hexField<N>(value);
        // Only a text longer than 2 * N characters fails; for N = 4, a text of 9 characters
        // throws.
        if (!field) {
            throw Error(u"The file %1 cannot be compiled: the element %2 holds %3 characters, more than the %4 "
                        "hexadecimal digits of its field."_s.arg(QDir::toNativeSeparators(m_path), xml::fromUtf8(name),
                                                                 QString::number(value.size()),
                                                                 QString::number(2 * N)));
        }
        bytes = *field;
    }

private:
    const pugi::xml_node &m_root;
    const QString &m_path;
};

void loadLoRaWanHeader(const ParGenElements &e, RuleBank::Header &h)
{
    h.band = 0;
    // Every band is tested; an unknown or absent band leaves code 0. The comparison covers the
    // whole text, so US915-HYBRID does not match US915.
    for (const BandCode &band : kBands) {
        if (e.choiceIs("LoRa_RF_Band", band.text)) {
            h.band = band.code;
        }
    }
    h.networkType = e.choiceIs("LoRa_Network_Type", u"PUBLIC") ? 1 : 0;
    h.adaptiveDataRate = e.byte("LoRa_Adaptive_DataRate", 0);

    // The data-rate entries start with their index, then a dash and a description.
    h.dataRate = 0;
    const QString dataRate = e.text("LoRa_DataRate").value_or(QString());
    const qsizetype dash = dataRate.indexOf(u'-');
    // E.g. for "3 - text" the dash is at index 2 and the trimmed "3" gives 3; a text with no dash,
    // or with an unreadable number before it, gives 0.
    if (dash >= 0) {
        h.dataRate = static_cast<std::uint8_t>(integerOr(image::trimmedText(QStringView(dataRate).first(dash)), 0));
    }

    h.confirmed = e.is("LoRa_Transmission_Type", u"Confirmed") ? 1 : 0;
    // The header's byte, 1 when unreadable; the checks read 0 then (lorawanfile::checkedPayloadSize), so no
    // rule with bytes passes them against a size the header does not hold.
    h.payloadSize = e.byte(lorawanfile::kPayloadSizeElement, 1);
    e.hex("LoRa_JoinEUI", h.joinEui);
    h.transmitInterval = static_cast<std::uint32_t>(e.integer("LoRa_Transmit_Interval", 1));
    h.activation = e.choiceIs("LoRa_Activation_Method", u"OVER-THE-AIR ACTIVATION [OTAA]") ? 1 : 0;
    // OTAA reads only the application key; otherwise the three personalization fields are read.
    // Either way, the fields not read keep what the header already held.
    if (h.activation == 1) {
        e.hex("LoRa_Application_Key", h.applicationKey);
    } else {
        e.hex("LoRa_Device_Address", h.deviceAddress);
        e.hex("LoRa_Network_Session_Key", h.networkSessionKey);
        e.hex("LoRa_Application_Session_Key", h.applicationSessionKey);
    }
    // Set only on a match; any other value leaves the field as the header held it.
    if (e.choiceIs("LoRa_FPort", u"VARIABLE")) {
        h.variableFPort = 1;
    }
    h.frequencySubBand = e.byte("LoRa_Frequency_SubBand", 1);
    h.linkCheckInterval = e.byte("LoRa_LNCHECK", 5);
}

} // namespace

void Load_Par_Gen(const QString &path, ParameterBank &p, RuleBank &rules)
{
    pugi::xml_document doc;
    if (!xml::load(doc, path)) {
        return;
    }
    const pugi::xml_node root = xml::root(doc);
    const ParGenElements e(root, path);

    p.versionText = {'1', '.', '0', '0', '2', 0, 0, 0};

    if (const auto name = e.text("Eth_Conn_Device_Name")) {
        // Cleared first, and at most 31 characters are copied, so the 32-byte field stays
        // zero-terminated. An absent element leaves the name as it was.
        p.hostName.fill(0);
        // One byte per UTF-16 code unit, its low byte: the converter knows no wider characters.
        const qsizetype length = std::min<qsizetype>(name->size(), 31);
        for (qsizetype i = 0; i < length; ++i) {
            p.hostName[i] = static_cast<std::uint8_t>(name->at(i).unicode());
        }
    }

    p.dhcpFlags = 0;
    if (e.is("Eth_Conn_DHCP_Cable", u"1")) {
        p.dhcpFlags |= 0x01;
    }
    if (e.is("Eth_Conn_DHCP_WiFi", u"1")) {
        p.dhcpFlags |= 0x02;
    }

    // The DNS addresses are read only when DNS is enabled; otherwise the bank keeps the ones it
    // held.
    if (e.is("Eth_Conn_Enable_DNS", u"1")) {
        e.address("Eth_Conn_Primary_DNS", p.primaryDns, {8, 8, 8, 8});
        e.address("Eth_Conn_Secondary_DNS", p.secondaryDns, {8, 8, 4, 4});
    }

    loadLoRaWanHeader(e, rules.header);

    p.baudRate[5] = 19200;
    p.parity[5] = 0;
    p.stopBits[5] = 1;
    p.dataBits[5] = 8;

    e.address("Ethernet_IP", p.ipAddress, {192, 168, 0, 10});
    e.address("Ethernet_SM", p.subnetMask, {255, 255, 255, 0});
    e.address("Ethernet_GAT", p.gateway, {192, 168, 0, 1});
    // Unless the flag is exactly "1", the gateway read just above is replaced by 255.255.255.255.
    if (!e.is("Ethernet_EN_GAT", u"1")) {
        p.gateway = {255, 255, 255, 255};
    }

    p.modbusLineOptions = e.is("ModbusM_SERIAL", u"0") ? 0x01 : 0x00;

    const std::int64_t baudIndex = e.integer("ModbusM_BAUDRATE", 7);
    // An index outside 0 to 7 gives 9600, not the default's 115200.
    p.baudRate[0] = (baudIndex >= 0 && baudIndex < std::int64_t(kBaudRates.size())) ? kBaudRates[baudIndex] : 9600;
    p.parity[0] = e.byte("ModbusM_PARITY", 0);
    p.stopBits[0] = e.byte("ModbusM_STOPBITS", 0);
    // Only code 1 is remapped; 0 and values above 1 pass through unchanged.
    if (p.stopBits[0] == 1) {
        p.stopBits[0] = 2; // the converter's code for two stop bits
    }
    p.dataBits[0] = 8;

    p.modbusTimeout = static_cast<std::uint32_t>(e.integer("ModbusM_TIMEOUT", 1000));
    p.modbusCyclicDelay = static_cast<std::uint32_t>(e.integer("ModbusM_CYCLIC", 100));

    // Bit 0 was assigned above, so bit 6 is ORed in, and only an exact "0" sets it.
    if (e.is("Modbus_TCP_Slave_Read_Input_Register", u"0")) {
        p.modbusLineOptions |= 0x40;
    }
}

} // namespace ordalis
