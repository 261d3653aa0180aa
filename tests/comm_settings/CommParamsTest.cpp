/*
 * Tests loadParGen and saveParGen, which read and write Communication_Parameters as a ParGen.xml
 * file. kNoFileElements lists all 46 elements in file order, with the values a default-constructed
 * object has. parGenWith builds a file from that list with chosen elements replaced or dropped, so
 * each load case starts from an otherwise default file. The ParGenFile fixture writes and reads
 * files in a temporary folder. The cases cover exact saved bytes, round trips, how loading
 * normalises values, and the Error thrown for a malformed file or a missing folder.
 */
#include "comm_settings/CommParams.h"

#include "comm_settings/DataRates.h"
#include "common/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// The 46 elements of a configuration without ParGen.xml, as the file must hold them.
const std::pair<const char *, const char *> kNoFileElements[] = {
    {"Eth_Conn_Device_Name", ""},
    {"Eth_Conn_DHCP_Cable", "0"},
    {"Eth_Conn_DHCP_WiFi", "0"},
    {"Eth_Conn_Enable_DNS", "0"},
    {"Eth_Conn_Primary_DNS1", "8"},
    {"Eth_Conn_Primary_DNS2", "8"},
    {"Eth_Conn_Primary_DNS3", "8"},
    {"Eth_Conn_Primary_DNS4", "8"},
    {"Eth_Conn_Secondary_DNS1", "8"},
    {"Eth_Conn_Secondary_DNS2", "8"},
    {"Eth_Conn_Secondary_DNS3", "4"},
    {"Eth_Conn_Secondary_DNS4", "4"},
    {"LoRa_RF_Band", "AS923"},
    {"LoRa_Network_Type", "Private"},
    {"LoRa_Adaptive_DataRate", "0"},
    {"LoRa_DataRate", "6\t- LoRa: SF7/250kHz 11000 [bit/s]"},
    {"LoRa_Transmission_Type", "Unconfirmed"},
    {"LoRa_Payload_Size", "230"},
    {"LoRa_Activation_Method", "Activation by Personalization [ABP]"},
    {"LoRa_Device_Address", ""},
    {"LoRa_JoinEUI", ""},
    {"LoRa_Network_Session_Key", ""},
    {"LoRa_Application_Session_Key", ""},
    {"LoRa_Application_Key", ""},
    {"LoRa_FPort", "Fixed"},
    {"LoRa_Frequency_SubBand", "1"},
    {"LoRa_LNCHECK", "5"},
    {"Ethernet_IP1", "192"},
    {"Ethernet_IP2", "168"},
    {"Ethernet_IP3", "0"},
    {"Ethernet_IP4", "10"},
    {"Ethernet_SM1", "255"},
    {"Ethernet_SM2", "255"},
    {"Ethernet_SM3", "255"},
    {"Ethernet_SM4", "0"},
    {"Ethernet_GAT1", "192"},
    {"Ethernet_GAT2", "168"},
    {"Ethernet_GAT3", "0"},
    {"Ethernet_GAT4", "1"},
    {"Ethernet_EN_GAT", "0"},
    {"ModbusM_SERIAL", "0"},
    {"ModbusM_BAUDRATE", "7"},
    {"ModbusM_PARITY", "0"},
    {"ModbusM_STOPBITS", "0"},
    {"ModbusM_TIMEOUT", "1000"},
    {"ModbusM_CYCLIC", "100"},
};

// An empty value becomes a self-closing element, which is how the exact-bytes test expects
// saveParGen to write empty fields such as the device name.
QByteArray element(const QByteArray &name, const QByteArray &value)
{
    return value.isEmpty() ? "<" + name + "/>" : "<" + name + ">" + value + "</" + name + ">";
}

