// Switching the language of the running program: the language file read alone, then the whole
// switch of the Options dialog (built-in texts, the language file, the texts of every window).
// Both language files set all 6400 entries; the iterations alternate between them, so every
// switch really changes every text.

#include "base/Session.h"
#include "base/Startup.h"
#include "common/ui/FrameWindow.h"
#include "base/Texts.h"
#include "base/LanguageFile.h"
#include "common/Messages.h"
#include "update/ui/UpdateWindow.h"
#include "rules/ui/LoRaWANRulesWindow.h"
#include "app/MainWindow.h"
#include "comm_settings/ui/CommSettingsWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"
#include "app/OptionsDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString LanguageA = u"Alfa"_s;
const QString LanguageB = u"Beta"_s;

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
}

// A program folder with an active configuration and two complete language files.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        QDir(m_dir.path()).mkpath(u"PROJECTS/Plant A/bin"_s);
        QDir(m_dir.path()).mkpath(u"LANGUAGE"_s);
        writeFile(m_dir.filePath(u"Ordalis.xml"_s),
                  "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj></Conf_Settings>");
        for (const QString &language : {LanguageA, LanguageB}) {
            QString content = u"[%1]\r\n"_s.arg(language);
            for (int n = 0; n < ordalis::Texts::Count; ++n) {
                content += ordalis::languageFileLine(n, u"%1 text number %2"_s.arg(language).arg(n)) + u"\r\n"_s;
            }
            writeFile(languageFile(language), "\xEF\xBB\xBF" + content.toUtf8());
        }
    }

    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString languageFile(const QString &language) const
    {
        return m_dir.filePath(u"LANGUAGE/"_s + language + u".lng"_s);
    }

private:
    QTemporaryDir m_dir;
};

// The main window with every window created, the step windows shown once so that their grids and
// lists are filled.
struct RunningProgram
{
    ProgramFolder folder;
    ordalis::MessageRecorder messages;
    ordalis::Session session{messages};
    std::unique_ptr<ordalis::MainWindow> window;

    RunningProgram()
    {
        ordalis::Start_Workspace(session, folder.path());
        window = std::make_unique<ordalis::MainWindow>(session);
        window->show();
        window->Create_Windows();
        for (ordalis::FrameWindow *step :
             std::initializer_list<ordalis::FrameWindow *>{window->commSettingsWindow(), window->loRaWANRulesWindow(),
                                                           window->modbusRequestsWindow(), window->updateWindow()}) {
            step->showStep();
            step->close();
        }
        // The switch is made from the Options dialog, which is on screen meanwhile.
        window->optionsDialog()->showStep();
        QCoreApplication::processEvents();
    }

    ~RunningProgram() { window.reset(); }
};

void BM_ReadLanguageFile(benchmark::State &state)
{
    RunningProgram program;
    const QString file = program.folder.languageFile(LanguageA);
    for (auto _ : state) {
        ordalis::Read_Language_File(program.session.texts, file);
    }
}

void BM_LoadLanguage(benchmark::State &state)
{
    RunningProgram program;
    bool alfa = true;
    for (auto _ : state) {
        (void)ordalis::Load_Language(program.session.texts, program.session.folders.language,
                                     alfa ? LanguageA : LanguageB);
        alfa = !alfa;
    }
}

// `untilPainted`: also until the windows on screen have drawn the new texts.
void runSwitch(benchmark::State &state, bool untilPainted)
{
    RunningProgram program;
    bool alfa = true;
    for (auto _ : state) {
        (void)ordalis::Load_Language(program.session.texts, program.session.folders.language,
                                     alfa ? LanguageA : LanguageB);
        ordalis::announceLanguageChange();
        if (untilPainted) {
            QCoreApplication::processEvents();
        }
        alfa = !alfa;
    }
    if (!program.window->Btn_New->text().startsWith(alfa ? LanguageB : LanguageA)) {
        state.SkipWithError("the texts were not applied");
    }
}

void BM_LoadLanguageAndChangeLanguage(benchmark::State &state)
{
    runSwitch(state, false);
}

void BM_LoadLanguageAndChangeLanguage_UntilPainted(benchmark::State &state)
{
    runSwitch(state, true);
}

BENCHMARK(BM_ReadLanguageFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadLanguage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadLanguageAndChangeLanguage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadLanguageAndChangeLanguage_UntilPainted)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
