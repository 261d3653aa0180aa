/*
 * Builds random but reproducible sets of the three configuration files the program reads:
 * ParGen.xml and the LoRaWAN and Modbus rule files. Each file is first held as a small structure
 * (an element list for ParGen, two row lists for a rules file) and filled with in-range values. It
 * is then changed according to the requested shape: left valid, pushed to range ends and full
 * tables, or hand-edited with bad values and odd XML. bytes() turns each structure into file
 * content, after which hand-edited content may also be damaged directly. Every choice comes from
 * one splitmix64 stream, so a seed always gives the same sequence of configs, and each change is
 * recorded in config.notes.
 */
#include "ConfigGenerator.h"

#include "comm_settings/CommParams.h"
#include "comm_settings/DataRates.h"
#include "common/Xml.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace ordalis::test {

using namespace Qt::StringLiterals;

namespace {

// Written after the closing root tag of every rules file, and of ParGen.xml when its comment flag
// is set.
const QString VersionComment = u"<!--SW_VERSION = 1.002-->"_s;

// Texts a user may type into a mnemonic or the device name, non-ASCII included.
const std::vector<QString> Words = {
    u"Pump"_s,  u"Tank level"_s, u"Zählerstand"_s, u"Température"_s, u"温度センサー"_s, u"Ωμέγα"_s,
    u"Señal"_s, u"Ventil 3"_s,   u"A&B <C>"_s,     u"quote \"q\""_s, u"apos 'a'"_s,     u"🌡 probe"_s,
    u"Насос"_s, u"مضخة"_s,       u"x"_s,           u"Motor_12"_s,
};

// Modbus read types. The first two are the bit types, which modbusReadRow counts in bits rather
// than registers.
const std::vector<QString> ReadTypes = {u"Coil Status"_s, u"Input Status"_s, u"Holding Register"_s,
                                        u"Input Register"_s};
// Write rows take only these two, and Coil Status is the only bit type among them.
const std::vector<QString> WriteTypes = {u"Coil Status"_s, u"Holding Register"_s};

// Texts that a hand edit leaves where a number or a flag belongs.
const std::vector<QString> BadValues = {
    u""_s,
    u" "_s,
    u"-1"_s,
    u"0"_s,
    u"65536"_s,
    u"2147483647"_s,
    u"2147483648"_s,
    u"-2147483649"_s,
    u"4294967295"_s,
    u"4294967296"_s,
    u"9223372036854775807"_s,
    u"9223372036854775808"_s,
    u"-9223372036854775809"_s,
    u"99999999999999999999999999"_s,
    u"1e3"_s,
    u"0x10"_s,
    u"1.5"_s,
    u"abc"_s,
    u" 7 "_s,
    u"\t12\t"_s,
    u"+5"_s,
    u"-0"_s,
    u"0007"_s,
    u"١٢"_s,
    u"１２"_s,
    u"y"_s,
    u"n"_s,
    u"yes"_s,
    u"Y "_s,
    u"1537"_s,
    u"100000001"_s,
};

// Used for row attributes, which are written inside double quotes. Besides &, < and >, the double
// quote must also become an entity; single quotes can stay.
QByteArray escapedAttribute(const QString &value)
{
    return value.toHtmlEscaped().toUtf8();
}

// Element and node text needs only &, < and > replaced, so quotes are written as typed.
QByteArray escapedText(const QString &value)
{
    QString out = value;
    out.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    return out.toUtf8();
}

} // namespace

// ParGen.xml as a list of elements, with what a hand edit may put around them.
struct ConfigGenerator::ParGenFile
{
    // Name and text pairs in file order. Duplicates are allowed, and the hand edits rely on that.
    Fields elements;
    QByteArray prefix;    // before the root: a byte-order mark, a declaration, a comment
    QByteArray separator; // between elements: nothing as written, line breaks after a hand edit
    // When true, the version comment is appended after the closing root tag.
    bool comment = true;

    // With no prefix or separator, a single element A with text 1 gives
    // <Par_Gen><A>1</A></Par_Gen> followed by the version comment. The separator goes before every
    // element and before the closing tag.
    [[nodiscard]] QByteArray bytes() const
    {
        QByteArray xml = prefix + "<Par_Gen>";
        for (const auto &[name, value] : elements) {
            const QByteArray tag = name.toUtf8();
            xml += separator + '<' + tag + '>' + escapedText(value) + "</" + tag + '>';
        }
        xml += separator + "</Par_Gen>";
        if (comment) {
            xml += VersionComment.toUtf8();
        }
        return xml;
    }
};

// A rules file as its two lists of nodes.
struct ConfigGenerator::RulesFile
{
    // A Row uses only attributes, and a Comment or Text node only text. A Nested node uses both:
    // its attributes go on the outer row and its text after the child row.
    struct Node
    {
        enum Kind
        {
            Row,
            Comment,
            Text,
            Nested, // a row holding a child element
        };
        Kind kind = Row;
        Fields attributes;
        QString text;
    };
    struct List
    {
        QString name;
        // When false, the list element is left out of the output entirely. Its nodes are kept and
        // are still returned by rows().
        bool present = true;
        std::vector<Node> nodes;
    };

    QString root;
    // Index 0 holds the uplink or read list and index 1 the downlink or write list, until a hand
    // edit swaps them together with their names.
    List lists[2];
    QByteArray prefix;
    QByteArray separator;

