// Compiling a full configuration (every table full) against merely parsing its three files.
#include "image/Compile.h"
#include "common/Xml.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Measures how much compiling a full configuration costs beyond reading and parsing its three XML
// files. A function-local static FullConfiguration builds the ParGen, LoRaWAN rules and Modbus
// requests documents in memory on first use and writes them into a temporary folder, which every
// benchmark then reads. The reference paths read the files through QFile and pugixml or through
// the XML layer, optionally touching every attribute of every row. The compile paths call
// Compile_Banks on the same three paths, and one also saves the banks into that folder.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A failed open or a short write aborts the process, so no benchmark ever runs on a missing or
    // truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// A configuration as the editing windows save it, with every table filled to its capacity.
class FullConfiguration
{
public:
    // All three documents are built completely in memory and only written at the end, each as a
    // single write.
    FullConfiguration()
    {
        QByteArray parGen = "<Par_Gen>";
        // Each pair becomes one child element of Par_Gen, name then text, e.g. {"LoRa_FPort",
        // "Fixed"} gives <LoRa_FPort>Fixed</LoRa_FPort>.
        const char *elements[][2] = {
            {"Eth_Conn_Device_Name", "converter-hall-7"},
            {"Eth_Conn_DHCP_Cable", "0"},
            {"Eth_Conn_DHCP_WiFi", "0"},
            {"Eth_Conn_Enable_DNS", "1"},
            {"Eth_Conn_Primary_DNS1", "8"},
            {"Eth_Conn_Primary_DNS2", "8"},
            {"Eth_Conn_Primary_DNS3", "8"},
            {"Eth_Conn_Primary_DNS4", "8"},
            {"Eth_Conn_Secondary_DNS1", "8"},
            {"Eth_Conn_Secondary_DNS2", "8"},
            {"Eth_Conn_Secondary_DNS3", "4"},
            {"Eth_Conn_Secondary_DNS4", "4"},
            {"LoRa_RF_Band", "EU868"},
            {"LoRa_Network_Type", "Public"},
            {"LoRa_Adaptive_DataRate", "1"},
            {"LoRa_DataRate", "5 - LoRa: SF7/125kHz 5470 [bit/s]"},
            {"LoRa_Transmission_Type", "Unconfirmed"},
            {"LoRa_Payload_Size", "222"},
            {"LoRa_Activation_Method", "Activation by Personalization [ABP]"},
            {"LoRa_Device_Address", "26011BDA"},
            {"LoRa_JoinEUI", "70B3D57ED0000001"},
            {"LoRa_Network_Session_Key", "000102030405060708090A0B0C0D0E0F"},
            {"LoRa_Application_Session_Key", "F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF"},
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
            {"Ethernet_EN_GAT", "1"},
            {"ModbusM_SERIAL", "1"},
            {"ModbusM_BAUDRATE", "7"},
            {"ModbusM_PARITY", "0"},
            {"ModbusM_STOPBITS", "0"},
            {"ModbusM_TIMEOUT", "1000"},
            {"ModbusM_CYCLIC", "100"},
        };
        for (const auto &e : elements) {
            parGen += QByteArray("<") + e[0] + '>' + e[1] + "</" + e[0] + '>';
        }
        // Each of the three files ends with the same comment after its root element.
        parGen += "</Par_Gen><!--SW_VERSION = 1.002-->";

        QByteArray rules = "<LoRaWAN_to_Modbus><LoRaWAN_Uplink>";
        // 256 uplink rows laid end to end: StartByte is i * 6 with NumByte 6, so row 2 covers
        // bytes 12 to 17. FPort is i % 223 + 1, staying in 1..223: row 222 gets 223, row 223 wraps
        // to 1.
        for (int i = 0; i < 256; ++i) {
            rules += "<row Enable=\"Y\" StartByte=\"" + QByteArray::number(i * 6) +
                     "\" NumByte=\"6\" OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"Y\" Time=\"300\" FPort=\"" +
                     QByteArray::number(i % 223 + 1) + "\" Mnemonic=\"Uplink rule " + QByteArray::number(i) + "\"/>";
        }
        rules += "</LoRaWAN_Uplink><LoRaWAN_Downlink>";
        for (int i = 0; i < 256; ++i) {
            rules += "<row Enable=\"Y\" StartByte=\"" + QByteArray::number(i * 6) + "\" NumByte=\"6\" FPort=\"" +
                     QByteArray::number(i % 223 + 1) + "\" Mnemonic=\"Downlink rule " + QByteArray::number(i) + "\"/>";
        }
        rules += "</LoRaWAN_Downlink></LoRaWAN_to_Modbus><!--SW_VERSION = 1.002-->";

        QByteArray requests = "<EtherNetIP_to_Modbus><Modbus_Read>";
        // 512 read rows of one Holding Register each; Slave_ID cycles through 1..247 and Address
        // and Position advance by 2 per row.
        for (int i = 0; i < 512; ++i) {
            requests += "<row Enable=\"Y\" Slave_ID=\"" + QByteArray::number(i % 247 + 1) +
                        "\" Type=\"Holding Register\" Address=\"" + QByteArray::number(i * 2) +
                        "\" NPoint=\"1\" PollTime=\"1000\" MaxError=\"10\" Position=\"" + QByteArray::number(i * 2) +
                        "\" Bit=\"\" Swap=\"N\" SwapWord=\"N\" Index_Topic=\"\" "
                        "Mnemonic=\"Read request " +
                        QByteArray::number(i) + "\"/>";
        }
        requests += "</Modbus_Read><Modbus_Write>";
        // 512 write rows of 8 coils each at addresses 0..511, every one enabled like all other
        // rows.
        for (int i = 0; i < 512; ++i) {
            requests += "<row Enable=\"Y\" Slave_ID=\"" + QByteArray::number(i % 247 + 1) +
                        "\" Type=\"Coil Status\" Address=\"" + QByteArray::number(i) +
                        "\" NPoint=\"8\" PollTime=\"0\" OnChange=\"Y\" OnCMD=\"N\" MaxError=\"0\" Position=\"" +
                        QByteArray::number(i) + "\" Bit=\"0\" Swap=\"N\" SwapWord=\"N\" Mnemonic=\"Write request " +
                        QByteArray::number(i) + "\"/>";
        }
        requests += "</Modbus_Write></EtherNetIP_to_Modbus><!--SW_VERSION = 1.002-->";

        writeFile(parGenPath(), parGen);
        writeFile(rulesPath(), rules);
        writeFile(requestsPath(), requests);
    }

