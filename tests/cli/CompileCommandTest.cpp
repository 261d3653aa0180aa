/*
 * Runs the built ordalis-cli as a child process against configuration folders written through
 * ConfigFolder, and checks its exit codes, its output and error streams, and the bank images it
 * writes. writeConfiguration gives each test the same valid starting configuration, and
 * ConfigFolder::compile produces the images the tool's own output must equal byte for byte. The
 * exit codes tested are 0 for success, 1 for input the tool refuses, and 2 for a missing folder, a
 * missing file or a missing argument. The dump tests compile first and then read, damage or
 * replace the images. The NotAFile cases are shared by compile, check and dump.
 */
#include "ConfigFolder.h"
#include "NotAFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

// exitCode stays -1, and out and err stay empty, when the process did not end normally.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

QString cliPath()
{
    const QString dist = QProcessEnvironment::systemEnvironment().value(u"ORDALIS_DIST_DIR"_s);
    return QDir(dist).filePath(u"ordalis-cli"_s);
}

CliRun runCli(const QStringList &args)
{
    QProcess process;
    process.start(cliPath(), args);
    CliRun run;
    // A run that times out after 60 seconds or crashes records a test failure and returns the
    // default CliRun. The caller's exit-code expectations then fail too, instead of reading output
    // that is not there.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "ordalis-cli did not run: " << cliPath().toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The key is written into ParGen.xml and then searched for in the dump output, to show whether
// dump hides it.
const QString kAppKey = u"2B96DC16D895EAC5D16AA9E46EF442DD"_s;

// Two uplink rules, one downlink rule, one Modbus read row and two write rows, which makes the
// three requests that the compile summary and the dump expect. The dump test expects function
// codes 1, 6 and 15 for these requests, in that order.
void writeConfiguration(const ConfigFolder &config)
{
    config.writeParGen({{"LoRa_Activation_Method", u"Over-the-Air Activation [OTAA]"_s},
                        {"LoRa_Application_Key", kAppKey},
                        {"LoRa_JoinEUI", u"70B3D57ED0000001"_s},
                        {"Eth_Conn_Device_Name", u"conv-7"_s}});
    config.writeLoRaRules({{{"Enable", u"Y"_s}, {"StartByte", u"4"_s}, {"NumByte", u"8"_s}, {"OnTimer", u"Y"_s}},
                           {{"Enable", u"Y"_s}, {"StartByte", u"12"_s}, {"NumByte", u"2"_s}}},
                          {{{"Enable", u"Y"_s}, {"StartByte", u"0"_s}, {"NumByte", u"2"_s}}});
    config.writeModbusRules({readRow({{"Type", u"Coil Status"_s}, {"NPoint", u"10"_s}})},
                            {writeRow({{"NPoint", u"1"_s}}), writeRow({{"Type", u"Coil Status"_s}})});
}

} // namespace

// A missing executable fails SetUp, and GoogleTest then skips the test body instead of running the
// tool at a path that does not exist.
class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFile::exists(cliPath())) {
            FAIL() << "ordalis-cli not found at " << cliPath().toStdString() << " (ORDALIS_DIST_DIR)";
        }
    }
};