    // Returns the opening tag without its closing bracket, so the caller ends it with /> for a
    // plain row or > for a row with content.
    [[nodiscard]] static QByteArray rowTag(const Node &node)
    {
        QByteArray out = "<row";
        for (const auto &[name, value] : node.attributes) {
            out += ' ' + name.toUtf8() + "=\"" + escapedAttribute(value) + '"';
        }
        return out;
    }

    // The separator goes before each list tag, each node and each closing tag. Comment text is
    // written without escaping.
    [[nodiscard]] QByteArray bytes() const
    {
        QByteArray xml = prefix + '<' + root.toUtf8() + '>';
        for (const List &list : lists) {
            if (!list.present) {
                continue;
            }
            xml += separator + '<' + list.name.toUtf8() + '>';
            for (const Node &node : list.nodes) {
                xml += separator;
                switch (node.kind) {
                case Node::Row:
                    xml += rowTag(node) + "/>";
                    break;
                case Node::Comment:
                    xml += "<!--" + node.text.toUtf8() + "-->";
                    break;
                case Node::Text:
                    xml += escapedText(node.text);
                    break;
                case Node::Nested:
                    xml += rowTag(node) + "><row Enable=\"Y\"/>" + escapedText(node.text) + "</row>";
                    break;
                }
            }
            xml += separator + "</" + list.name.toUtf8() + '>';
        }
        xml += separator + "</" + root.toUtf8() + '>' + VersionComment.toUtf8();
        return xml;
    }

    // Collects only Row nodes, from both lists, whether or not a list is present. The pointers
    // stay valid only while no node is added to or removed from the lists, so callers take them
    // before any structural change.
    [[nodiscard]] std::vector<Node *> rows()
    {
        std::vector<Node *> out;
        for (List &list : lists) {
            for (Node &node : list.nodes) {
                if (node.kind == Node::Row) {
                    out.push_back(&node);
                }
            }
        }
        return out;
    }
};

// The whole stream follows from the seed and from how many draws have been made since.
ConfigGenerator::ConfigGenerator(std::uint64_t seed) : m_state(seed) {}