    QString parGenPath() const { return m_dir.filePath(u"ParGen.xml"_s); }
    QString rulesPath() const { return m_dir.filePath(u"LoRaWAN_SetAccess.xml"_s); }
    QString requestsPath() const { return m_dir.filePath(u"ModbusM_SetAccess.xml"_s); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Built on the first call and shared by every benchmark, so the files are written once, outside
// all timed loops, and the temporary folder lives until the program exits.
const FullConfiguration &configuration()
{
    static const FullConfiguration config;
    return config;
}

// The reference: reading the three files and parsing them with pugixml, nothing more.
void BM_ParseOnly(benchmark::State &state)
{
    const FullConfiguration &config = configuration();
    // The same three files in the order Compile_Banks takes them.
    const QString paths[] = {config.parGenPath(), config.rulesPath(), config.requestsPath()};
    for (auto _ : state) {
        for (const QString &path : paths) {
            QFile file(path);
            // Skipping ends the whole benchmark run rather than just this file.
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("cannot read");
                return;
            }
            const QByteArray content = file.readAll();
            pugi::xml_document doc;
            // Comments and the declaration are parsed too, so the trailing comment of each file is
            // part of the work measured.
            const auto result = doc.load_buffer(content.constData(), size_t(content.size()),
                                                pugi::parse_default | pugi::parse_comments | pugi::parse_declaration);
            // Using the status keeps the parse from being optimized away.
            benchmark::DoNotOptimize(result.status);
        }
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);

void BM_CompileFull(benchmark::State &state)
{
    const FullConfiguration &config = configuration();
    for (auto _ : state) {
        const ordalis::CompiledBanks banks =
            ordalis::Compile_Banks(config.parGenPath(), config.rulesPath(), config.requestsPath());
        // Every generated row is enabled, so a full compile yields 512 + 512 = 1024 Modbus records
        // and 256 rules each way; any other count marks the run as an error.
        if (banks.modbusRecords != 1024 || banks.uplinkRules != 256 || banks.downlinkRules != 256) {
            state.SkipWithError("the configuration is not full");
            return;
        }
        // Keeping the bank data alive stops the compile result from being discarded.
        benchmark::DoNotOptimize(banks.bank2.constData());
    }
}
BENCHMARK(BM_CompileFull)->Unit(benchmark::kMicrosecond);

void BM_CompileAndSaveFull(benchmark::State &state)
{
    const FullConfiguration &config = configuration();
    for (auto _ : state) {
        // Each iteration writes the banks into the same folder that holds the input files, so the
        // figure includes the file writes of every round.
        ordalis::Save_Banks(ordalis::Compile_Banks(config.parGenPath(), config.rulesPath(), config.requestsPath()),
                            config.dir());
    }
}
BENCHMARK(BM_CompileAndSaveFull)->Unit(benchmark::kMicrosecond);

// The XML layer's loading of the three files, which the compilation goes through.
void BM_XmlLoadOnly(benchmark::State &state)
{
    const FullConfiguration &config = configuration();
    const QString paths[] = {config.parGenPath(), config.rulesPath(), config.requestsPath()};
    for (auto _ : state) {
        for (const QString &path : paths) {
            // A new document for every file, as each compile load starts from nothing.
            pugi::xml_document doc;
            benchmark::DoNotOptimize(ordalis::xml::load(doc, path));
        }
    }
}
BENCHMARK(BM_XmlLoadOnly)->Unit(benchmark::kMicrosecond);

// The least any compilation must do beyond loading: the XML layer's loading of the three files, then
// reaching the name and value of every attribute of every row through pugixml.
void BM_XmlLoadAndWalkRows(benchmark::State &state)
{
    const FullConfiguration &config = configuration();
    const QString paths[] = {config.parGenPath(), config.rulesPath(), config.requestsPath()};
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const QString &path : paths) {
            pugi::xml_document doc;
            if (!ordalis::xml::load(doc, path)) {
                state.SkipWithError("cannot read");
                return;
            }
            // Two levels down from the root: the lists, then their rows, whose attributes carry
            // every field.
            for (const pugi::xml_node &list : ordalis::xml::root(doc).children()) {
                for (const pugi::xml_node &row : list.children()) {
                    for (pugi::xml_attribute attribute = row.first_attribute(); attribute;
                         attribute = attribute.next_attribute()) {
                        // Reading the first character of each name and value forces pugixml to
                        // hand out both; an empty value such as Bit="" adds 0 from its terminator.
                        bytes += static_cast<unsigned char>(attribute.name()[0]) +
                                 static_cast<unsigned char>(attribute.value()[0]);
                    }
                }
            }
        }
        // The sum is passed on so the walk cannot be removed as dead code.
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_XmlLoadAndWalkRows)->Unit(benchmark::kMicrosecond);

} // namespace

// No QApplication is created, so everything measured here runs without one.
BENCHMARK_MAIN();
