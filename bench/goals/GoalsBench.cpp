// The speed goals, each as the ratio of a measured path to its reference on the same files:
//   compile        compiling a full configuration  / parsing its three files with pugixml
//   modbus load    first load + check of a full Modbus requests file into a new model / parsing it
//   lorawan load   first load + check of a full LoRaWAN rules file into a new model / parsing it
//   modbus window  opening the Modbus requests window on the full file until painted / on no file
//   lorawan window opening the LoRaWAN rules window on the full file until painted / on no file
// and, for information, the same loads into a model that already holds the file (a reload).
//
// The reference reads each file exactly as the XML layer does (the same bounded reader, one buffer
// from pugixml's allocator handed over to the document, the same parse options), so both sides pay
// the same reading and page faults. The files are full tables of realistic rows from the seeded
// configuration generator: varied lengths, mixed types, non-ASCII mnemonics.
//
// Wall time: every run alternates reference and measured path and keeps the fastest of each; three
// runs give the ratio's minimum and median. With --instructions each path runs once between
// callgrind requests instead (run it under `valgrind --tool=callgrind`, see instructions.sh).
#include "ConfigGenerator.h"
#include "base/Session.h"
#include "base/Workspace.h"
#include "common/InputFile.h"
#include "common/Messages.h"
#include "image/Compile.h"
#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"
#include "rules/RuleTable.h"
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"
#include "rules/ui/RuleGrid.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// The full configuration in Full/, and in Empty/ the same ParGen.xml without rules files.
struct Folder
{
    QTemporaryDir dir;
    QString full;
    QString empty;
    QString parGen;
    QString lorawan;
    QString modbus;
    int uplinkCapacity = 256;

    Folder()
    {
        test::ConfigGenerator generator(20261213);
        const test::GeneratedConfig config = generator.generateFull();
        full = dir.filePath(u"Full"_s);
        empty = dir.filePath(u"Empty"_s);
        if (!dir.isValid() || !test::ConfigGenerator::write(config, full) || !QDir().mkpath(empty)) {
            std::fputs("cannot write the benchmark configuration\n", stderr);
            std::exit(2);
        }
        parGen = QDir(full).filePath(u"ParGen.xml"_s);
        lorawan = QDir(full).filePath(u"LoRaWAN_SetAccess.xml"_s);
        modbus = QDir(full).filePath(u"ModbusM_SetAccess.xml"_s);
        if (!QFile::copy(parGen, QDir(empty).filePath(u"ParGen.xml"_s))) {
            std::fputs("cannot write the benchmark configuration\n", stderr);
            std::exit(2);
        }
        uplinkCapacity = config.parGen->contains("<LoRa_FPort>Variable<") ? 223 : 256;
    }
};

// Answers every message silently, so that nothing but the windows' own work is measured.
class SilentMessages final : public Messages
{
public:
    bool show(MessageKind, const QString &) override { return true; }
};

// A rule window of each configuration, as each reopening of a window drops the rules it held before;
// open() shows one until it is painted, close() closes it (not measured).
template <typename Window> class WindowPair
{
public:
    WindowPair(Session &session, const Folder &folder, int fullRules)
        : m_session(session), m_folder(folder), m_fullRules(fullRules), m_empty(session), m_full(session)
    {
    }

    void open(bool full)
    {
        m_session.setConfiguration(Set_Files(QString(), full ? m_folder.full : m_folder.empty));
        Window &window = full ? m_full : m_empty;
        window.showStep();
        QCoreApplication::processEvents(); // the first painting of the window
        if (!window.isVisible() || window.grid(0)->ruleTable()->ruleCount() != (full ? m_fullRules : 0)) {
            std::fputs("a rule window did not open with the expected rules\n", stderr);
            std::exit(2);
        }
    }

    void close(bool full)
    {
        (full ? m_full : m_empty).done(QDialog::Rejected); // without the question about unsaved changes
        QCoreApplication::processEvents();
    }

private:
    Session &m_session;
    const Folder &m_folder;
    int m_fullRules;
    Window m_empty;
    Window m_full;
};

// Reading and parsing `path` the way the XML layer reads a file, without any of its checks.
void parseReference(const QString &path)
{
    const InputFile file(path);
    const auto size = static_cast<std::size_t>(std::max<qint64>(file.size(), 1));
    void *buffer = pugi::get_memory_allocation_function()(size);
    file.read(static_cast<char *>(buffer));
    pugi::xml_document doc;
    constexpr unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments |
                                 pugi::parse_pi | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    if (!doc.load_buffer_inplace_own(buffer, static_cast<std::size_t>(file.size()), options, pugi::encoding_auto)) {
        std::fputs("the reference cannot parse a benchmark file\n", stderr);
        std::exit(2);
    }
}

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(2);
}

struct Goal
{
    const char *name;
    double limit; // the ratio must not exceed it
    std::function<void()> reference;
    std::function<void()> measured;
    // Run after each side, not measured: (true) after the measured path, (false) after the reference.
    std::function<void(bool)> after = [](bool) {};
};