TEST_F(Cli, Compile_WritesImagesAndSummary)
{
    ConfigFolder config;
    writeConfiguration(config);
    const CliRun run = runCli({u"compile"_s, config.dir()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The summary is exactly one line.
    EXPECT_EQ(run.out.count(u'\n'), 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(u"2 uplink rules, 1 downlink rules, 3 Modbus requests"_s)) << run.out.toStdString();
    // The images are computed in-process from the same folder, so the executable's files must
    // match them byte for byte.
    const CompiledBanks expected = config.compile();
    EXPECT_EQ(ConfigFolder::read(config.bank(1)), expected.bank1);
    EXPECT_EQ(ConfigFolder::read(config.bank(2)), expected.bank2);
}

TEST_F(Cli, CompileErrors_ExitOneAndFilesUntouched)
{
    struct Row
    {
        const char *title;
        QByteArray requests;
        const char16_t *named;
    };
    // One case breaks the XML of the requests file itself. The other is well-formed XML but has a
    // Slave_ID that is not a number, so its message must name the attribute.
    const Row rows[] = {
        {"malformed XML", "<EtherNetIP_to_Modbus><Modbus_Read>", u"ModbusM_SetAccess.xml"},
        {"strict attribute",
         "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write><row Enable=\"Y\" Slave_ID=\"x\"/>"
         "</Modbus_Write></EtherNetIP_to_Modbus>",
         u"Slave_ID"},
    };
    for (const Row &row : rows) {
        ConfigFolder config;
        writeConfiguration(config);
        // Earlier images with known contents show that a refused compile neither deletes nor
        // overwrites them.
        QDir(config.dir()).mkpath(u"bin"_s);
        config.write(config.bank(1), "earlier image 1");
        config.write(config.bank(2), "earlier image 2");
        // Only the Modbus rules file is replaced, so the error can only come from that file.
        config.write(config.modbusRules(), row.requests);
        const CliRun run = runCli({u"compile"_s, config.dir()});
        EXPECT_EQ(run.exitCode, 1) << row.title;
        EXPECT_TRUE(run.err.contains(QString::fromUtf16(row.named))) << row.title << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << row.title;
        EXPECT_EQ(ConfigFolder::read(config.bank(1)), "earlier image 1") << row.title;
        EXPECT_EQ(ConfigFolder::read(config.bank(2)), "earlier image 2") << row.title;
    }
}

TEST_F(Cli, CompileMissingFolder_ExitTwo)
{
    ConfigFolder config;
    const CliRun run = runCli({u"compile"_s, QDir(config.dir()).filePath(u"none"_s)});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(run.err.isEmpty());
    // A missing folder is reported with exit 2, and the tool does not create the folder.
    EXPECT_FALSE(QDir(config.dir()).exists(u"none"_s));
}

TEST_F(Cli, DumpParameterBank_VerifiesChecksum)
{
    ConfigFolder config;
    writeConfiguration(config);
    ASSERT_EQ(runCli({u"compile"_s, config.dir()}).exitCode, 0);
    CliRun run = runCli({u"dump"_s, config.bank(1)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QString &line : {u"checksum_valid: yes"_s, u"ip_address: 192.168.0.10"_s, u"host_name: conv-7"_s,
                                u"request_count: 3"_s, u"line=0 baud_rate=115200"_s}) {
        EXPECT_TRUE(run.out.contains(line)) << line.toStdString() << "\n" << run.out.toStdString();
    }

    QByteArray damaged = ConfigFolder::read(config.bank(1));
    // One byte of the compiled parameter image is changed and the image is written back, so the
    // check of the stored checksum runs over altered contents.
    damaged[0x100] = 1;
    config.write(config.bank(1), damaged);
    // With --json the tool still prints a JSON object on standard output, while the checksum
    // message goes to standard error with exit 1.
    run = runCli({u"dump"_s, config.bank(1), u"--json"_s});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(u"checksum"_s)) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(json.value(u"checksum_valid"_s), QJsonValue(false));
}

TEST_F(Cli, DumpRuleBank_HidesKeysUnlessAsked)
{
    ConfigFolder config;
    writeConfiguration(config);
    ASSERT_EQ(runCli({u"compile"_s, config.dir()}).exitCode, 0);

    const CliRun hidden = runCli({u"dump"_s, config.bank(2)});
    EXPECT_EQ(hidden.exitCode, 0) << hidden.err.toStdString();
    // The search ignores case, so neither an upper-case nor a lower-case form of the key may
    // appear.
    EXPECT_FALSE(hidden.out.contains(kAppKey, Qt::CaseInsensitive));
    EXPECT_TRUE(hidden.out.contains(u"application_key: hidden"_s)) << hidden.out.toStdString();
    // The configuration uses OTAA and sets no session key, so that field reads "not set" instead
    // of "hidden".
    EXPECT_TRUE(hidden.out.contains(u"network_session_key: not set"_s)) << hidden.out.toStdString();
    EXPECT_TRUE(hidden.out.contains(u"join_eui: 70B3D57ED0000001"_s)) << hidden.out.toStdString();

    const CliRun json = runCli({u"dump"_s, config.bank(2), u"--json"_s});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_FALSE(json.out.contains(kAppKey, Qt::CaseInsensitive));
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(root.value(u"lorawan"_s).toObject().value(u"activation"_s).toString(), u"OTAA"_s);
    EXPECT_EQ(root.value(u"uplink"_s).toArray().size(), 2);
    EXPECT_EQ(root.value(u"downlink"_s).toArray().size(), 1);
    const QJsonArray requests = root.value(u"modbus_requests"_s).toArray();
    ASSERT_EQ(requests.size(), 3);
    // These codes are expected in the order of the rows written by writeConfiguration: the read
    // row first, then the two write rows.
    const int codes[] = {1, 6, 15};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].toObject().value(u"function_code"_s).toInt(), codes[i]) << i;
    }
    EXPECT_EQ(requests[0].toObject().value(u"response_length"_s).toInt(), 2);

    // Only --show-keys prints the application key itself.
    const CliRun shown = runCli({u"dump"_s, config.bank(2), u"--show-keys"_s});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_TRUE(shown.out.contains(u"application_key: "_s + kAppKey)) << shown.out.toStdString();
}

