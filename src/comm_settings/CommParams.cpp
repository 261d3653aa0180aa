/*
 * Reads and writes ParGen.xml from one ordered list of elements, visitElements, which hands each
 * member and its kind to a visitor. Reader applies the elements present to a default parameter
 * set, Writer appends every member as element text, and NameCollector records the names. Because
 * all three walk the same list, names and order cannot drift apart between reading and writing.
 * After reading, the payload size is recomputed from band and data rate rather than taken from the
 * file. The fixed entry lists are function-local statics built on first use.
 */
#include "comm_settings/CommParams.h"

#include "base/ProductVersion.h"
#include "common/AtomicFile.h"
#include "comm_settings/DataRates.h"
#include "common/IntReading.h"
#include "common/Xml.h"

#include <optional>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// The root element and comment that parGenBytes hands to xml::reset.
constexpr const char *kRootName = "Par_Gen";
constexpr const char *kVersionComment = VersionComment;

// Text form of a field: its longest length (0 for none) and whether letters are kept in upper case.
struct TextForm
{
    // 0 means no truncation; kFree uses it for the numeric fields.
    int maxLength = 0;
    bool upperCase = false;
};

constexpr TextForm kFree{};
constexpr TextForm kDeviceName{Communication_Parameters::DeviceNameLength, false};
constexpr TextForm kDeviceAddress{Communication_Parameters::DeviceAddressLength, true};
constexpr TextForm kJoinEUI{Communication_Parameters::JoinEUILength, true};
constexpr TextForm kKey{Communication_Parameters::KeyLength, true};