double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median3(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const bool instructions = app.arguments().contains(u"--instructions"_s);
    const Folder folder;
    SilentMessages silent;
    Session session(silent);
    WindowPair<ModbusRequestsWindow> modbusWindows(session, folder, 512);
    WindowPair<LoRaWANRulesWindow> lorawanWindows(session, folder, folder.uplinkCapacity);

    LoRaWANRules loaded;
    loaded.open(LoRaWANRules::readContext(folder.parGen));
    (void)loaded.load(folder.lorawan);
    ModbusRequests loadedRequests;
    loadedRequests.open();
    (void)loadedRequests.load(folder.modbus);

    const std::vector<Goal> goals = {
        {"compile / parse", 1.5,
         [&] {
             parseReference(folder.parGen);
             parseReference(folder.lorawan);
             parseReference(folder.modbus);
         },
         [&] {
             const CompiledBanks banks = Compile_Banks(folder.parGen, folder.lorawan, folder.modbus);
             // Disabled rows are not compiled: about one in seven of the generated rows.
             if (banks.modbusRecords < 700 || banks.uplinkRules < folder.uplinkCapacity / 2) {
                 fail("the benchmark configuration is not full");
             }
         }},
        {"modbus first load+check / parse", 3.0, [&] { parseReference(folder.modbus); },
         [&] {
             ModbusRequests requests;
             requests.open();
             const RulesLoad load = requests.load(folder.modbus);
             if (requests.check() || requests.readTable().ruleCount() != 512 || load.surplus != 0) {
                 fail("the full Modbus file did not load and pass");
             }
         }},
        {"lorawan first load+check / parse", 3.0, [&] { parseReference(folder.lorawan); },
         [&] {
             LoRaWANRules rules;
             rules.open(LoRaWANRules::readContext(folder.parGen));
             const RulesLoad load = rules.load(folder.lorawan);
             if (rules.check() || rules.uplink().ruleCount() != folder.uplinkCapacity || load.surplus != 0) {
                 fail("the full LoRaWAN file did not load and pass");
             }
         }},
        {"modbus reload+check / parse (information)", 0, [&] { parseReference(folder.modbus); },
         [&] {
             loadedRequests.open();
             (void)loadedRequests.load(folder.modbus);
             (void)loadedRequests.check();
         }},
        {"lorawan reload+check / parse (information)", 0, [&] { parseReference(folder.lorawan); },
         [&] {
             loaded.open(LoRaWANRules::readContext(folder.parGen));
             (void)loaded.load(folder.lorawan);
             (void)loaded.check();
         }},
        // Last: the windows leave the heap in a state that slows the parsing references above.
        {"modbus window full / empty, until painted", 1.5, [&] { modbusWindows.open(false); },
         [&] { modbusWindows.open(true); }, [&](bool full) { modbusWindows.close(full); }},
        {"lorawan window full / empty, until painted", 1.5, [&] { lorawanWindows.open(false); },
         [&] { lorawanWindows.open(true); }, [&](bool full) { lorawanWindows.close(full); }},
    };

    if (instructions) {
        // One warm-up each, then each side once between callgrind's counter resets and dumps.
        for (const Goal &goal : goals) {
            goal.reference();
            goal.after(false);
            goal.measured();
            goal.after(true);
            // The dumps are numbered in order; the names printed here go with them two by two.
            std::printf("%s\n", goal.name);
            std::fflush(stdout);
            CALLGRIND_ZERO_STATS;
            goal.reference();
            CALLGRIND_DUMP_STATS;
            goal.after(false);
            CALLGRIND_ZERO_STATS;
            goal.measured();
            CALLGRIND_DUMP_STATS;
            goal.after(true);
        }
        return 0;
    }

    const int rounds = std::max(5, qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
                                       : 60);
    bool allMet = true;
    std::vector<std::string> lines;
    for (const Goal &goal : goals) {
        std::vector<double> ratios;
        double bestReference = 1e9;
        double bestMeasured = 1e9;
        for (int run = 0; run < 3; ++run) {
            double reference = 1e9;
            double measured = 1e9;
            for (int i = 0; i < rounds; ++i) {
                reference = std::min(reference, seconds(goal.reference));
                goal.after(false);
                measured = std::min(measured, seconds(goal.measured));
                goal.after(true);
            }
            ratios.push_back(measured / reference);
            bestReference = std::min(bestReference, reference);
            bestMeasured = std::min(bestMeasured, measured);
        }
        const double low = *std::min_element(ratios.begin(), ratios.end());
        const double middle = median3(ratios);
        const bool met = goal.limit <= 0 || middle <= goal.limit;
        allMet = allMet && met;
        char line[256];
        if (goal.limit > 0) {
            std::snprintf(line, sizeof line, "%-44s %5.2f min %5.2f median  (%.0f / %.0f us)  goal <= %.1f  %s",
                          goal.name, low, middle, bestMeasured * 1e6, bestReference * 1e6, goal.limit,
                          met ? "PASS" : "FAIL");
        } else {
            std::snprintf(line, sizeof line, "%-44s %5.2f min %5.2f median  (%.0f / %.0f us)", goal.name, low,
                          middle, bestMeasured * 1e6, bestReference * 1e6);
        }
        lines.emplace_back(line);
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
    return allMet ? 0 : 1;
}
