// The data map with full tables (512 read and 512 write requests, 256 uplink and 256 downlink rules)
// and with empty ones: building the map from the tables, building it and painting the view, and the
// whole refresh of the window after a change. The goal is a full configuration painted in under 50 ms.

#include "base/Session.h"
#include "base/Texts.h"
#include "datamap/DataMap.h"
#include "datamap/ui/DataMapView.h"
#include "datamap/ui/DataMapWindow.h"
#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

using M = ModbusRequests;
using L = LoRaWANRules;

// The four tables, filled to capacity or left empty. The full requests mix status and register
// types over the whole area, with overlaps, so that every kind of finding occurs.
struct Tables
{
    ModbusRequests requests;
    LoRaWANRules rules;

    explicit Tables(bool full)
    {
        requests.open();
        rules.open(LoRaWANContext{true, 242});
        if (!full) {
            return;
        }
        for (int r = 0; r < M::Capacity; ++r) {
            const bool status = r % 3 == 0;
            RuleTable &read = requests.readTable();
            read.setField(r, M::ReadSlaveID, u"1"_s);
            read.setField(r, M::ReadType, status ? u"Coil Status"_s : u"Holding Register"_s);
            read.setField(r, M::ReadNPoint, status ? u"13"_s : u"2"_s);
            read.setField(r, M::ReadPosition, QString::number((r * 3) % 1490));
            read.setField(r, M::ReadStartBit, QString::number(r % 8));
            RuleTable &write = requests.writeTable();
            write.setField(r, M::WriteSlaveID, u"2"_s);
            write.setField(r, M::WriteType, status ? u"Coil Status"_s : u"Holding Register"_s);
            write.setField(r, M::WriteNPoint, status ? u"9"_s : u"1"_s);
            write.setField(r, M::WritePosition, QString::number((r * 5) % 1495));
            write.setField(r, M::WriteStartBit, QString::number(r % 8));
        }
        for (int r = 0; r < L::FixedCapacity; ++r) {
            rules.uplink().setField(r, L::UpStartByte, QString::number((r * 7) % 1530));
            rules.uplink().setField(r, L::UpNumByte, QString::number(1 + r % 40));
            rules.downlink().setField(r, L::DownStartByte, QString::number((r * 11) % 1520));
            rules.downlink().setField(r, L::DownNumByte, QString::number(1 + r % 30));
        }
    }

    [[nodiscard]] DataMap map() const
    {
        return DataMap::compute(requests.readTable(), requests.writeTable(), rules.uplink(), rules.downlink());
    }
};

void BM_Compute(benchmark::State &state)
{
    const Tables tables(state.range(0) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tables.map());
    }
    state.counters["findings"] = double(tables.map().findings().size());
}

// Build the map and paint the whole view into an image, at the window's default zoom.
void BM_ComputeAndPaint(benchmark::State &state)
{
    const Tables tables(state.range(0) != 0);
    const Texts texts;
    DataMapView view(texts);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.setMap(tables.map());
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// What the window does after a change of a table: the map built again, the findings listed anew
// (1536 of them with the full tables) and the view painted.
void BM_WindowRefresh(benchmark::State &state)
{
    const Tables tables(state.range(0) != 0);
    Session session;
    DataMapWindow window(session);
    window.showTables(&tables.requests.readTable(), &tables.requests.writeTable(), &tables.rules.uplink(),
                      &tables.rules.downlink());
    QImage image(window.W_DataMap->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.refresh();
        window.W_DataMap->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    window.close();
}

} // namespace

BENCHMARK(BM_WindowRefresh)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compute)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeAndPaint)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
