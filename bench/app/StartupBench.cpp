// Start-up of the configurator up to its main window on screen, against a bare Qt program that
// shows an empty window, both measured in the same process. Every iteration starts from a new
// QApplication, as a program start does.

#include "base/Session.h"
#include "base/Startup.h"
#include "common/ui/BoxMessages.h"
#include "app/MainWindow.h"
#include "common/ui/FrameWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

int g_argc = 1;
char g_name[] = "bench_shell_startup";
char *g_argv[] = {g_name, nullptr};

// Shows `widget` and handles events until its window is on screen.
void showAndWait(QWidget &widget)
{
    widget.show();
    for (int round = 0; round < 1000000; ++round) {
        if (widget.windowHandle() && widget.windowHandle()->isExposed()) {
            return;
        }
        QCoreApplication::processEvents();
    }
}

// A program folder as after some use: settings naming a configuration that exists.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        QDir(m_dir.path()).mkpath(u"PROJECTS/Plant A/bin"_s);
        QFile settings(m_dir.filePath(u"Ordalis.xml"_s));
        if (settings.open(QIODevice::WriteOnly)) {
            settings.write("<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
                           "<lastipadd><ipaddress>10.0.0.5</ipaddress></lastipadd>"
                           "<lastlang><language>English</language></lastlang></Conf_Settings>");
        }
    }
    [[nodiscard]] QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

void BM_BareWindowShown(benchmark::State &state)
{
    for (auto _ : state) {
        QApplication app(g_argc, g_argv);
        QWidget window;
        window.resize(694, 440);
        showAndWait(window);
        state.PauseTiming();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The least any window with text costs: the bare window plus a few labels in the three fonts the
// main window uses. On Linux the first text of a program loads the font configuration, which an
// empty window never does; this figure shows how much of the start-up that is.
void BM_TextWindowShown(benchmark::State &state)
{
    for (auto _ : state) {
        QApplication app(g_argc, g_argv);
        QWidget window;
        window.resize(694, 440);
        const QFont font = ordalis::programFont();
        window.setFont(font);
        QFont bold = font;
        bold.setBold(true);
        QFont large = font;
        large.setPixelSize(32);
        const QFont fonts[] = {font, bold, large};
        for (int i = 0; i < 3; ++i) {
            auto *label = new QLabel(u"Step %1"_s.arg(i + 1), &window);
            label->setFont(fonts[i]);
            label->move(16, 40 * i);
        }
        showAndWait(window);
        state.PauseTiming();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// `untilAllWindows`: also wait until the windows of the steps exist behind the main window, and count
// the longest turn of the event loop meanwhile (the window answers nothing during a turn), as the mean
// over the iterations of each one's longest.
void runMainWindow(benchmark::State &state, bool untilAllWindows)
{
    const ProgramFolder folder;
    double longestTurns = 0;
    for (auto _ : state) {
        double longestTurn = 0;
        QApplication app(g_argc, g_argv);
        ordalis::BoxMessages boxes;
        {
            ordalis::Session session(boxes);
            ordalis::Start_Workspace(session, folder.path());
            ordalis::MainWindow window(session);
            showAndWait(window);
            while (untilAllWindows && !window.windowsCreated()) {
                const auto start = std::chrono::steady_clock::now();
                QCoreApplication::processEvents();
                longestTurn = std::max(
                    longestTurn, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            state.PauseTiming();
            longestTurns += longestTurn;
            window.hide();
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
    }
    if (untilAllWindows) {
        state.counters["longest_turn_ms"] = longestTurns / static_cast<double>(state.iterations());
    }
}

void BM_MainWindowShown(benchmark::State &state)
{
    runMainWindow(state, false);
}

void BM_MainWindowAndStepWindows(benchmark::State &state)
{
    runMainWindow(state, true);
}

BENCHMARK(BM_BareWindowShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TextWindowShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MainWindowAndStepWindows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