// Walks the elements of ParGen.xml in file order, handing each member to the visitor with its form.
// The one list of elements that both the reader and the writer follow.
template <typename Values, typename Visitor> void visitElements(Values &v, Visitor &&visit)
{
    // The visitor needs text, flag, alwaysOff, itemText, band, dataRate, computed and itemIndex.
    // Values is const for the writer and the collector, and mutable for the reader.
    visit.text("Eth_Conn_Device_Name", v.Eth_Conn_Device_Name, kDeviceName);
    visit.flag("Eth_Conn_DHCP_Cable", v.Eth_Conn_DHCP_Cable);
    visit.alwaysOff("Eth_Conn_DHCP_WiFi", v.Eth_Conn_DHCP_WiFi);
    visit.flag("Eth_Conn_Enable_DNS", v.Eth_Conn_Enable_DNS);
    visit.text("Eth_Conn_Primary_DNS1", v.Eth_Conn_Primary_DNS1, kFree);
    visit.text("Eth_Conn_Primary_DNS2", v.Eth_Conn_Primary_DNS2, kFree);
    visit.text("Eth_Conn_Primary_DNS3", v.Eth_Conn_Primary_DNS3, kFree);
    visit.text("Eth_Conn_Primary_DNS4", v.Eth_Conn_Primary_DNS4, kFree);
    visit.text("Eth_Conn_Secondary_DNS1", v.Eth_Conn_Secondary_DNS1, kFree);
    visit.text("Eth_Conn_Secondary_DNS2", v.Eth_Conn_Secondary_DNS2, kFree);
    visit.text("Eth_Conn_Secondary_DNS3", v.Eth_Conn_Secondary_DNS3, kFree);
    visit.text("Eth_Conn_Secondary_DNS4", v.Eth_Conn_Secondary_DNS4, kFree);
    // The band must stay before the data rate. Reader::band resets the data rate for the band, and
    // Reader::dataRate looks its text up in that band's table.
    visit.band("LoRa_RF_Band", v.LoRa_RF_Band);
    visit.itemText("LoRa_Network_Type", v.LoRa_Network_Type, Communication_Parameters::networkTypes());
    visit.flag("LoRa_Adaptive_DataRate", v.LoRa_Adaptive_DataRate);
    visit.dataRate("LoRa_DataRate", v.LoRa_DataRate);
    visit.itemText("LoRa_Transmission_Type", v.LoRa_Transmission_Type, Communication_Parameters::transmissionTypes());
    // Placed after band and data rate; the reader skips it and readDocument fills it in
    // afterwards.
    visit.computed("LoRa_Payload_Size", v.LoRa_Payload_Size);
    visit.itemText("LoRa_Activation_Method", v.LoRa_Activation_Method, Communication_Parameters::activationMethods());
    visit.text("LoRa_Device_Address", v.LoRa_Device_Address, kDeviceAddress);
    visit.text("LoRa_JoinEUI", v.LoRa_JoinEUI, kJoinEUI);
    visit.text("LoRa_Network_Session_Key", v.LoRa_Network_Session_Key, kKey);
    visit.text("LoRa_Application_Session_Key", v.LoRa_Application_Session_Key, kKey);
    visit.text("LoRa_Application_Key", v.LoRa_Application_Key, kKey);
    visit.itemText("LoRa_FPort", v.LoRa_FPort, Communication_Parameters::fPorts());
    visit.itemText("LoRa_Frequency_SubBand", v.LoRa_Frequency_SubBand, Communication_Parameters::subBands());
    // Read with the key form, so it is cut to KeyLength and upper-cased like the keys.
    visit.text("LoRa_LNCHECK", v.LoRa_LNCHECK, kKey);
    visit.text("Ethernet_IP1", v.Ethernet_IP1, kFree);
    visit.text("Ethernet_IP2", v.Ethernet_IP2, kFree);
    visit.text("Ethernet_IP3", v.Ethernet_IP3, kFree);
    visit.text("Ethernet_IP4", v.Ethernet_IP4, kFree);
    visit.text("Ethernet_SM1", v.Ethernet_SM1, kFree);
    visit.text("Ethernet_SM2", v.Ethernet_SM2, kFree);
    visit.text("Ethernet_SM3", v.Ethernet_SM3, kFree);
    visit.text("Ethernet_SM4", v.Ethernet_SM4, kFree);
    visit.text("Ethernet_GAT1", v.Ethernet_GAT1, kFree);
    visit.text("Ethernet_GAT2", v.Ethernet_GAT2, kFree);
    visit.text("Ethernet_GAT3", v.Ethernet_GAT3, kFree);
    visit.text("Ethernet_GAT4", v.Ethernet_GAT4, kFree);
    visit.flag("Ethernet_EN_GAT", v.Ethernet_EN_GAT);
    visit.itemIndex("ModbusM_SERIAL", v.ModbusM_SERIAL, Communication_Parameters::serials());
    visit.itemIndex("ModbusM_BAUDRATE", v.ModbusM_BAUDRATE, Communication_Parameters::baudRates());
    visit.itemIndex("ModbusM_PARITY", v.ModbusM_PARITY, Communication_Parameters::parities());
    visit.itemIndex("ModbusM_STOPBITS", v.ModbusM_STOPBITS, Communication_Parameters::stopBits());
    visit.text("ModbusM_TIMEOUT", v.ModbusM_TIMEOUT, kFree);
    visit.text("ModbusM_CYCLIC", v.ModbusM_CYCLIC, kFree);
}