TEST_F(Cli, DumpRejectsOtherFiles)
{
    ConfigFolder config;
    // A file of 100 zero bytes: dump reads it but refuses it with exit 1, and the message quotes
    // its size.
    config.write(QDir(config.dir()).filePath(u"short.bin"_s), QByteArray(100, '\0'));
    const CliRun wrongSize = runCli({u"dump"_s, QDir(config.dir()).filePath(u"short.bin"_s)});
    EXPECT_EQ(wrongSize.exitCode, 1);
    EXPECT_TRUE(wrongSize.err.contains(u"100 bytes"_s)) << wrongSize.err.toStdString();
    const CliRun missing = runCli({u"dump"_s, QDir(config.dir()).filePath(u"none.bin"_s)});
    EXPECT_EQ(missing.exitCode, 2);
    // A missing file, and a dump without any file argument, are both usage errors with exit 2.
    EXPECT_EQ(runCli({u"dump"_s}).exitCode, 2);
}

// Files that are no files to read, or whose XML is broken in ways the parser lets through, stop compile and
// check with a message naming the file; none of them crashes, hangs or exhausts the memory.
TEST_F(Cli, CompileAndCheck_InputThatIsNoFileToRead)
{
    struct Row
    {
        std::string title;
        // make returns false when the case cannot be built, and the ASSERT below then stops the
        // test for that row.
        std::function<bool(const ConfigFolder &)> make;
        QString file;    // the file the message names
        QString message; // a part of what compile and check say
    };
    std::vector<Row> rows;
    for (const NotAFile &c : notAFileCases()) {
        // Each NotAFile case takes the place of ParGen.xml. The generated file is removed first so
        // that make can create its own kind of entry at that path, and make runs only if the
        // removal succeeded.
        rows.push_back({c.name,
                        [c](const ConfigFolder &config) { return QFile::remove(config.parGen()) && c.make(config.parGen()); },
                        u"ParGen.xml"_s, c.reason});
    }
    // Builds a make step that replaces text in the LoRa rules file. It returns false when the text
    // is absent, so a change in what writeConfiguration writes shows up as a failed ASSERT instead
    // of a row that silently stays valid.
    const auto rewriteRules = [](QByteArray from, QByteArray to) {
        return [from, to](const ConfigFolder &config) {
            QByteArray rules = ConfigFolder::read(config.loraRules());
            if (!rules.contains(from)) {
                return false;
            }
            config.write(config.loraRules(), rules.replace(from, to));
            return true;
        };
    };
    // The duplicate NumByte comes first with a large value, so taking either occurrence alone
    // would still yield a number.
    rows.push_back({"RepeatedAttribute", rewriteRules("NumByte=\"8\"", "NumByte=\"999999\" NumByte=\"8\""),
                    u"LoRaWAN_SetAccess.xml"_s, u"a second attribute NumByte in the same element"_s});
    rows.push_back({"LessThanInAValue", rewriteRules("StartByte=\"4\"", "StartByte=\"<4\""),
                    u"LoRaWAN_SetAccess.xml"_s, u"a \"<\" in the value of the attribute StartByte"_s});
    rows.push_back({"DeclarationFirst", rewriteRules("<LoRaWAN_to_Modbus>", "<?xml version=\"1.0\"?><LoRaWAN_to_Modbus>"),
                    u"LoRaWAN_SetAccess.xml"_s, u"starts with an XML declaration, not with the element that holds LoRaWAN_Uplink"_s});

    for (const Row &row : rows) {
        ConfigFolder config;
        writeConfiguration(config);
        ASSERT_TRUE(row.make(config)) << row.title;
        const CliRun compile = runCli({u"compile"_s, config.dir()});
        EXPECT_EQ(compile.exitCode, 1) << row.title;
        EXPECT_TRUE(compile.err.contains(row.message) && compile.err.contains(row.file))
            << row.title << ": " << compile.err.toStdString();
        // The folder is fresh, so no image existing afterwards shows that the refused compile
        // wrote none.
        EXPECT_FALSE(QFile::exists(config.bank(2))) << row.title;
        const CliRun check = runCli({u"check"_s, config.dir()});
        EXPECT_EQ(check.exitCode, 1) << row.title;
        // check reports on standard output, with each message prefixed by the file it concerns.
        EXPECT_TRUE(check.out.contains(row.file + u": "_s) && check.out.contains(row.message))
            << row.title << ": " << check.out.toStdString();
    }
}

