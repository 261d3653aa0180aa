// ordalis-cli check and a hand-edited ParGen.xml whose LoRaWAN keys hold characters that are not
// hexadecimal digits: each such key is warned about under the file, and a warning fails nothing.
#include "TestWorkspace.h"
#include "ToolRunner.h"
#include "base/Texts.h"
#include "comm_settings/CommParams.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

test::ToolRun runCli(const QStringList &args)
{
    return test::runTool(QDir(test::distDir()).filePath(u"ordalis-cli"_s), args);
}

// Builds the exact line check prints for one key: the file prefix, then entry 675 with %1 replaced
// by the key's caption.
QString warning(const QString &caption)
{
    // Static, so the built-in texts are constructed once and shared by every call.
    static const Texts texts;
    return u"ParGen.xml: "_s + QString(texts.text(675)).replace(u"%1"_s, caption);
}

struct KeyCase
{
    const char *name;
    // Changes the default parameters before they are saved to ParGen.xml.
    std::function<void(Communication_Parameters &)> edit;
    QStringList warnings; // the captions warned about, in order
    int exitCode;
};

} // namespace

// Each case gets a fresh workspace, so one case's ParGen.xml cannot leak into the next.
TEST(CliCheck, NonHexKeys_WarnedUnderParGen_FailNothing)
{
    // The cases show that hex digits in either case pass, an empty key is not warned about, and
    // several bad keys are warned in the order the case lists them.
    const KeyCase cases[] = {
        {"all hex, either case",
         [](auto &v) { v.LoRa_Application_Key = u"00112233445566778899aabbccddeeFF"_s; },
         {},
         0},
        {"empty keys", [](auto &v) { v.LoRa_JoinEUI.clear(); }, {}, 0},
        {"G in the application key",
         [](auto &v) { v.LoRa_Application_Key = u"0011223344556677889900112233445G"_s; },
         {u"Application Key"_s},
         0},
        {"blank and letters in two keys",
         [](auto &v) {
             v.LoRa_Device_Address = u"12 34"_s;
             v.LoRa_Network_Session_Key = u"xyz"_s;
         },
         {u"Device Address"_s, u"Network Session Key"_s},
         0},
        {"warning beside a failure",
         [](auto &v) {
             // The '-' makes the JoinEUI a warning, while LNCHECK 61 is a real failure. The exit
             // code 1 comes from that failure alone, and the warning line must still appear beside
             // it.
             v.LoRa_JoinEUI = u"-1"_s;
             v.LoRa_LNCHECK = u"61"_s;
         },
         {u"JoinEUI"_s},
         1},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorkspace ws;
        const QString dir = ws.openProject(u"Plant"_s);
        Communication_Parameters values;
        c.edit(values);
        saveParGen(values, QDir(dir).filePath(u"ParGen.xml"_s));

        const test::ToolRun run = runCli({u"check"_s, dir});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
        QStringList expected;
        for (const QString &caption : c.warnings) {
            expected << warning(caption);
        }
        QStringList shown;
        // Only lines containing "hexadecimal" are compared, so failure lines such as the LNCHECK
        // one are not counted as warnings.
        for (const QString &line : run.out.split(u'\n')) {
            if (line.contains(u"hexadecimal"_s)) {
                shown << line;
            }
        }
        EXPECT_EQ(shown, expected) << run.out.toStdString();
        // A passing run still ends with the success line, even after printing warnings.
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.out.endsWith(u"All checks passed\n"_s)) << run.out.toStdString();
        }
    }
}

// In JSON a warning is an entry of its own with warning set to true, and the exit code stays 0.
TEST(CliCheck, NonHexKey_InJsonAsAWarningWithItsField)
{
    test::TestWorkspace ws;
    const QString dir = ws.openProject(u"Plant"_s);
    Communication_Parameters values;
    values.LoRa_Application_Session_Key = u"ZZ"_s;
    saveParGen(values, QDir(dir).filePath(u"ParGen.xml"_s));

    const test::ToolRun run = runCli({u"check"_s, u"--json"_s, dir});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonArray entries = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(entries.size(), 1) << run.out.toStdString();
    const QJsonObject entry = entries.first().toObject();
    EXPECT_EQ(entry.value(u"file"_s).toString(), u"ParGen.xml"_s);
    // field names the ParGen.xml element that holds the key, with its "E_" prefix.
    EXPECT_EQ(entry.value(u"field"_s).toString(), u"E_LoRa_Application_Session_Key"_s);
    EXPECT_TRUE(entry.value(u"warning"_s).toBool());
    // The JSON message lacks the file prefix; adding it back must give the same line as the plain
    // output.
    EXPECT_EQ(u"ParGen.xml: "_s + entry.value(u"message"_s).toString(), warning(u"Application Session Key"_s));
}
