// Opening the two rule windows with full rules files and with no file, in turn in the same run: the
// grids must not make a full configuration noticeably slower to open than an empty one (counter
// "ratio", full over empty, medians of the openings).

#include "base/Session.h"
#include "base/Texts.h"
#include "rules/LoRaWANRules.h"
#include "common/Messages.h"
#include "rules/ModbusRequests.h"
#include "rules/ui/RuleGrid.h"
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// Answers every message silently, so that nothing but the windows' own work is measured.
class SilentMessages final : public Messages
{
public:
    bool show(MessageKind, const QString &) override { return true; }
};

// Two configurations with the same ParGen.xml: "Full" with every rule and request the tables hold,
// "Empty" without rules files.
struct Workspace
{
    QTemporaryDir dir;
    QString full;
    QString empty;
    SilentMessages silent;
    Session session{silent};

    Workspace()
    {
        full = dir.filePath(u"Full"_s);
        empty = dir.filePath(u"Empty"_s);
        QDir().mkpath(full);
        QDir().mkpath(empty);
        for (const QString &folder : {empty, full}) {
            activate(folder);
            QFile parGen(session.configuration().parGenFile);
            if (!parGen.open(QIODevice::WriteOnly) ||
                parGen.write("<Par_Gen><LoRa_FPort>Fixed</LoRa_FPort><LoRa_Payload_Size>242</LoRa_Payload_Size>"
                             "</Par_Gen>") < 0) {
                throw std::runtime_error("cannot write ParGen.xml");
            }
        }

        LoRaWANRules rules;
        rules.open(LoRaWANRules::readContext(session.configuration().parGenFile));
        for (RuleTable *table : {&rules.uplink(), &rules.downlink()}) {
            for (int r = 0; r < table->capacity(); ++r) {
                QStringList fields = table->newRow();
                fields[1] = QString::number(r * 6); // Start Byte
                fields[2] = u"6"_s;                 // Num. Byte
                fields.back() = u"Rule number %1 of the table"_s.arg(r);
                table->setRowFields(r, fields);
            }
        }
        rules.save(session.configuration().loRaWANRulesFile);

        ModbusRequests requests;
        requests.open();
        for (RuleTable *table : {&requests.readTable(), &requests.writeTable()}) {
            for (int r = 0; r < table->capacity(); ++r) {
                QStringList fields = table->newRow();
                fields[1] = QString::number(r % 247 + 1); // Slave ID
                fields[2] = u"Holding Register"_s;
                fields[3] = QString::number(r * 2); // Address
                fields[4] = u"1"_s;                 // NPoint
                fields[5] = u"1000"_s;              // Poll Time
                fields.back() = u"Request number %1 of the table"_s.arg(r);
                table->setRowFields(r, fields);
            }
        }
        requests.save(session.configuration().modbusRulesFile);
    }

    void activate(const QString &folder) { session.setConfiguration(Set_Files(QString(), folder)); }
};

Workspace &workspace()
{
    static Workspace instance;
    return instance;
}

// Shows `window` until its grids are painted; false when it did not open with `expectedRules` in
// its first grid. The closing is left to the caller.
template <typename Window> bool showOnce(Window &window, int expectedRules)
{
    window.showStep();
    QCoreApplication::processEvents(); // the first painting of the window
    return window.isVisible() && window.grid(0)->ruleTable()->ruleCount() == expectedRules;
}

template <typename Window> void closeWindow(Window &window)
{
    window.done(QDialog::Rejected); // closes without the question about unsaved changes
    QCoreApplication::processEvents();
}

qint64 median(std::vector<qint64> samples)
{
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// Opens the window with no rules file and with a full one in turn, so that both meet the same
// machine load; reports the median time of each and their ratio.
template <typename Window> void openBoth(benchmark::State &state, int fullRules)
{
    // One window per configuration, as each reopening of a window drops the rules it held before.
    Window emptyWindow(workspace().session);
    Window fullWindow(workspace().session);
    std::vector<qint64> emptyTimes;
    std::vector<qint64> fullTimes;
    bool failed = false;
    for (auto _ : state) {
        qint64 pair = 0;
        for (const bool full : {false, true}) {
            Window &window = full ? fullWindow : emptyWindow;
            workspace().activate(full ? workspace().full : workspace().empty);
            QElapsedTimer timer;
            timer.start();
            const bool opened = showOnce(window, full ? fullRules : 0);
            const qint64 elapsed = timer.nsecsElapsed();
            closeWindow(window);
            if (!opened) {
                failed = true;
                break;
            }
            (full ? fullTimes : emptyTimes).push_back(elapsed);
            pair += elapsed;
        }
        if (failed) {
            state.SkipWithError("the window did not open with the expected rules");
            break;
        }
        state.SetIterationTime(double(pair) / 1e9);
    }
    if (failed || emptyTimes.empty()) {
        return;
    }
    const double empty = double(median(emptyTimes)) / 1e6;
    const double full = double(median(fullTimes)) / 1e6;
    state.counters["empty_ms"] = empty;
    state.counters["full_ms"] = full;
    state.counters["ratio"] = full / empty;
}

void BM_Open_LoRaWANWindow(benchmark::State &state)
{
    openBoth<LoRaWANRulesWindow>(state, LoRaWANRules::FixedCapacity);
}

void BM_Open_ModbusWindow(benchmark::State &state)
{
    openBoth<ModbusRequestsWindow>(state, ModbusRequests::Capacity);
}

} // namespace

// The time of an iteration is that of both openings.
BENCHMARK(BM_Open_LoRaWANWindow)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Open_ModbusWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
