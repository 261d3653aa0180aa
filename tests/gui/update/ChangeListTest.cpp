/*
 * Follows the Changes… button of the update window across three states: before any update, right
 * after a successful one, and after the general parameters were edited. The fixture writes
 * parameters with an address ending in 205 and a network session key, then builds the window with
 * scripted echo, resolver and clock. changes() clicks the button and returns the one message
 * recorded. The test runs a full update through a shell script that exits 0, rewrites the address
 * and the key, and checks that the list names both, with the key shown only as changed.
 */
#include "update/ui/UpdateWindow.h"

#include "EchoFakes.h"
#include "FindControl.h"
#include "TestWorkspace.h"
#include "base/Texts.h"
#include "common/Messages.h"
#include "update/UpdaterJob.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::test;

namespace {

// Put into echo.thereafter, so that the device test gets an answer.
constexpr int Reply = 17;
// Session key of the first configuration; the test later writes another one and expects neither
// value in the list.
const QByteArray kKey = "2B7E151628AED2A6ABF7158809CF4F3C";

// Only the last address byte and the key vary; the first three address bytes stay 192, 168 and 2.
QByteArray parGen(const QByteArray &lastOctet, const QByteArray &key)
{
    return "<Par_Gen><Ethernet_IP1>192</Ethernet_IP1><Ethernet_IP2>168</Ethernet_IP2><Ethernet_IP3>2</Ethernet_IP3>"
           "<Ethernet_IP4>" +
           lastOctet + "</Ethernet_IP4><LoRa_Network_Session_Key>" + key +
           "</LoRa_Network_Session_Key><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>";
}

class ChangeList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ws.openProject(u"Plant"_s);
        ws.changeSettings([&](Settings &s) { s.lastIpAddress = u"127.0.0.1"_s; });
        ws.writeFile(ws.configuration().parGenFile, parGen("205", kKey));
        window = std::make_unique<UpdateWindow>(ws.session());
        window->setEchoServices(&echo, &resolver, clock.function());
        window->setUpdaterTimeLimit(60000);
    }

    // Clicks Changes… and returns the message it shows.
    QString changes()
    {
        recorder.clear();
        QTest::mouseClick(findControl<QPushButton>(window.get(), u"Btn_Changes"_s), Qt::LeftButton);
        EXPECT_EQ(recorder.entries.size(), 1u);
        // When nothing was recorded, the check above fails and an empty text is returned, so the
        // caller's comparison fails too instead of reading an absent entry.
        return recorder.entries.empty() ? QString() : recorder.last();
    }

    TestWorkspace ws;
    MessageRecorder &recorder = ws.recorder();
    FakeClock clock;
    ScriptedEcho echo{clock};
    FakeResolver resolver;
    std::unique_ptr<UpdateWindow> window;
};

} // namespace

#ifndef Q_OS_WIN
// Relies on a shell script run as the updater, so it is left out on Windows.
TEST_F(ChangeList, FirstUpdateThenNothingThenTheEditsWithTheKeyMasked)
{
    const Texts &texts = ws.session().texts;
    const QString updater = QDir(ws.dir()).filePath(updaterProgramName());
    // A script that exits 0 at once is put where the window looks for the updater, so the run
    // succeeds.
    ws.writeFile(updater, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    echo.thereafter = Reply;
    // As the main window opens it: the images compiled and saved, then the window shown.
    Update_Device(*window);
    ASSERT_TRUE(window->isVisible()) << recorder.last().toStdString();
    EXPECT_EQ(findControl<QPushButton>(window.get(), u"Btn_Changes"_s)->text(), texts.text(1070));
    EXPECT_EQ(changes(), u"first update of this configuration"_s);

    findControl<QLineEdit>(window.get(), u"E_IP1"_s)->setText(u"127"_s);
    QTest::mouseClick(findControl<QPushButton>(window.get(), u"Btn_Update"_s), Qt::LeftButton);
    // The run goes on between events; the bound only keeps a broken run from hanging the suite.
    const QDeadlineTimer bound(120000);
    while (window->busy() && !bound.hasExpired()) {
        QTest::qWait(5);
    }
    ASSERT_FALSE(window->busy());
    // The successful run must have copied the first image into bin/sent.
    ASSERT_TRUE(QFile::exists(QDir(ws.configuration().folder).filePath(u"bin/sent/bank1.bin"_s)))
        << recorder.last().toStdString();
    // Right after the update, the list reports that nothing changed.
    EXPECT_EQ(changes(), texts.text(1073));

    // Second configuration, with last byte 206 and a new key: the list joins text 1074 with one
    // line for each changed field, and the key line shows no value.
    ws.writeFile(ws.configuration().parGenFile, parGen("206", "000102030405060708090A0B0C0D0E0F"));
    EXPECT_EQ(changes(), QStringList({texts.text(1074), u"ip_address: 192.168.2.205 → 192.168.2.206"_s,
                                      u"lorawan.network_session_key: changed (hidden)"_s})
                             .join(u'\n'));
}
#endif
