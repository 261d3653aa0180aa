// Pictures of the windows for the README, with a sample configuration: `make screenshots` runs this
// program under a virtual display (or the offscreen platform) and writes docs/<window>.png; it also
// writes the same sample configuration to data/sample/Example, which ships with the program.
//   ordalis-screenshots OUTPUT_FOLDER
//   ordalis-screenshots --write-sample FOLDER

#include "app/MainWindow.h"
#include "base/Session.h"
#include "base/Startup.h"
#include "base/Workspace.h"
#include "comm_settings/CommParams.h"
#include "comm_settings/ui/CommSettingsWindow.h"
#include "common/Paths.h"
#include "common/ui/FrameWindow.h"
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"
#include "update/ui/UpdateWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

// Four uplink rules cover bytes 0-7, 8-11, 12-27 and 28-29, and one downlink rule covers byte 100.
// The Modbus rows below fill the same places at Position 0, 8, 12, 28 and 100, so rules and
// requests line up.
const QByteArray LoRaWANRulesSample =
    "<LoRaWAN_Set_Access><LoRaWAN_Uplink>"
    R"(<row Enable="Y" StartByte="0" NumByte="8" OnChange="Y" OnCMD="N" OnTimer="Y" Time="900" FPort="2" Mnemonic="Boiler temperatures"/>)"
    R"(<row Enable="Y" StartByte="8" NumByte="4" OnChange="Y" OnCMD="Y" OnTimer="N" Time="" FPort="3" Mnemonic="Pump states"/>)"
    R"(<row Enable="N" StartByte="12" NumByte="16" OnChange="N" OnCMD="Y" OnTimer="Y" Time="3600" FPort="4" Mnemonic="Energy counters, spare"/>)"
    R"(<row Enable="Y" StartByte="28" NumByte="2" OnChange="N" OnCMD="N" OnTimer="Y" Time="60" FPort="5" Mnemonic="Alarm word"/>)"
    "</LoRaWAN_Uplink><LoRaWAN_Downlink>"
    R"(<row Enable="Y" StartByte="100" NumByte="2" FPort="10" Mnemonic="Set points"/>)"
    "</LoRaWAN_Downlink></LoRaWAN_Set_Access><!--SW_VERSION = 1.002-->";

// As with the uplink rows above, one read row has Enable="N", so both enabled and disabled rows
// appear.
const QByteArray ModbusRequestsSample =
    "<EtherNetIP_to_Modbus><Modbus_Read>"
    R"(<row Enable="Y" Slave_ID="1" Type="Holding Register" Address="100" NPoint="4" PollTime="1000" MaxError="3" Position="0" Bit="" Swap="N" SwapWord="N" Index_Topic="" Mnemonic="Boiler temperatures"/>)"
    R"(<row Enable="Y" Slave_ID="1" Type="Coil Status" Address="0" NPoint="16" PollTime="500" MaxError="3" Position="8" Bit="0" Swap="N" SwapWord="N" Index_Topic="" Mnemonic="Pump states"/>)"
    R"(<row Enable="Y" Slave_ID="2" Type="Input Register" Address="3000" NPoint="8" PollTime="5000" MaxError="0" Position="12" Bit="" Swap="Y" SwapWord="Y" Index_Topic="" Mnemonic="Energy counters"/>)"
    R"(<row Enable="N" Slave_ID="3" Type="Input Status" Address="10" NPoint="4" PollTime="1000" MaxError="0" Position="28" Bit="4" Swap="N" SwapWord="N" Index_Topic="" Mnemonic="Door contacts, spare"/>)"
    "</Modbus_Read><Modbus_Write>"
    R"(<row Enable="Y" Slave_ID="1" Type="Holding Register" Address="200" NPoint="1" PollTime="0" OnChange="Y" OnCMD="N" MaxError="0" Position="100" Bit="" Swap="N" SwapWord="N" Mnemonic="Set point"/>)"
    "</Modbus_Write></EtherNetIP_to_Modbus><!--SW_VERSION = 1.002-->";