// A value nested deeper than a recursive walk survives: compiled, then read back from the image.
TEST_F(Cli, CompileDeeplyNestedValue)
{
    ConfigFolder config;
    writeConfiguration(config);
    QByteArray parGen = ConfigFolder::read(config.parGen());
    const QByteArray plain = "<Eth_Conn_Device_Name>conv-7</Eth_Conn_Device_Name>";
    // The plain element must be present, or the replacement below would leave the file unchanged
    // and the test would prove nothing.
    ASSERT_TRUE(parGen.contains(plain));
    // The host name is wrapped in kDeepNesting levels of nested elements built by deepNest.
    config.write(config.parGen(), parGen.replace(plain, deepNest("Eth_Conn_Device_Name", kDeepNesting, "conv-7")));
    const CliRun run = runCli({u"compile"_s, config.dir()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The compiled parameter image must carry the same host name as the flat value does.
    EXPECT_TRUE(runCli({u"dump"_s, config.bank(1)}).out.contains(u"host_name: conv-7"_s));
}

TEST_F(Cli, DumpRefusesWhatIsNotAFile_BeforeReadingIt)
{
    for (const NotAFile &c : notAFileCases()) {
        ConfigFolder config;
        // The entry is named like a rule image, so dump can only refuse it for what kind of entry
        // it is.
        const QString path = QDir(config.dir()).filePath(u"bank2.bin"_s);
        ASSERT_TRUE(c.make(path)) << c.name;
        const CliRun run = runCli({u"dump"_s, path});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        // The message names the path with the platform's separators, together with the reason
        // given by the case.
        EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(path))) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << c.name << ": " << run.err.toStdString();
    }
}