// The entry of `entries` that equals `text` ignoring letter case, or empty.
QString findEntry(const QStringList &entries, const QString &text)
{
    for (const QString &entry : entries) {
        // Returns the list's own spelling, so "public" in the file becomes "Public".
        if (entry.compare(text, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    // Empty means no selection. itemText stores it, so an unknown text in the file clears the
    // default rather than keeping it.
    return {};
}

// Applies each element found under the root to the values; what is missing keeps its default.
class Reader
{
public:
    // Keeps a reference to the values so band and dataRate can reach other members; the values
    // must outlive the reader.
    Reader(const pugi::xml_node &root, Communication_Parameters &values) : m_root(root), m_values(values) {}

    void text(const char *name, QString &value, TextForm form)
    {
        // An absent element leaves the default in place.
        if (const auto found = xml::childText(m_root, name)) {
            value = *found;
            if (form.maxLength > 0) {
                // Truncated before upper-casing: a 40-character device name keeps its first 31.
                value.truncate(form.maxLength);
            }
            if (form.upperCase) {
                value = value.toUpper();
            }
        }
    }

    void flag(const char *name, bool &value)
    {
        if (const auto found = xml::childText(m_root, name)) {
            // Only the exact text "1" is true; "true" or " 1" reads as false.
            value = *found == u"1"_s;
        }
    }

    // Not read: the converter has no Wi-Fi, whatever the file holds.
    void alwaysOff(const char *, bool &value) { value = false; }

    void itemText(const char *name, QString &value, const QStringList &entries)
    {
        if (const auto found = xml::childText(m_root, name)) {
            value = findEntry(entries, *found);
        }
    }

    // The band comes before the data rate: its list is rebuilt with the first entry selected.
    void band(const char *name, QString &value)
    {
        // Called even when the element is absent, so the data rate is also reset for the default
        // band. Its result is discarded.
        itemText(name, value, LoRa_DataRate_Table::bands());
        (void)Change_LoRa_DataRate(value, m_values.LoRa_DataRate);
    }

    void dataRate(const char *name, QString &value)
    {
        if (const auto found = xml::childText(m_root, name)) {
            const QString entry = findEntry(LoRa_DataRate_Table::texts(m_values.LoRa_RF_Band), *found);
            // A rate that is not in the band's table leaves whatever band() set.
            if (!entry.isEmpty()) {
                value = entry;
            }
        }
    }

    // Never taken over from the file: recomputed once everything is read.
    void computed(const char *, QString &) {}

    // A text that is not an integer, or an integer past the end of the list, keeps the default position.
    void itemIndex(const char *name, int &value, const QStringList &entries)
    {
        if (const auto found = xml::childText(m_root, name)) {
            const std::optional<std::int64_t> index = parseInteger(*found);
            // baudRates has 8 entries, so "8" or "-1" keeps the default position 7, and "3"
            // selects 9600.
            if (index && *index >= 0 && *index < entries.size()) {
                value = static_cast<int>(*index);
            }
        }
    }

private:
    pugi::xml_node m_root;
    Communication_Parameters &m_values;
};

// Appends every element to the root as the text the file holds.
class Writer
{
public:
    // Holds a reference to the caller's node, which must outlive the writer.
    explicit Writer(pugi::xml_node &root) : m_root(root) {}

    // The form is not applied on write: the text goes out as held.
    void text(const char *name, const QString &value, TextForm) { xml::appendTextElement(m_root, name, value); }
    void flag(const char *name, bool value) { xml::appendTextElement(m_root, name, value ? u"1"_s : u"0"_s); }
    // Written as 0 whatever the member holds.
    void alwaysOff(const char *name, bool) { xml::appendTextElement(m_root, name, u"0"_s); }
    void itemText(const char *name, const QString &value, const QStringList &) { text(name, value, kFree); }
    void band(const char *name, const QString &value) { text(name, value, kFree); }
    void dataRate(const char *name, const QString &value) { text(name, value, kFree); }
    void computed(const char *name, const QString &value) { text(name, value, kFree); }
    void itemIndex(const char *name, int value, const QStringList &)
    {
        // Positions go out as decimal numbers, the form itemIndex reads back.
        xml::appendTextElement(m_root, name, QString::number(value));
    }

private:
    pugi::xml_node &m_root;
};

// Collects the element names in file order.
struct NameCollector
{
    QStringList names;
    void add(const char *name) { names << QString::fromLatin1(name); }
    void text(const char *name, const QString &, TextForm) { add(name); }
    void flag(const char *name, bool) { add(name); }
    void alwaysOff(const char *name, bool) { add(name); }
    void itemText(const char *name, const QString &, const QStringList &) { add(name); }
    void band(const char *name, const QString &) { add(name); }
    void dataRate(const char *name, const QString &) { add(name); }
    void computed(const char *name, const QString &) { add(name); }
    void itemIndex(const char *name, int, const QStringList &) { add(name); }
};

Communication_Parameters readDocument(const pugi::xml_document &doc)
{
    // Starts from the defaults, so every element the file lacks keeps its missing-element value.
    Communication_Parameters values;
    Reader reader(xml::root(doc), values);
    visitElements(values, reader);
    // Runs last, once band and data rate are final.
    Set_Max_Payload_Size(values);
    return values;
}

} // namespace

// Each list is built once, on first call; the returned reference stays valid for the rest of the
// program.
const QStringList &Communication_Parameters::networkTypes()
{
    static const QStringList list{u"Private"_s, u"Public"_s};
    return list;
}

const QStringList &Communication_Parameters::transmissionTypes()
{
    static const QStringList list{u"Unconfirmed"_s, u"Confirmed"_s};
    return list;
}

const QStringList &Communication_Parameters::activationMethods()
{
    static const QStringList list{u"Activation by Personalization [ABP]"_s, u"Over-the-Air Activation [OTAA]"_s};
    return list;
}

const QStringList &Communication_Parameters::fPorts()
{
    static const QStringList list{u"Fixed"_s, u"Variable"_s};
    return list;
}

const QStringList &Communication_Parameters::subBands()
{
    static const QStringList list{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s};
    return list;
}

const QStringList &Communication_Parameters::serials()
{
    static const QStringList list{u"RS232"_s, u"RS485"_s};
    return list;
}

// Position matters: the default ModbusM_BAUDRATE of 7 is "115200".
const QStringList &Communication_Parameters::baudRates()
{
    static const QStringList list{u"1200"_s,  u"2400"_s,  u"4800"_s,  u"9600"_s,
                                  u"19200"_s, u"38400"_s, u"57600"_s, u"115200"_s};
    return list;
}

// Position 0 is NONE; Controllo_Dati refuses the positions above 0 when two stop bits are set.
const QStringList &Communication_Parameters::parities()
{
    static const QStringList list{u"NONE"_s, u"ODD"_s, u"EVEN"_s};
    return list;
}

const QStringList &Communication_Parameters::stopBits()
{
    static const QStringList list{u"1 Stop Bits"_s, u"2 Stop Bits"_s};
    return list;
}

QStringList Communication_Parameters::elementNames()
{
    // The default object only supplies members for visitElements; their values are not used.
    const Communication_Parameters values;
    NameCollector collector;
    visitElements(values, collector);
    return collector.names;
}

void Set_Max_Payload_Size(Communication_Parameters &values)
{
    values.LoRa_Payload_Size = QString::number(Find_Max_PayLoad(values.LoRa_RF_Band, values.LoRa_DataRate));
}

Communication_Parameters loadParGen(const QString &path)
{
    pugi::xml_document doc;
    // When xml::load returns false, the defaults come back with the payload size computed for the
    // default band and data rate.
    if (!xml::load(doc, path)) {
        Communication_Parameters values;
        Set_Max_Payload_Size(values);
        return values;
    }
    return readDocument(doc);
}

QByteArray parGenBytes(const Communication_Parameters &values)
{
    pugi::xml_document doc;
    // xml::reset gives the root to append to, with the version comment; the Writer then adds the
    // elements in list order.
    pugi::xml_node root = xml::reset(doc, kRootName, kVersionComment);
    Writer writer(root);
    visitElements(values, writer);
    return xml::serialize(doc);
}

void saveParGen(const Communication_Parameters &values, const QString &path)
{
    // The bytes are built in full before writing starts.
    writeFileAtomic(path, parGenBytes(values));
}

} // namespace ordalis