// True only when the file opened and every byte was written; WriteOnly truncates any file already
// at the path.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Shows `window`, lets it paint, and writes its picture to `path`.
bool picture(QWidget &window, const QString &path)
{
    // Frame windows are shown through showStep rather than plain show.
    if (auto *frame = qobject_cast<FrameWindow *>(&window)) {
        frame->showStep();
    } else {
        window.show();
    }
    // Waits up to five seconds; a window that is never exposed is reported on stderr but is still
    // grabbed and saved.
    if (!QTest::qWaitForWindowExposed(&window, 5000)) {
        std::fprintf(stderr, "ordalis-screenshots: %s was not shown\n", qPrintable(path));
    }
    // Gives the window 300 ms of event processing to lay out and paint before grab copies it.
    QTest::qWait(300);
    const bool saved = window.grab().save(path);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    window.hide();
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Accepts either one output folder or --write-sample with one folder; anything else prints the
    // usage and exits with 2.
    if (args.size() != 2 && !(args.size() == 3 && args[1] == u"--write-sample")) {
        std::fputs("Usage: ordalis-screenshots OUTPUT_FOLDER\n"
                   "       ordalis-screenshots --write-sample FOLDER   (the sample configuration the pictures show)\n",
                   stderr);
        return 2;
    }
    if (args.size() == 3) {
        const QString folder = args[2];
        QDir().mkpath(folder);
        // The configuration takes its name from the folder's last path component, so
        // data/sample/Example gives Example.
        const Configuration sample = Set_Files(QFileInfo(folder).fileName(), folder);
        Communication_Parameters values;
        // Saved with LoRa_FPort set to Variable; every other parameter keeps its
        // default-constructed value.
        values.LoRa_FPort = u"Variable"_s;
        saveParGen(values, sample.parGenFile);
        const bool written =
            writeFile(sample.loRaWANRulesFile, LoRaWANRulesSample) && writeFile(sample.modbusRulesFile, ModbusRequestsSample);
        return written ? 0 : 1;
    }
    const QString out = args[1];
    QDir().mkpath(out);
    // The workspace lives in this temporary folder, which QTemporaryDir removes when main returns.
    QTemporaryDir data;
    if (!data.isValid()) {
        std::fputs("ordalis-screenshots: no temporary folder\n", stderr);
        return 1;
    }

    Session session;
    Start_Workspace(session, data.path());
    Configuration plant;
    // Any non-zero result from Create_Configuration ends the run with status 1.
    if (Create_Configuration(session.folders.projects, u"Plant"_s, plant) != 0) {
        std::fputs("ordalis-screenshots: the sample configuration could not be created\n", stderr);
        return 1;
    }
    Communication_Parameters values;
    values.LoRa_FPort = u"Variable"_s;
    saveParGen(values, plant.parGenFile);
    writeFile(plant.loRaWANRulesFile, LoRaWANRulesSample);
    writeFile(plant.modbusRulesFile, ModbusRequestsSample);
    // Set before any window is constructed from the session.
    session.setConfiguration(plant);

    // picture is called before '&& all' is evaluated, so a failed picture never skips the later
    // ones; all ends false if any one failed.
    bool all = true;
    {
        // Each window lives in its own block and is destroyed before the next one is built.
        MainWindow window(session);
        all = picture(window, QDir(out).filePath(u"main-window.png"_s)) && all;
    }
    {
        CommSettingsWindow window(session);
        all = picture(window, QDir(out).filePath(u"communication-settings.png"_s)) && all;
    }
    {
        LoRaWANRulesWindow window(session);
        all = picture(window, QDir(out).filePath(u"lorawan-rules.png"_s)) && all;
    }
    {
        ModbusRequestsWindow window(session);
        all = picture(window, QDir(out).filePath(u"modbus-requests.png"_s)) && all;
    }
    {
        UpdateWindow window(session);
        all = picture(window, QDir(out).filePath(u"update-window.png"_s)) && all;
    }
    // Exit 0 only when all five pictures were saved.
    return all ? 0 : 1;
}