// A ParGen.xml as this program writes it, with some elements replaced or left out.
QByteArray parGenWith(const std::map<QByteArray, QByteArray> &changes = {}, const QList<QByteArray> &without = {})
{
    // There is no declaration and no whitespace between elements, and the version comment follows
    // the root, so defaults compare byte for byte with what saveParGen writes.
    QByteArray out = "<Par_Gen>";
    for (const auto &[name, value] : kNoFileElements) {
        // A name in both lists is dropped, since the without check comes before the change lookup.
        if (without.contains(name)) {
            continue;
        }
        const auto changed = changes.find(name);
        // Values are pasted in as raw bytes with no escaping, so a test value holding markup
        // becomes markup in the file.
        out += element(name, changed != changes.end() ? changed->second : QByteArray(value));
    }
    return out + "</Par_Gen><!--SW_VERSION = 1.002-->";
}

class ParGenFile : public ::testing::Test
{
protected:
    // Paths point into a QTemporaryDir owned by each fixture instance, so every test starts with
    // no ParGen.xml.
    QString path(const QString &name = u"ParGen.xml"_s) const { return m_dir.filePath(name); }

    // Returns the path so a case can hand it straight to loadParGen. A failed open is recorded as
    // a test failure, but the write is still attempted.
    QString write(const QByteArray &content, const QString &name = u"ParGen.xml"_s) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path(name);
    }

    // An absent or unreadable file reads as empty bytes, which then fails the comparison instead
    // of throwing.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ParGenFile, ElementNamesInFileOrder)
{
    QStringList expected;
    for (const auto &[name, value] : kNoFileElements) {
        expected << QString::fromLatin1(name);
    }
    // Guards the table itself, so a lost row fails here rather than only as a byte mismatch.
    EXPECT_EQ(expected.size(), 46);
    EXPECT_EQ(Communication_Parameters::elementNames(), expected);
}

TEST_F(ParGenFile, LoadMissingFile_UsesNoFileDefaults)
{
    // A missing file is not an error: loading gives the default-constructed values, whose data
    // rate is AS923 entry 6, with payload 230 and baud index 7.
    const Communication_Parameters values = loadParGen(path());
    EXPECT_EQ(values, Communication_Parameters{});
    EXPECT_EQ(values.LoRa_DataRate, LoRa_DataRate_Table::entries(u"AS923"_s)[6].text);
    EXPECT_EQ(values.LoRa_Payload_Size, u"230"_s);
    EXPECT_EQ(values.ModbusM_BAUDRATE, 7);
}

TEST_F(ParGenFile, SaveNoFileDefaults_WritesExactBytes)
{
    // Saving what a missing file loads must give exactly parGenWith(), which keeps the defaults
    // table and saveParGen's format in step.
    saveParGen(loadParGen(path()), path());
    EXPECT_EQ(read(path()), parGenWith());
}

TEST_F(ParGenFile, SaveTwice_ByteIdentical)
{
    Communication_Parameters values;
    // US915 entry 9 is the text checked below. The name holds markup characters and a non-ASCII
    // letter, so escaping and UTF-8 must both survive a load and a resave.
    values.LoRa_RF_Band = u"US915"_s;
    values.LoRa_DataRate = LoRa_DataRate_Table::entries(u"US915"_s)[9].text;
    Set_Max_Payload_Size(values);
    values.Eth_Conn_Device_Name = u"Gateway <1> & \"ü\""_s;
    saveParGen(values, path());
    const QByteArray first = read(path());
    saveParGen(loadParGen(path()), path());
    EXPECT_EQ(read(path()), first);
    // The output starts at the root with no declaration; the load cases show that a leading
    // declaration makes every element read as missing.
    EXPECT_FALSE(first.startsWith("<?xml"));
    EXPECT_TRUE(first.startsWith("<Par_Gen>"));
    EXPECT_TRUE(first.endsWith("</Par_Gen><!--SW_VERSION = 1.002-->"));
    EXPECT_TRUE(first.contains("<LoRa_DataRate>12 - LoRa: SF8/500kHz 12500 [bit/s]</LoRa_DataRate>"));
    // The letter is stored as raw UTF-8 bytes.
    EXPECT_TRUE(first.contains(QString(u"ü"_s).toUtf8()));
}

