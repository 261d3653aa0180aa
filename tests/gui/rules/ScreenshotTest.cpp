/*
 * Writes PNG pictures of the LoRaWAN rules window and the Modbus requests window, each filled from
 * sample rule files. The fixture reads the target folder from the environment and opens the Plant
 * project for each test. Each test skips when that folder is empty. Otherwise it writes its
 * configuration files, constructs the window over the workspace session and passes it to grab,
 * which shows it, lets events run, saves the picture and rejects the window. The files are always
 * written before the window is built and shown.
 */
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"

#include "RuleWindowFixture.h"

#include <QDir>
#include <QPixmap>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

// Pictures of the two windows with a sample configuration, for the documentation: runs only when
// ORDALIS_SCREENSHOT_DIR names the folder to write them to.
class RuleWindowPictures : public ::testing::Test
{
public:
    RuleWindowPictures()
    {
        // An unset variable gives an empty string, and the tests below skip on an empty folder.
        folder = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR");
        // The configuration paths used by the tests belong to this project, so it must be open
        // before any file is written.
        workspace.openProject(u"Plant"_s);
    }

    // Shows `window`, grabs it to `name` in the folder and closes it.
    void grab(FrameWindow &window, const QString &name)
    {
        // The assertion returns from grab when the window stayed hidden, so no picture of a closed
        // window is saved.
        window.showStep();
        ASSERT_TRUE(window.isVisible());
        // Lets pending events run for 200 ms, so the window has laid out and painted before it is
        // grabbed.
        QTest::qWait(200);
        const QString path = QDir(folder).filePath(name);
        // A failed save is reported with the full path but does not end the test, so the window is
        // still rejected below.
        EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
        window.reject();
    }

    QString folder;
    TestWorkspace workspace;
    MessageRecorder recorder;
};

TEST_F(RuleWindowPictures, LoRaWANRules)
{
    if (folder.isEmpty()) {
        GTEST_SKIP() << "set ORDALIS_SCREENSHOT_DIR to write the pictures";
    }
    // The general parameters are written too, with a variable FPort and a payload size of 51.
    workspace.writeFile(
        workspace.configuration().parGenFile,
        "<Par_Gen><LoRa_FPort>Variable</LoRa_FPort><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
    // Four uplink rows, one of them disabled and one with an empty Time, plus one downlink row,
    // give the picture a mix of ticked and unticked cells.
    workspace.writeFile(
        workspace.configuration().loRaWANRulesFile,
        "<LoRaWAN_Set_Access><LoRaWAN_Uplink>"
        R"(<row Enable="Y" StartByte="0" NumByte="8" OnChange="Y" OnCMD="N" OnTimer="Y" Time="900" FPort="2" Mnemonic="Boiler temperatures"/>)"
        R"(<row Enable="Y" StartByte="8" NumByte="4" OnChange="Y" OnCMD="Y" OnTimer="N" Time="" FPort="3" Mnemonic="Pump states"/>)"
        R"(<row Enable="N" StartByte="12" NumByte="16" OnChange="N" OnCMD="Y" OnTimer="Y" Time="3600" FPort="4" Mnemonic="Energy counters, spare"/>)"
        R"(<row Enable="Y" StartByte="28" NumByte="2" OnChange="N" OnCMD="N" OnTimer="Y" Time="60" FPort="5" Mnemonic="Alarm word"/>)"
        "</LoRaWAN_Uplink><LoRaWAN_Downlink>"
        R"(<row Enable="Y" StartByte="100" NumByte="2" FPort="10" Mnemonic="Set points"/>)"
        "</LoRaWAN_Downlink></LoRaWAN_Set_Access><!--SW_VERSION = 1.002-->");
    LoRaWANRulesWindow window(workspace.session());
    grab(window, u"lorawan-rules.png"_s);
}

TEST_F(RuleWindowPictures, ModbusRequests)
{
    if (folder.isEmpty()) {
        GTEST_SKIP() << "set ORDALIS_SCREENSHOT_DIR to write the pictures";
    }
    // Four read requests over three slaves and four point types, one of them disabled, plus one
    // write request.
    workspace.writeFile(
        workspace.configuration().modbusRulesFile,
        "<EtherNetIP_to_Modbus><Modbus_Read>"
        R"(<row Enable="Y" Slave_ID="1" Type="Holding Register" Address="100" NPoint="4" PollTime="1000" MaxError="3" Position="0" Bit="" Swap="N" SwapWord="N" Index_Topic="" Mnemonic="Boiler temperatures"/>)"
        R"(<row Enable="Y" Slave_ID="1" Type="Coil Status" Address="0" NPoint="16" PollTime="500" MaxError="3" Position="8" Bit="0" Swap="N" SwapWord="N" Index_Topic="" Mnemonic="Pump states"/>)"
        R"(<row Enable="Y" Slave_ID="2" Type="Input Register" Address="3000" NPoint="8" PollTime="5000" MaxError="0" Position="12" Bit="" Swap="Y" SwapWord="Y" Index_Topic="" Mnemonic="Energy counters"/>)"
        R"(<row Enable="N" Slave_ID="3" Type="Input Status" Address="10" NPoint="4" PollTime="1000" MaxError="0" Position="28" Bit="4" Swap="N" SwapWord="N" Index_Topic="" Mnemonic="Door contacts, spare"/>)"
        "</Modbus_Read><Modbus_Write>"
        R"(<row Enable="Y" Slave_ID="1" Type="Holding Register" Address="200" NPoint="1" PollTime="0" OnChange="Y" OnCMD="N" MaxError="0" Position="100" Bit="" Swap="N" SwapWord="N" Mnemonic="Set point"/>)"
        "</Modbus_Write></EtherNetIP_to_Modbus><!--SW_VERSION = 1.002-->");
    ModbusRequestsWindow window(workspace.session());
    grab(window, u"modbus-requests.png"_s);
}

} // namespace