// splitmix64: small, fast, and the same everywhere.
std::uint64_t ConfigGenerator::random()
{
    // Each call advances the state by a fixed step and mixes the result, so an output depends only
    // on the seed and the number of earlier calls.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Gives a value from low to high inclusive and requires low ≤ high. The span is computed in 64
// bits so that high - low + 1 cannot overflow an int. For uniform(0, 99) the span is 100, and the
// result is the draw modulo 100.
int ConfigGenerator::uniform(int low, int high)
{
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
    return static_cast<int>(low + static_cast<std::int64_t>(random() % span));
}

// True for percent of the 100 possible draws: chance(0) is never true and chance(100) always is.
bool ConfigGenerator::chance(int percent)
{
    return uniform(0, 99) < percent;
}

QString ConfigGenerator::number(int low, int high)
{
    return QString::number(uniform(low, high));
}

// Returns exactly the requested number of upper-case hexadecimal digits; hex(0) is empty.
QString ConfigGenerator::hex(int digits)
{
    static const char Digits[] = "0123456789ABCDEF";
    QString out;
    for (int i = 0; i < digits; ++i) {
        out += QLatin1Char(Digits[uniform(0, 15)]);
    }
    return out;
}

// In wide mode, whole words with a trailing space are appended until the length reaches maxLength,
// then the text is cut back to maxLength, or maxLength - 1 when a surrogate pair would be split.
// Example: for maxLength 6, "Pump " has 5 characters, so another word and space are added and the
// cut keeps the first 6. In narrow mode the result has 0 to maxLength characters, each a
// lower-case ASCII letter or a digit.
QString ConfigGenerator::text(int maxLength, bool wide)
{
    QString out;
    if (wide) {
        while (out.size() < maxLength) {
            out += pick(Words);
            out += u' ';
        }
    } else {
        const int length = uniform(0, maxLength);
        for (int i = 0; i < length; ++i) {
            out += QLatin1Char(static_cast<char>(uniform(0, 1) ? 'a' + uniform(0, 25) : '0' + uniform(0, 9)));
        }
        return out;
    }
    // Cut at a whole character, never inside a surrogate pair.
    int cut = std::min<int>(static_cast<int>(out.size()), maxLength);
    if (cut > 0 && out.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    return out.left(cut);
}

QString ConfigGenerator::flag()
{
    return chance(50) ? u"Y"_s : u"N"_s;
}

// Fills a Communication_Parameters value with in-range settings. It then lets the settings writer
// turn that value into XML and reads the elements back.
ConfigGenerator::ParGenFile ConfigGenerator::validParGen(GeneratedConfig &config)
{
    Communication_Parameters v;
    const auto octet = [this] { return number(0, 255); };
    v.Eth_Conn_Device_Name = text(Communication_Parameters::DeviceNameLength, false);
    v.Eth_Conn_DHCP_Cable = chance(50);
    v.Eth_Conn_Enable_DNS = chance(50);
    for (QString *o : {&v.Eth_Conn_Primary_DNS1,
                       &v.Eth_Conn_Primary_DNS2,
                       &v.Eth_Conn_Primary_DNS3,
                       &v.Eth_Conn_Primary_DNS4,
                       &v.Eth_Conn_Secondary_DNS1,
                       &v.Eth_Conn_Secondary_DNS2,
                       &v.Eth_Conn_Secondary_DNS3,
                       &v.Eth_Conn_Secondary_DNS4,
                       &v.Ethernet_IP1,
                       &v.Ethernet_IP2,
                       &v.Ethernet_IP3,
                       &v.Ethernet_IP4,
                       &v.Ethernet_SM1,
                       &v.Ethernet_SM2,
                       &v.Ethernet_SM3,
                       &v.Ethernet_SM4,
                       &v.Ethernet_GAT1,
                       &v.Ethernet_GAT2,
                       &v.Ethernet_GAT3,
                       &v.Ethernet_GAT4}) {
        *o = octet();
    }
    // The data rate is drawn from the list for the chosen band, so band and rate always fit
    // together.
    const QStringList &bands = LoRa_DataRate_Table::bands();
    v.LoRa_RF_Band = bands.at(uniform(0, static_cast<int>(bands.size()) - 1));
    const QStringList rates = LoRa_DataRate_Table::texts(v.LoRa_RF_Band);
    v.LoRa_DataRate = rates.at(uniform(0, static_cast<int>(rates.size()) - 1));
    const auto entry = [this](const QStringList &list) {
        return list.at(uniform(0, static_cast<int>(list.size()) - 1));
    };
    v.LoRa_Network_Type = entry(Communication_Parameters::networkTypes());
    v.LoRa_Adaptive_DataRate = chance(50);
    v.LoRa_Transmission_Type = entry(Communication_Parameters::transmissionTypes());
    v.LoRa_Activation_Method = entry(Communication_Parameters::activationMethods());
    v.LoRa_Device_Address = hex(Communication_Parameters::DeviceAddressLength);
    v.LoRa_JoinEUI = hex(Communication_Parameters::JoinEUILength);
    v.LoRa_Network_Session_Key = hex(Communication_Parameters::KeyLength);
    v.LoRa_Application_Session_Key = hex(Communication_Parameters::KeyLength);
    v.LoRa_Application_Key = hex(Communication_Parameters::KeyLength);
    v.LoRa_FPort = entry(Communication_Parameters::fPorts());
    v.LoRa_Frequency_SubBand = entry(Communication_Parameters::subBands());
    v.LoRa_LNCHECK = number(5, 60);
    v.Ethernet_EN_GAT = chance(50);
    v.ModbusM_SERIAL = uniform(0, 1);
    v.ModbusM_BAUDRATE = uniform(0, 7);
    v.ModbusM_PARITY = uniform(0, 2);
    v.ModbusM_STOPBITS = v.ModbusM_PARITY == 0 ? uniform(0, 1) : 0; // two stop bits only without parity
    v.ModbusM_TIMEOUT = number(0, 100000);
    v.ModbusM_CYCLIC = number(0, 10000);
    // Called only once band and data rate are set; the note below reads LoRa_Payload_Size after
    // this call.
    Set_Max_Payload_Size(v);
    config.notes << u"band %1, payload %2, FPort %3"_s.arg(v.LoRa_RF_Band, v.LoRa_Payload_Size, v.LoRa_FPort);

    // The elements as the settings window writes them, so that the format has one writer.
    ParGenFile file;
    // Each child of the root becomes one name and text pair, in document order.
    pugi::xml_document doc;
    xml::parse(doc, parGenBytes(v), u"ParGen.xml"_s);
    for (const pugi::xml_node &element : xml::root(doc).children()) {
        file.elements.emplace_back(xml::fromUtf8(element.name()), xml::text(element));
    }
    return file;
}

// Attributes come in a fixed order. Time always has a value when OnTimer is Y, and otherwise half
// the time. FPort always has a value when the port is variable. NumByte stays within payload - 2,
// e.g. 0 to 49 for a payload of 51, and std::max keeps the range valid for payloads below 2.
ConfigGenerator::Fields ConfigGenerator::loraUplinkRow(int payload, bool variableFPort)
{
    const bool timer = chance(40);
    return {{u"Enable"_s, chance(85) ? u"Y"_s : u"N"_s},
            {u"StartByte"_s, number(0, 1536)},
            {u"NumByte"_s, number(0, std::max(0, payload - 2))},
            {u"OnChange"_s, flag()},
            {u"OnCMD"_s, flag()},
            {u"OnTimer"_s, timer ? u"Y"_s : u"N"_s},
            {u"Time"_s, timer || chance(50) ? number(30, 86400) : QString()},
            {u"FPort"_s, variableFPort || chance(50) ? number(1, 223) : QString()},
            {u"Mnemonic"_s, chance(50) ? text(uniform(0, 24), true) : QString()}};
}

// Drawn like an uplink row, without the trigger flags and Time.
ConfigGenerator::Fields ConfigGenerator::loraDownlinkRow(int payload, bool variableFPort)
{
    return {{u"Enable"_s, chance(85) ? u"Y"_s : u"N"_s},
            {u"StartByte"_s, number(0, 1536)},
            {u"NumByte"_s, number(0, std::max(0, payload - 2))},
            {u"FPort"_s, variableFPort || chance(50) ? number(1, 223) : QString()},
            {u"Mnemonic"_s, chance(50) ? text(uniform(0, 24), true) : QString()}};
}

// Bit types count points in bits, register types in two-byte registers. Bit is written only for
// bit types, and Index_Topic is always empty.
ConfigGenerator::Fields ConfigGenerator::modbusReadRow()
{
    const QString type = pick(ReadTypes);
    const bool status = type == u"Coil Status" || type == u"Input Status";
    const int npoint = status ? uniform(1, 2000) : uniform(1, 125);
    const int bit = status ? uniform(0, 7) : 0;
    // The data must end inside the 1500-byte input area.
    const int span = status ? (npoint + bit - 1) / 8 : 2 * npoint - 1;
    return {{u"Enable"_s, chance(85) ? u"Y"_s : u"N"_s},
            {u"Slave_ID"_s, number(1, 247)},
            {u"Type"_s, type},
            {u"Address"_s, number(0, 65535)},
            {u"NPoint"_s, QString::number(npoint)},
            {u"PollTime"_s, number(1, 100000000)},
            {u"MaxError"_s, number(0, 100000000)},
            {u"Position"_s, number(0, 1499 - span)},
            {u"Bit"_s, status ? QString::number(bit) : QString()},
            {u"Swap"_s, flag()},
            {u"SwapWord"_s, flag()},
            {u"Index_Topic"_s, QString()},
            {u"Mnemonic"_s, chance(50) ? text(uniform(0, 24), true) : QString()}};
}

// Unlike a read row, PollTime may be 0, and the row has OnChange and OnCMD flags.
ConfigGenerator::Fields ConfigGenerator::modbusWriteRow()
{
    const QString type = pick(WriteTypes);
    const bool status = type == u"Coil Status";
    const int npoint = status ? uniform(1, 1968) : uniform(1, 123);
    // The start bit is chosen from a list in the window, so a write row always holds one.
    const int bit = status ? uniform(0, 7) : 0;
    // Same byte-span rule as a read row: 123 registers give 2 * 123 - 1 = 245, so Position is at
    // most 1254.
    const int span = status ? (npoint + bit - 1) / 8 : 2 * npoint - 1;
    return {{u"Enable"_s, chance(85) ? u"Y"_s : u"N"_s},
            {u"Slave_ID"_s, number(1, 247)},
            {u"Type"_s, type},
            {u"Address"_s, number(0, 65535)},
            {u"NPoint"_s, QString::number(npoint)},
            {u"PollTime"_s, number(0, 100000000)},
            {u"OnChange"_s, flag()},
            {u"OnCMD"_s, flag()},
            {u"MaxError"_s, number(0, 100000000)},
            {u"Position"_s, number(0, 1499 - span)},
            {u"Bit"_s, QString::number(bit)},
            {u"Swap"_s, flag()},
            {u"SwapWord"_s, flag()},
            {u"Mnemonic"_s, chance(50) ? text(uniform(0, 24), true) : QString()}};
}

// Each list gets its own draw of 0 to maxRows rows; maxRows 0 yields two named but empty lists.
ConfigGenerator::RulesFile ConfigGenerator::validLoRaRules(int payload, bool variableFPort, int maxRows)
{
    RulesFile file;
    file.root = u"LoRaWAN_Set_Access"_s;
    file.lists[0].name = u"LoRaWAN_Uplink"_s;
    file.lists[1].name = u"LoRaWAN_Downlink"_s;
    for (int i = uniform(0, maxRows); i > 0; --i) {
        file.lists[0].nodes.push_back({RulesFile::Node::Row, loraUplinkRow(payload, variableFPort), {}});
    }
    for (int i = uniform(0, maxRows); i > 0; --i) {
        file.lists[1].nodes.push_back({RulesFile::Node::Row, loraDownlinkRow(payload, variableFPort), {}});
    }
    return file;
}

// Same layout as the LoRaWAN file, with read rows in list 0 and write rows in list 1.
ConfigGenerator::RulesFile ConfigGenerator::validModbusRules(int maxRows)
{
    RulesFile file;
    file.root = u"EtherNetIP_to_Modbus"_s;
    file.lists[0].name = u"Modbus_Read"_s;
    file.lists[1].name = u"Modbus_Write"_s;
    for (int i = uniform(0, maxRows); i > 0; --i) {
        file.lists[0].nodes.push_back({RulesFile::Node::Row, modbusReadRow(), {}});
    }
    for (int i = uniform(0, maxRows); i > 0; --i) {
        file.lists[1].nodes.push_back({RulesFile::Node::Row, modbusWriteRow(), {}});
    }
    return file;
}

namespace {

// Sets only the first attribute with that name and does nothing when no attribute has it. For
// example, Time edits skip downlink rows, which have no Time.
void setField(ConfigGenerator::Fields &fields, const QString &name, const QString &value)
{
    for (auto &field : fields) {
        if (field.first == name) {
            field.second = value;
            return;
        }
    }
}

} // namespace

// Draws 0 to 7 for one structural change, so each of cases 0 to 3 happens one time in eight and
// nothing changes half the time. It then independently applies range limits (60%), long texts
// (60%) and disabled out-of-range rows (40%). capacity is the number of rows written per list for
// full LoRaWAN tables: 223 with a variable FPort, 256 otherwise.
void ConfigGenerator::makeEdge(GeneratedConfig &config, ParGenFile &parGen, RulesFile &lora, RulesFile &modbus,
                               int payload, bool variableFPort)
{
    const int capacity = variableFPort ? 223 : 256;
    switch (uniform(0, 7)) {
    case 0:
        config.notes << u"full LoRaWAN tables"_s;
        lora.lists[0].nodes.clear();
        lora.lists[1].nodes.clear();
        for (int i = 0; i < capacity; ++i) {
            lora.lists[0].nodes.push_back({RulesFile::Node::Row, loraUplinkRow(payload, variableFPort), {}});
            lora.lists[1].nodes.push_back({RulesFile::Node::Row, loraDownlinkRow(payload, variableFPort), {}});
        }
        break;
    case 1:
        config.notes << u"full Modbus tables"_s;
        modbus.lists[0].nodes.clear();
        modbus.lists[1].nodes.clear();
        for (int i = 0; i < 512; ++i) {
            modbus.lists[0].nodes.push_back({RulesFile::Node::Row, modbusReadRow(), {}});
            modbus.lists[1].nodes.push_back({RulesFile::Node::Row, modbusWriteRow(), {}});
        }
        break;
    case 2:
        config.notes << u"empty lists"_s;
        for (RulesFile *file : {&lora, &modbus}) {
            file->lists[0].nodes.clear();
            file->lists[1].nodes.clear();
        }
        break;
    case 3: {
        config.notes << u"a file left out"_s;
        // Resetting the optional marks the file as absent. generate then skips serializing it, and
        // write deletes it from the folder.
        const int which = uniform(0, 2);
        (which == 0 ? config.parGen : which == 1 ? config.loraRules : config.modbusRules).reset();
        break;
    }
    default:
        break;
    }

    // Values at the ends of their ranges.
    if (chance(60)) {
        config.notes << u"limits"_s;
        for (auto &[name, value] : parGen.elements) {
            if (name == u"LoRa_LNCHECK") {
                value = chance(50) ? u"5"_s : u"60"_s;
            } else if (name == u"ModbusM_TIMEOUT") {
                value = chance(50) ? u"0"_s : u"100000"_s;
            } else if (name == u"ModbusM_CYCLIC") {
                value = chance(50) ? u"0"_s : u"10000"_s;
            } else if (name.startsWith(u"Ethernet_") && !name.endsWith(u"GAT")) {
                value = chance(50) ? u"0"_s : u"255"_s;
            }
        }
        for (RulesFile::Node *row : lora.rows()) {
            setField(row->attributes, u"StartByte"_s, chance(50) ? u"0"_s : u"1536"_s);
            // The upper NumByte limit is the same as in loraUplinkRow: payload - 2, never below 0.
            setField(row->attributes, u"NumByte"_s, chance(50) ? u"0"_s : QString::number(std::max(0, payload - 2)));
            setField(row->attributes, u"Time"_s, chance(50) ? u"30"_s : u"86400"_s);
            setField(row->attributes, u"FPort"_s, chance(50) ? u"1"_s : u"223"_s);
        }
        for (RulesFile::Node *row : modbus.rows()) {
            setField(row->attributes, u"Slave_ID"_s, chance(50) ? u"1"_s : u"247"_s);
            setField(row->attributes, u"Address"_s, chance(50) ? u"0"_s : u"65535"_s);
            setField(row->attributes, u"PollTime"_s, u"100000000"_s);
            setField(row->attributes, u"MaxError"_s, chance(50) ? u"0"_s : u"100000000"_s);
        }
        // The last register a full read reaches is the last byte of the area.
        for (RulesFile::Node &node : modbus.lists[0].nodes) {
            // Five holding registers take 2 * 5 = 10 bytes, so Position 1490 covers bytes 1490 to
            // 1499.
            if (chance(30)) {
                setField(node.attributes, u"Type"_s, u"Holding Register"_s);
                setField(node.attributes, u"NPoint"_s, u"5"_s);
                setField(node.attributes, u"Position"_s, u"1490"_s);
            }
        }
    }
    // Long and non-ASCII texts.
    if (chance(60)) {
        config.notes << u"long texts"_s;
        // One target length is drawn for all texts of this config, so every mnemonic gets the same
        // target.
        const int length = pick(std::vector<int>{31, 255, 256, 4096});
        for (RulesFile::Node *row : lora.rows()) {
            setField(row->attributes, u"Mnemonic"_s, text(length, true));
        }
        for (RulesFile::Node *row : modbus.rows()) {
            setField(row->attributes, u"Mnemonic"_s, text(length, true));
        }
        // Unlike validParGen, which writes only ASCII letters and digits here, the device name
        // gets a wide text.
        setField(parGen.elements, u"Eth_Conn_Device_Name"_s, text(Communication_Parameters::DeviceNameLength, true));
    }
    // Disabled rows keep whatever they hold, out-of-range text included.
    if (chance(40)) {
        config.notes << u"disabled rows out of range"_s;
        for (RulesFile::Node *row : lora.rows()) {
            if (chance(30)) {
                // Every generated LoRaWAN row has StartByte and NumByte, so each chosen row gets
                // all three values.
                setField(row->attributes, u"Enable"_s, u"N"_s);
                setField(row->attributes, u"StartByte"_s, u"5000"_s);
                setField(row->attributes, u"NumByte"_s, u"99999"_s);
            }
        }
        for (RulesFile::Node *row : modbus.rows()) {
            if (chance(30)) {
                setField(row->attributes, u"Enable"_s, u"N"_s);
                setField(row->attributes, u"Position"_s, u"9999"_s);
                setField(row->attributes, u"NPoint"_s, u"0"_s);
            }
        }
    }
}

// Chooses a wrong value by attribute name. Flags get near-misses of Y and N. Hexadecimal fields
// get the wrong length, case or characters. Bands, rates and types get wrong spelling or case.
// Every other attribute takes one of BadValues.
QString ConfigGenerator::badValue(const QString &attribute)
{
    if (attribute == u"Enable" || attribute.startsWith(u"On") || attribute.startsWith(u"Swap")) {
        return pick(std::vector<QString>{u"y"_s, u"n"_s, u" Y"_s, u"Y "_s, u"yes"_s, u"1"_s, u""_s, u"\u0178"_s});
    }
    if (attribute.contains(u"Key") || attribute.contains(u"EUI") || attribute == u"LoRa_Device_Address") {
        // Names containing Key expect 32 digits, names containing EUI 16, and the device address
        // 8. For example, a key field in case 1 gets 1 to 31 digits.
        const int digits = attribute.contains(u"Key") ? 32 : attribute.contains(u"EUI") ? 16 : 8;
        switch (uniform(0, 4)) {
        case 0:
            return hex(digits + uniform(1, 40)); // too long
        case 1:
            return hex(uniform(1, digits - 1)); // too short, maybe odd
        case 2:
            return hex(digits).toLower();
        case 3:
            return u"GZ"_s + hex(digits - 2); // not hexadecimal
        default:
            return u" "_s + hex(digits - 2) + u" "_s;
        }
    }
    // Bands, data rates and Modbus types share one list, so a Modbus type may get a band name and
    // the other way round.
    if (attribute == u"LoRa_RF_Band" || attribute == u"Type" || attribute == u"LoRa_DataRate") {
        return pick(std::vector<QString>{u"eu868"_s, u" EU868"_s, u"XX999"_s, u""_s, u"coil status"_s,
                                         u"COIL STATUS "_s, u"Input status"_s, u"6 - LoRa"_s});
    }
    return pick(BadValues);
}

// Draws 0 to 9: cases 0 to 6 each change the file's shape one time in ten, and three times in ten
// nothing changes. Then 1 to 6 element values are replaced by bad ones, and the same element may
// be picked more than once.
void ConfigGenerator::handEditParGen(GeneratedConfig &config, ParGenFile &parGen)
{
    switch (uniform(0, 9)) {
    case 0: {
        const int i = uniform(0, static_cast<int>(parGen.elements.size()) - 1);
        config.notes << u"ParGen.xml: %1 removed"_s.arg(parGen.elements[static_cast<std::size_t>(i)].first);
        parGen.elements.erase(parGen.elements.begin() + i);
        break;
    }
    case 1:
        config.notes << u"ParGen.xml: declaration first"_s;
        parGen.prefix = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        break;
    case 2:
        config.notes << u"ParGen.xml: comment first"_s;
        parGen.prefix = "<!-- edited -->";
        break;
    case 3:
        config.notes << u"ParGen.xml: indented, CRLF"_s;
        parGen.separator = "\r\n  ";
        break;
    case 4:
        config.notes << u"ParGen.xml: byte-order mark"_s;
        parGen.prefix = "\xEF\xBB\xBF";
        break;
    case 5:
        config.notes << u"ParGen.xml: duplicated element"_s;
        parGen.elements.push_back(parGen.elements[static_cast<std::size_t>(uniform(0, 45))]);
        break;
    case 6:
        config.notes << u"ParGen.xml: no elements"_s;
        parGen.elements.clear();
        break;
    default:
        break;
    }
    for (int edits = uniform(1, 6); edits > 0; --edits) {
        // If no element is left, for example after case 6, an empty LoRa_Payload_Size is added
        // first so the edit has a target; emplace_back returns the new pair.
        auto &[name, value] =
            parGen.elements.empty()
                ? parGen.elements.emplace_back(u"LoRa_Payload_Size"_s, QString())
                : parGen.elements[static_cast<std::size_t>(uniform(0, static_cast<int>(parGen.elements.size()) - 1))];
        value = badValue(name);
        config.notes << u"ParGen.xml: %1=\"%2\""_s.arg(name, value);
    }
}

void ConfigGenerator::handEditRules(GeneratedConfig &config, RulesFile &rules, const QString &fileName)
{
    using Node = RulesFile::Node;
    // Rows are collected before any node is added, because the structural edits below would
    // invalidate these pointers.
    std::vector<Node *> rows = rules.rows();
    // Each edit picks a row and one of its attributes. It removes the attribute 20% of the time,
    // adds a duplicate with a bad value 8% (10% of the remaining 80%), and replaces the value the
    // other 72%. A row whose attributes were all removed is skipped but still uses up the edit.
    for (int edits = rows.empty() ? 0 : uniform(1, 8); edits > 0; --edits) {
        Node &row = *rows[static_cast<std::size_t>(uniform(0, static_cast<int>(rows.size()) - 1))];
        if (row.attributes.empty()) {
            continue;
        }
        const int i = uniform(0, static_cast<int>(row.attributes.size()) - 1);
        auto &[name, value] = row.attributes[static_cast<std::size_t>(i)];
        if (chance(20)) {
            config.notes << u"%1: %2 removed"_s.arg(fileName, name);
            row.attributes.erase(row.attributes.begin() + i);
        } else if (chance(10)) {
            config.notes << u"%1: %2 twice"_s.arg(fileName, name);
            row.attributes.emplace_back(name, badValue(name));
        } else {
            value = badValue(name);
            config.notes << u"%1: %2=\"%3\""_s.arg(fileName, name, value);
        }
    }
    // One structural edit is drawn from 0 to 9; cases 8 and 9 change nothing.
    switch (uniform(0, 9)) {
    case 0: {
        RulesFile::List &list = rules.lists[uniform(0, 1)];
        config.notes << u"%1: comment in %2"_s.arg(fileName, list.name);
        list.nodes.insert(list.nodes.begin() + uniform(0, static_cast<int>(list.nodes.size())),
                          Node{Node::Comment, {}, u" row left out "_s});
        break;
    }
    case 1: {
        RulesFile::List &list = rules.lists[uniform(0, 1)];
        config.notes << u"%1: text in %2"_s.arg(fileName, list.name);
        list.nodes.push_back(Node{Node::Text, {}, u"stray text"_s});
        break;
    }
    case 2: {
        RulesFile::List &list = rules.lists[uniform(0, 1)];
        config.notes << u"%1: %2 missing"_s.arg(fileName, list.name);
        list.present = false;
        break;
    }
    case 3: {
        config.notes << u"%1: lists swapped"_s.arg(fileName);
        // The names move with the lists, so the file lists downlink before uplink, or write before
        // read.
        std::swap(rules.lists[0], rules.lists[1]);
        break;
    }
    case 4: {
        // More rows than any table takes: a file written by another program or copied together.
        RulesFile::List &list = rules.lists[uniform(0, 1)];
        if (!list.nodes.empty()) {
            const int target = uniform(257, 1100);
            config.notes << u"%1: %2 rows in %3"_s.arg(fileName, QString::number(target), list.name);
            // The rows are copied first because push_back may reallocate the vector being read.
            // Copies repeat cyclically: with 3 rows and a target of 300, 297 copies are added,
            // taking rows 0, 1, 2, 0 and so on. Each copy is enabled if it still has an Enable
            // attribute.
            const std::vector<Node> copy = list.nodes;
            for (std::size_t i = 0; static_cast<int>(list.nodes.size()) < target; ++i) {
                list.nodes.push_back(copy[i % copy.size()]);
                setField(list.nodes.back().attributes, u"Enable"_s, u"Y"_s);
            }
        }
        break;
    }
    case 5: {
        RulesFile::List &list = rules.lists[uniform(0, 1)];
        config.notes << u"%1: row with a child in %2"_s.arg(fileName, list.name);
        list.nodes.push_back(Node{Node::Nested, {{u"Enable"_s, u"Y"_s}}, u"text"_s});
        break;
    }
    case 6:
        config.notes << u"%1: indented"_s.arg(fileName);
        rules.separator = "\n\t";
        break;
    case 7:
        config.notes << u"%1: declaration first"_s.arg(fileName);
        rules.prefix = "<?xml version=\"1.0\"?>";
        break;
    default:
        break;
    }
}

// Damages content that is already serialized, drawing one of six cases. Does nothing when the file
// is absent or empty.
void ConfigGenerator::handEditBytes(GeneratedConfig &config, std::optional<QByteArray> &bytes, const QString &fileName)
{
    if (!bytes || bytes->isEmpty()) {
        return;
    }
    switch (uniform(0, 5)) {
    case 0: {
        // The cut point is 0 to size - 1, so at least the last byte is lost, and a cut at 0 leaves
        // nothing.
        const int at = uniform(0, static_cast<int>(bytes->size()) - 1);
        config.notes << u"%1: cut at byte %2"_s.arg(fileName, QString::number(at));
        bytes->truncate(at);
        break;
    }
    case 1:
        config.notes << u"%1: invalid UTF-8"_s.arg(fileName);
        // Inserted between the first and last byte, never at either end.
        bytes->insert(uniform(1, static_cast<int>(bytes->size()) - 1), "\xC3\x28\xFF");
        break;
    case 2:
        config.notes << u"%1: bare ampersand"_s.arg(fileName);
        // Puts & right after the first double quote, or at the very start when the content has
        // none.
        bytes->replace(bytes->indexOf("\"") + 1, 0, "&");
        break;
    case 3:
        config.notes << u"%1: empty"_s.arg(fileName);
        bytes->clear();
        break;
    case 4: {
        // Nesting well within what the XML layer must take, deep enough to show a recursive walk.
        config.notes << u"%1: nested 200 deep"_s.arg(fileName);
        // The nesting is placed before the first closing tag. Content without one, or with it at
        // position 0, is left unchanged.
        const int end = static_cast<int>(bytes->indexOf("</"));
        if (end > 0) {
            bytes->insert(end, QByteArray("<a>").repeated(200) + QByteArray("</a>").repeated(200));
        }
        break;
    }
    default:
        config.notes << u"%1: NUL byte"_s.arg(fileName);
        bytes->insert(uniform(1, static_cast<int>(bytes->size()) - 1), QByteArray(1, '\0'));
        break;
    }
}

// Writes the largest valid config: both LoRaWAN lists get capacity rows and both Modbus lists 512,
// with values drawn as for a valid config.
GeneratedConfig ConfigGenerator::generateFull()
{
    GeneratedConfig config;
    config.shape = ConfigShape::Valid;
    ParGenFile parGen = validParGen(config);
    int payload = 0;
    bool variableFPort = false;
    // Payload size and FPort mode are read back from the elements because the rows' ranges depend
    // on them. A missing or non-numeric payload gives 0.
    for (const auto &[name, value] : parGen.elements) {
        if (name == u"LoRa_Payload_Size") {
            payload = value.toInt();
        } else if (name == u"LoRa_FPort") {
            variableFPort = value == u"Variable";
        }
    }
    // Zero rows gives the named empty lists that the loops below fill.
    RulesFile lora = validLoRaRules(payload, variableFPort, 0);
    RulesFile modbus = validModbusRules(0);
    const int capacity = variableFPort ? 223 : 256;
    for (int i = 0; i < capacity; ++i) {
        lora.lists[0].nodes.push_back({RulesFile::Node::Row, loraUplinkRow(payload, variableFPort), {}});
        lora.lists[1].nodes.push_back({RulesFile::Node::Row, loraDownlinkRow(payload, variableFPort), {}});
    }
    for (int i = 0; i < 512; ++i) {
        modbus.lists[0].nodes.push_back({RulesFile::Node::Row, modbusReadRow(), {}});
        modbus.lists[1].nodes.push_back({RulesFile::Node::Row, modbusWriteRow(), {}});
    }
    config.notes << u"full tables"_s;
    config.parGen = parGen.bytes();
    config.loraRules = lora.bytes();
    config.modbusRules = modbus.bytes();
    return config;
}

// Builds valid structures, applies the shape's changes, then serializes each file that is still
// present. Valid configs hold up to 12 rows per list, the other shapes up to 40.
GeneratedConfig ConfigGenerator::generate(ConfigShape shape)
{
    GeneratedConfig config;
    config.shape = shape;
    ParGenFile parGen = validParGen(config);
    int payload = 0;
    bool variableFPort = false;
    for (const auto &[name, value] : parGen.elements) {
        if (name == u"LoRa_Payload_Size") {
            payload = value.toInt();
        } else if (name == u"LoRa_FPort") {
            variableFPort = value == u"Variable";
        }
    }
    RulesFile lora = validLoRaRules(payload, variableFPort, shape == ConfigShape::Valid ? 12 : 40);
    RulesFile modbus = validModbusRules(shape == ConfigShape::Valid ? 12 : 40);
    // Empty arrays mark all three files as present. Only makeEdge may reset one, and those still
    // present are replaced by their serialized content below.
    config.parGen = QByteArray();
    config.loraRules = QByteArray();
    config.modbusRules = QByteArray();

    if (shape == ConfigShape::Edge) {
        makeEdge(config, parGen, lora, modbus, payload, variableFPort);
    } else if (shape == ConfigShape::HandEdited) {
        // A value from 1 to 7 always has at least one bit set, so at least one file is edited. For
        // example, 5 edits ParGen.xml and the Modbus rules.
        const int files = uniform(1, 7); // which files to edit, as bits
        if (files & 1) {
            handEditParGen(config, parGen);
        }
        if (files & 2) {
            handEditRules(config, lora, u"LoRaWAN_SetAccess.xml"_s);
        }
        if (files & 4) {
            handEditRules(config, modbus, u"ModbusM_SetAccess.xml"_s);
        }
    }

    if (config.parGen) {
        config.parGen = parGen.bytes();
    }
    if (config.loraRules) {
        config.loraRules = lora.bytes();
    }
    if (config.modbusRules) {
        config.modbusRules = modbus.bytes();
    }
    // One time in four, one of the three files also has its bytes damaged after serialization.
    if (shape == ConfigShape::HandEdited && chance(25)) {
        const int which = uniform(0, 2);
        handEditBytes(config,
                      which == 0   ? config.parGen
                      : which == 1 ? config.loraRules
                                   : config.modbusRules,
                      which == 0   ? u"ParGen.xml"_s
                      : which == 1 ? u"LoRaWAN_SetAccess.xml"_s
                                   : u"ModbusM_SetAccess.xml"_s);
    }
    return config;
}

// Cycles through the shapes in order, so the first, fourth and seventh calls give valid configs.
GeneratedConfig ConfigGenerator::next()
{
    static constexpr ConfigShape Order[] = {ConfigShape::Valid, ConfigShape::Edge, ConfigShape::HandEdited};
    return generate(Order[m_turn++ % 3]);
}

// Creates dir and its bin subfolder, writes each present file and deletes each absent one, so no
// file from an earlier config is left behind. Returns false on the first failed folder creation,
// open or short write; files already written stay on disk.
bool ConfigGenerator::write(const GeneratedConfig &config, const QString &dir)
{
    if (!QDir().mkpath(QDir(dir).filePath(u"bin"_s))) {
        return false;
    }
    const std::pair<const std::optional<QByteArray> *, QString> files[] = {
        {&config.parGen, u"ParGen.xml"_s},
        {&config.loraRules, u"LoRaWAN_SetAccess.xml"_s},
        {&config.modbusRules, u"ModbusM_SetAccess.xml"_s},
    };
    for (const auto &[bytes, name] : files) {
        const QString path = QDir(dir).filePath(name);
        if (!*bytes) {
            QFile::remove(path);
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(**bytes) != (*bytes)->size()) {
            return false;
        }
    }
    return true;
}

// Any value other than Valid or Edge, HandEdited included, gives hand-edited.
QString ConfigGenerator::shapeName(ConfigShape shape)
{
    switch (shape) {
    case ConfigShape::Valid:
        return u"valid"_s;
    case ConfigShape::Edge:
        return u"edge"_s;
    case ConfigShape::HandEdited:
        break;
    }
    return u"hand-edited"_s;
}

} // namespace ordalis::test