TEST_F(ParGenFile, SavedValuesLoadBackUnchanged)
{
    // Every field moves off its default, including texts the checker would reject, such as
    // secondary DNS 300 or an empty gateway byte, because loading keeps texts as typed.
    Communication_Parameters values;
    values.Eth_Conn_Device_Name = u"conv-01"_s;
    values.Eth_Conn_DHCP_Cable = true;
    values.Eth_Conn_Enable_DNS = true;
    values.Eth_Conn_Primary_DNS1 = u"1"_s;
    values.Eth_Conn_Secondary_DNS4 = u"300"_s;
    values.LoRa_RF_Band = u"EU868"_s;
    values.LoRa_Network_Type = u"Public"_s;
    values.LoRa_Adaptive_DataRate = true;
    values.LoRa_DataRate = LoRa_DataRate_Table::entries(u"EU868"_s)[3].text;
    values.LoRa_Transmission_Type = u"Confirmed"_s;
    values.LoRa_Activation_Method = u"Over-the-Air Activation [OTAA]"_s;
    values.LoRa_Device_Address = u"26011BDA"_s;
    values.LoRa_JoinEUI = u"70B3D57ED0000001"_s;
    values.LoRa_Network_Session_Key = u"0123456789ABCDEF0123456789ABCDEF"_s;
    values.LoRa_Application_Session_Key = u"FEDCBA9876543210FEDCBA9876543210"_s;
    values.LoRa_Application_Key = u"00112233445566778899AABBCCDDEEFF"_s;
    values.LoRa_FPort = u"Variable"_s;
    values.LoRa_Frequency_SubBand = u"8"_s;
    values.LoRa_LNCHECK = u"60"_s;
    values.Ethernet_IP4 = u"99"_s;
    values.Ethernet_GAT3 = u""_s;
    values.Ethernet_EN_GAT = true;
    values.ModbusM_SERIAL = 1;
    values.ModbusM_BAUDRATE = 0;
    values.ModbusM_PARITY = 2;
    values.ModbusM_STOPBITS = 1;
    values.ModbusM_TIMEOUT = u"100000"_s;
    values.ModbusM_CYCLIC = u"0"_s;
    // Recomputes the payload for EU868 entry 3, giving 115. Loading recomputes it the same way, so
    // any other stored value would not come back unchanged.
    Set_Max_Payload_Size(values);
    EXPECT_EQ(values.LoRa_Payload_Size, u"115"_s);

    saveParGen(values, path());
    EXPECT_EQ(loadParGen(path()), values);
}

