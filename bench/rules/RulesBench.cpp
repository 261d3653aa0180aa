// Loading and checking full rules files, next to the time pugixml alone takes to parse them.

#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <stdexcept>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// A folder holding a full configuration's rules files, written once for the whole run.
struct Files
{
    // The temporary folder lives as long as the static Files instance, so all three files stay in
    // place for the whole run.
    QTemporaryDir dir;
    QString parGen;
    QString lorawan;
    QString modbus;

    // Writes ParGen.xml and both rules files. Any failed write throws out of the static
    // initialisation in files().
    Files()
    {
        parGen = dir.filePath(u"ParGen.xml"_s);
        lorawan = dir.filePath(u"LoRaWAN_SetAccess.xml"_s);
        modbus = dir.filePath(u"ModbusM_SetAccess.xml"_s);
        // Fixed FPort and a payload size of 242 are the values readContext reads to build the
        // LoRaWAN context used by the load benchmarks.
        write(parGen, "<Par_Gen><LoRa_FPort>Fixed</LoRa_FPort><LoRa_Payload_Size>242</LoRa_Payload_Size></Par_Gen>"
                      "<!--SW_VERSION = 1.002-->");
        QByteArray rules = "<LoRaWAN_Set_Access><LoRaWAN_Uplink>";
        // 256 uplink rows with StartByte i*6 and six bytes each, so the ranges never overlap: row
        // 3 covers bytes 18 to 23, and row 255 starts at 1530.
        for (int i = 0; i < 256; ++i) {
            rules +=
                R"(<row Enable="Y" StartByte=")" + QByteArray::number(i * 6) +
                R"(" NumByte="6" OnChange="Y" OnCMD="N" OnTimer="Y" Time="3600" FPort="2" Mnemonic="Uplink rule )" +
                QByteArray::number(i) + R"("/>)";
        }
        rules += "</LoRaWAN_Uplink><LoRaWAN_Downlink>";
        // 256 downlink rows with the same byte layout as the uplink rows, but without the change,
        // command and timer attributes.
        for (int i = 0; i < 256; ++i) {
            rules += R"(<row Enable="Y" StartByte=")" + QByteArray::number(i * 6) +
                     R"(" NumByte="6" FPort="3" Mnemonic="Downlink rule )" + QByteArray::number(i) + R"("/>)";
        }
        rules += "</LoRaWAN_Downlink></LoRaWAN_Set_Access><!--SW_VERSION = 1.002-->";
        write(lorawan, rules);

        QByteArray requests = "<EtherNetIP_to_Modbus><Modbus_Read>";
        // 512 read requests. Slave_ID i % 247 + 1 cycles through 1 to 247: i = 246 gives 247, and
        // i = 247 wraps to 1.
        for (int i = 0; i < 512; ++i) {
            requests += R"(<row Enable="Y" Slave_ID=")" + QByteArray::number(i % 247 + 1) +
                        R"(" Type="Holding Register" Address=")" + QByteArray::number(i * 2) +
                        R"(" NPoint="1" PollTime="1000" MaxError="3" Position=")" + QByteArray::number(i * 2) +
                        R"(" Bit="" Swap="N" SwapWord="N" Index_Topic="" Mnemonic="Read request )" +
                        QByteArray::number(i) + R"("/>)";
        }
        requests += "</Modbus_Read><Modbus_Write>";
        // Write requests use Address i*8 with NPoint 8, so consecutive rows take adjacent coil
        // blocks: row 1 covers 8 to 15.
        for (int i = 0; i < 512; ++i) {
            requests += R"(<row Enable="Y" Slave_ID=")" + QByteArray::number(i % 247 + 1) +
                        R"(" Type="Coil Status" Address=")" + QByteArray::number(i * 8) +
                        R"(" NPoint="8" PollTime="0" OnChange="Y" OnCMD="N" MaxError="0" Position=")" +
                        QByteArray::number(i) + R"(" Bit="0" Swap="N" SwapWord="N" Mnemonic="Write request )" +
                        QByteArray::number(i) + R"("/>)";
        }
        requests += "</Modbus_Write></EtherNetIP_to_Modbus><!--SW_VERSION = 1.002-->";
        write(modbus, requests);
    }

    static void write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        // A short write counts as a failure too, so a partial file never reaches the benchmarks.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            throw std::runtime_error("cannot write the benchmark files");
        }
    }
};

// The files are written on the first call. In parseOnly that call comes before the timed loop; in
// a load benchmark run first, it would fall inside the first iteration.
const Files &files()
{
    static const Files instance;
    return instance;
}

// Times pugixml alone on the same file, as a floor for the load benchmarks. A new document each
// iteration means allocation is included, and passing the status to DoNotOptimize keeps the load
// from being dropped.
void parseOnly(benchmark::State &state, const QString &path)
{
    // The path is converted once, outside the timed loop.
    const std::string name = QDir::toNativeSeparators(path).toStdString();
    for (auto _ : state) {
        pugi::xml_document doc;
        const pugi::xml_parse_result result = doc.load_file(name.c_str());
        benchmark::DoNotOptimize(result.status);
    }
}

void BM_Pugixml_Parse_Modbus(benchmark::State &state)
{
    parseOnly(state, files().modbus);
}

void BM_Modbus_LoadAndCheck(benchmark::State &state)
{
    // One model is reused. open() is called before every load, as in the other load benchmarks.
    ModbusRequests requests;
    for (auto _ : state) {
        requests.open();
        const RulesLoad loaded = requests.load(files().modbus);
        const auto failure = requests.check();
        // Any check failure, a table short of 512 rules, or surplus rows stops the benchmark with
        // an error instead of timing a partial load.
        if (failure || requests.readTable().ruleCount() != 512 || requests.writeTable().ruleCount() != 512 ||
            loaded.surplus != 0) {
            state.SkipWithError("the full Modbus file did not load and pass");
            break;
        }
    }
}

void BM_Pugixml_Parse_LoRaWAN(benchmark::State &state)
{
    parseOnly(state, files().lorawan);
}

void BM_LoRaWAN_LoadAndCheck(benchmark::State &state)
{
    LoRaWANRules rules;
    for (auto _ : state) {
        // The context is read inside the loop, so this time includes reading ParGen.xml. The Part
        // benchmarks below separate the steps.
        rules.open(LoRaWANRules::readContext(files().parGen));
        const RulesLoad loaded = rules.load(files().lorawan);
        const auto failure = rules.check();
        if (failure || rules.uplink().ruleCount() != 256 || rules.downlink().ruleCount() != 256 ||
            loaded.surplus != 0) {
            state.SkipWithError("the full LoRaWAN file did not load and pass");
            break;
        }
    }
}

// The parts of the LoRaWAN opening, each alone, to see where its time goes.
void BM_LoRaWAN_Part_ReadContext(benchmark::State &state)
{
    for (auto _ : state) {
        const LoRaWANContext context = LoRaWANRules::readContext(files().parGen);
        benchmark::DoNotOptimize(context.MaxPayloadSize);
    }
}

void BM_LoRaWAN_Part_OpenAndLoad(benchmark::State &state)
{
    LoRaWANRules rules;
    // The context is read once, outside the loop, so only open and load are timed.
    const LoRaWANContext context = LoRaWANRules::readContext(files().parGen);
    for (auto _ : state) {
        rules.open(context);
        const RulesLoad loaded = rules.load(files().lorawan);
        benchmark::DoNotOptimize(loaded.surplus);
    }
}

void BM_LoRaWAN_Part_Check(benchmark::State &state)
{
    LoRaWANRules rules;
    // The file is loaded once before the loop, so only check() is timed.
    rules.open(LoRaWANRules::readContext(files().parGen));
    (void)rules.load(files().lorawan);
    for (auto _ : state) {
        const auto failure = rules.check();
        benchmark::DoNotOptimize(failure.has_value());
    }
}

// A window opening the file for the first time: a new model each time, its building measured
// separately below.
void BM_LoRaWAN_NewModel(benchmark::State &state)
{
    // Construction alone. Subtracting this from NewModelLoadAndCheck separates building the model
    // from loading it.
    for (auto _ : state) {
        LoRaWANRules rules;
        benchmark::DoNotOptimize(rules.uplink().capacity());
    }
}

void BM_LoRaWAN_NewModelLoadAndCheck(benchmark::State &state)
{
    for (auto _ : state) {
        LoRaWANRules rules;
        rules.open(LoRaWANRules::readContext(files().parGen));
        const RulesLoad loaded = rules.load(files().lorawan);
        const auto failure = rules.check();
        // Only the uplink count is checked here.
        if (failure || rules.uplink().ruleCount() != 256 || loaded.surplus != 0) {
            state.SkipWithError("the full LoRaWAN file did not load and pass");
            break;
        }
    }
}

void BM_Modbus_NewModel(benchmark::State &state)
{
    for (auto _ : state) {
        ModbusRequests requests;
        benchmark::DoNotOptimize(requests.readTable().capacity());
    }
}

void BM_Modbus_NewModelLoadAndCheck(benchmark::State &state)
{
    for (auto _ : state) {
        ModbusRequests requests;
        requests.open();
        const RulesLoad loaded = requests.load(files().modbus);
        const auto failure = requests.check();
        if (failure || requests.readTable().ruleCount() != 512 || loaded.surplus != 0) {
            state.SkipWithError("the full Modbus file did not load and pass");
            break;
        }
    }
}

} // namespace

// Benchmarks run in the order they are registered, each reported in microseconds.
BENCHMARK(BM_Pugixml_Parse_Modbus)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Modbus_LoadAndCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pugixml_Parse_LoRaWAN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoRaWAN_LoadAndCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoRaWAN_Part_ReadContext)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoRaWAN_Part_OpenAndLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoRaWAN_Part_Check)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Modbus_NewModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Modbus_NewModelLoadAndCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoRaWAN_NewModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoRaWAN_NewModelLoadAndCheck)->Unit(benchmark::kMicrosecond);

// The stock main: this executable creates no QApplication.
BENCHMARK_MAIN();