TEST_F(ParGenFile, LoadRules)
{
    using Check = std::function<void(const Communication_Parameters &)>;
    // eu3 is the EU868 entry 3 text with a tab after the hyphen. us0 is the US915 entry 0 text,
    // whose separator differs from the US915-Hybrid entry with the same number.
    const QByteArray eu3 = "3 -\tLoRa: SF9/125kHz 1760 [bit/s]";
    const QByteArray us0 = "0  -\tLoRa: SF10/125kHz 980 [bit/s]";
    const struct
    {
        const char *name;
        QByteArray file;
        Check check;
    } cases[] = {
        {"missing data rate takes the band's first entry", parGenWith({{"LoRa_RF_Band", "EU868"}}, {"LoRa_DataRate"}),
         [](const Communication_Parameters &v) {
             // With no stored rate, the band's first entry is taken and the payload follows it:
             // EU868 entry 0 gives 51.
             EXPECT_EQ(v.LoRa_DataRate, u"0 -\tLoRa: SF12/125kHz 250 [bit/s]"_s);
             EXPECT_EQ(v.LoRa_Payload_Size, u"51"_s);
         }},
        {"stored payload size is recomputed",
         parGenWith({{"LoRa_RF_Band", "EU868"}, {"LoRa_DataRate", eu3}, {"LoRa_Payload_Size", "5"}}),
         [](const Communication_Parameters &v) { EXPECT_EQ(v.LoRa_Payload_Size, u"115"_s); }},
        {"missing payload size is recomputed", parGenWith({}, {"LoRa_Payload_Size"}),
         [](const Communication_Parameters &v) { EXPECT_EQ(v.LoRa_Payload_Size, u"230"_s); }},
        {"Wi-Fi DHCP is forced off", parGenWith({{"Eth_Conn_DHCP_WiFi", "1"}}),
         [](const Communication_Parameters &v) { EXPECT_FALSE(v.Eth_Conn_DHCP_WiFi); }},
        {"only the text 1 is on",
         parGenWith({{"Eth_Conn_DHCP_Cable", "true"},
                     {"Eth_Conn_Enable_DNS", " 1"},
                     {"LoRa_Adaptive_DataRate", "1"},
                     {"Ethernet_EN_GAT", "01"}}),
         [](const Communication_Parameters &v) {
             // Only the exact text 1 turns a flag on; true, " 1" and 01 all load as off.
             EXPECT_FALSE(v.Eth_Conn_DHCP_Cable);
             EXPECT_FALSE(v.Eth_Conn_Enable_DNS);
             EXPECT_TRUE(v.LoRa_Adaptive_DataRate);
             EXPECT_FALSE(v.Ethernet_EN_GAT);
         }},
        {"item texts ignore letter case",
         parGenWith({{"LoRa_RF_Band", "eu868"},
                     {"LoRa_Network_Type", "PUBLIC"},
                     {"LoRa_DataRate", "7 - fsk: 50KBPS 50000 [BIT/S]"},
                     {"LoRa_FPort", "variable"}}),
         [](const Communication_Parameters &v) {
             // List texts match regardless of letter case and are stored in the table's own
             // spelling. The FSK entry 7 of EU868 then sets the payload to 222.
             EXPECT_EQ(v.LoRa_RF_Band, u"EU868"_s);
             EXPECT_EQ(v.LoRa_Network_Type, u"Public"_s);
             EXPECT_EQ(v.LoRa_DataRate, u"7 - FSK: 50kbps 50000 [bit/s]"_s);
             EXPECT_EQ(v.LoRa_Payload_Size, u"222"_s);
             EXPECT_EQ(v.LoRa_FPort, u"Variable"_s);
         }},
        {"unknown band leaves band and data rate empty", parGenWith({{"LoRa_RF_Band", "EU433"}}),
         [](const Communication_Parameters &v) {
             // A band that is not in the table empties both band and data rate, and the recomputed
             // payload is 0.
             EXPECT_TRUE(v.LoRa_RF_Band.isEmpty());
             EXPECT_TRUE(v.LoRa_DataRate.isEmpty());
             EXPECT_EQ(v.LoRa_Payload_Size, u"0"_s);
         }},
        {"unknown list texts leave the list without a selection",
         parGenWith({{"LoRa_Network_Type", "Hybrid"},
                     {"LoRa_Transmission_Type", ""},
                     {"LoRa_Activation_Method", "ABP"},
                     {"LoRa_FPort", "Auto"},
                     {"LoRa_Frequency_SubBand", "9"}}),
         [](const Communication_Parameters &v) {
             // An empty or unknown text leaves the list with no selection, and 9 is outside the
             // sub-band list.
             EXPECT_TRUE(v.LoRa_Network_Type.isEmpty());
             EXPECT_TRUE(v.LoRa_Transmission_Type.isEmpty());
             EXPECT_TRUE(v.LoRa_Activation_Method.isEmpty());
             EXPECT_TRUE(v.LoRa_FPort.isEmpty());
             EXPECT_TRUE(v.LoRa_Frequency_SubBand.isEmpty());
         }},
        {"a US915 data rate under US915-Hybrid selects the first entry",
         parGenWith({{"LoRa_RF_Band", "US915-Hybrid"}, {"LoRa_DataRate", us0}}),
         [](const Communication_Parameters &v) {
             // us0 is not an entry of US915-Hybrid because the separators differ, so the hybrid
             // band's first entry is taken, with payload 11.
             EXPECT_EQ(v.LoRa_DataRate, u"0  - LoRa: SF10/125kHz 980 [bit/s]"_s);
             EXPECT_EQ(v.LoRa_Payload_Size, u"11"_s);
         }},
        {"item indexes: non-integer or outside the list keeps the default",
         parGenWith(
             {{"ModbusM_SERIAL", "1"}, {"ModbusM_BAUDRATE", "9"}, {"ModbusM_PARITY", "x"}, {"ModbusM_STOPBITS", "-1"}}),
         [](const Communication_Parameters &v) {
             // A baud index beyond the list (9), a non-number and a negative index all keep their
             // defaults, while SERIAL 1 is accepted.
             EXPECT_EQ(v.ModbusM_SERIAL, 1);
             EXPECT_EQ(v.ModbusM_BAUDRATE, 7);
             EXPECT_EQ(v.ModbusM_PARITY, 0);
             EXPECT_EQ(v.ModbusM_STOPBITS, 0);
         }},
        {"item indexes at the ends of their lists",
         parGenWith({{"ModbusM_BAUDRATE", " 0 "}, {"ModbusM_PARITY", "2"}, {"ModbusM_STOPBITS", "1"}}),
         [](const Communication_Parameters &v) {
             // Index text is trimmed, so " 0 " loads as 0. These are the extreme accepted values:
             // 0 for baud, 2 for parity and 1 for stop bits.
             EXPECT_EQ(v.ModbusM_BAUDRATE, 0);
             EXPECT_EQ(v.ModbusM_PARITY, 2);
             EXPECT_EQ(v.ModbusM_STOPBITS, 1);
         }},
        {"texts are kept as typed",
         parGenWith({{"Ethernet_IP1", "abc"}, {"ModbusM_TIMEOUT", "-5"}, {"LoRa_LNCHECK", ""}}),
         [](const Communication_Parameters &v) {
             // Free texts are stored unchecked, even an empty LNCHECK; they only fail later in
             // Controllo_Dati.
             EXPECT_EQ(v.Ethernet_IP1, u"abc"_s);
             EXPECT_EQ(v.ModbusM_TIMEOUT, u"-5"_s);
             EXPECT_EQ(v.LoRa_LNCHECK, u""_s);
         }},
        {"hexadecimal fields in upper case and within their length",
         parGenWith({{"LoRa_Device_Address", "26011bda99"},
                     {"LoRa_Application_Key", QByteArray(40, 'f')},
                     {"LoRa_LNCHECK", "3c"},
                     {"Eth_Conn_Device_Name", QByteArray(40, 'n')}}),
         [](const Communication_Parameters &v) {
             // Hex fields are upper-cased and cut to length: the device address to 8 characters
             // and the application key to 32. LNCHECK is upper-cased too, and the device name is
             // cut to 31 characters.
             EXPECT_EQ(v.LoRa_Device_Address, u"26011BDA"_s);
             EXPECT_EQ(v.LoRa_Application_Key, QString(32, u'F'));
             EXPECT_EQ(v.LoRa_LNCHECK, u"3C"_s);
             EXPECT_EQ(v.Eth_Conn_Device_Name, QString(31, u'n'));
         }},
        {"a declaration first means every element is missing",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + parGenWith({{"LoRa_RF_Band", "EU868"}, {"Ethernet_IP1", "10"}}),
         [](const Communication_Parameters &v) {
             // With a declaration first, band and IP keep their defaults, but the rate becomes
             // AS923 entry 0 with payload 59, because a missing rate takes the band's first entry.
             EXPECT_EQ(v.LoRa_RF_Band, u"AS923"_s);
             EXPECT_EQ(v.Ethernet_IP1, u"192"_s);
             EXPECT_EQ(v.LoRa_DataRate, u"0\t- LoRa: SF12/125kHz 250 [bit/s]"_s);
             EXPECT_EQ(v.LoRa_Payload_Size, u"59"_s);
         }},
        {"a comment first means every element is missing",
         "<!--SW_VERSION = 1.002-->" + parGenWith({{"Ethernet_IP1", "10"}}),
         [](const Communication_Parameters &v) { EXPECT_EQ(v.Ethernet_IP1, u"192"_s); }},
        {"the root is read whatever its name", "<Other><Ethernet_IP1>10</Ethernet_IP1></Other>",
         [](const Communication_Parameters &v) {
             // Elements are looked up under whatever the root is called; any element that is
             // absent keeps its default, as IP 2 does.
             EXPECT_EQ(v.Ethernet_IP1, u"10"_s);
             EXPECT_EQ(v.Ethernet_IP2, u"168"_s);
         }},
        {"elements in another order, indented, with CRLF and extra elements",
         "<Par_Gen>\r\n  <Extra a=\"1\"><Ethernet_IP1>1</Ethernet_IP1></Extra>\r\n"
         "  <ModbusM_CYCLIC>250</ModbusM_CYCLIC>\r\n"
         "  <LoRa_DataRate>" +
             eu3 +
             "</LoRa_DataRate>\r\n"
             "  <Ethernet_IP1>172</Ethernet_IP1>\r\n"
             "  <LoRa_RF_Band>EU868</LoRa_RF_Band>\r\n"
             "  <Ethernet_IP1>173</Ethernet_IP1>\r\n"
             "</Par_Gen>\r\n<!--SW_VERSION = 1.002-->\r\n",
         [](const Communication_Parameters &v) {
             // Indentation, CRLF line ends, unknown elements with attributes and any element order
             // are all accepted.
             EXPECT_EQ(v.ModbusM_CYCLIC, u"250"_s);
             EXPECT_EQ(v.Ethernet_IP1, u"172"_s); // the first match among the root's own children
             EXPECT_EQ(v.LoRa_RF_Band, u"EU868"_s);
             EXPECT_EQ(v.LoRa_DataRate, u"3 -\tLoRa: SF9/125kHz 1760 [bit/s]"_s); // band first, whatever the order
             // The payload is recomputed from band and rate once both are read: EU868 entry 3
             // gives 115.
             EXPECT_EQ(v.LoRa_Payload_Size, u"115"_s);
             EXPECT_EQ(v.Ethernet_IP2, u"168"_s);
         }},
    };
    for (const auto &c : cases) {
        // Labels every expectation inside the case's check lambda with the case name.
        SCOPED_TRACE(c.name);
        // Each case overwrites the same ParGen.xml and loads it straight away.
        c.check(loadParGen(write(c.file)));
    }
}

TEST_F(ParGenFile, WiFiDhcpInFile_SavesOff)
{
    const QString file = write(parGenWith({{"Eth_Conn_DHCP_WiFi", "1"}}));
    // Loading forces Wi-Fi DHCP off, so the resaved file equals the default file.
    saveParGen(loadParGen(file), file);
    EXPECT_EQ(read(file), parGenWith());
}

TEST_F(ParGenFile, MalformedFile_ThrowsNamingFileAndReason)
{
    const QString file = write("<Par_Gen><Ethernet_IP1>10</Par_Gen>");
    try {
        (void)loadParGen(file);
        FAIL() << "no error";
    } catch (const Error &e) {
        // The error text must give the file path with native separators and the line of the parse
        // error.
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file))) << e.what();
        EXPECT_TRUE(e.message().contains(u"line 1"_s)) << e.what();
    }
}

TEST_F(ParGenFile, SaveIntoMissingFolder_ThrowsAndWritesNothing)
{
    const QString file = path(u"missing/ParGen.xml"_s);
    // A missing folder makes saveParGen throw Error, and no file appears at that path.
    EXPECT_THROW(saveParGen(Communication_Parameters{}, file), Error);
    EXPECT_FALSE(QFile::exists(file));
}
