// The image pair is replaced as one: interrupted replacements left on disk, a real kill -9 of
// ordalis-cli compile, and a full disk under bin.

#include "ToolRunner.h"
#include "ConfigFolder.h"
#include "common/Error.h"
#include "SmallFileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

struct ImagePair
{
    QByteArray bank1;
    QByteArray bank2;
    bool operator==(const ImagePair &) const = default;
};

ImagePair compiledPair(const ConfigFolder &config)
{
    const CompiledBanks banks = config.compile();
    return {banks.bank1, banks.bank2};
}

ImagePair pairOnDisk(const ConfigFolder &config)
{
    return {ConfigFolder::read(config.bank(1)), ConfigFolder::read(config.bank(2))};
}

// A configuration whose images depend on `uplinkRules`, so that two of them give two different pairs.
void writeConfiguration(const ConfigFolder &config, int uplinkRules)
{
    config.writeParGen({{"LoRa_RF_Band", u"EU868"_s}, {"Eth_Conn_Device_Name", u"pair-%1"_s.arg(uplinkRules)}});
    std::vector<std::vector<ordalis::test::Pair>> uplink;
    for (int i = 0; i < uplinkRules; ++i) {
        uplink.push_back({{"Enable", u"Y"_s}, {"StartByte", QString::number(4 * i)}, {"NumByte", u"4"_s}});
    }
    config.writeLoRaRules(uplink, {});
    config.writeModbusRules({readRow()}, {writeRow()});
}

QString binOf(const ConfigFolder &config)
{
    return QDir(config.dir()).filePath(u"bin"_s);
}

// What bin holds besides the filler of a full file system, as "name, name".
std::string namesInBin(const ConfigFolder &config)
{
    QStringList names =
        QDir(binOf(config)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(u".filler"_s);
    return names.join(u", "_s).toStdString();
}

const std::string kJustThePair = "bank1.bin, bank2.bin";

QString cli()
{
    return QDir(distDir()).filePath(u"ordalis-cli"_s);
}

// The journal of a replacement by `pair`, in the form the compilation writes it.
QByteArray journalOf(const ImagePair &pair)
{
    const auto line = [](const char *name, const QByteArray &image) {
        return QByteArray(name) + ' ' + QByteArray::number(image.size()) + ' ' +
               QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex() + '\n';
    };
    return line("bank1.bin", pair.bank1) + line("bank2.bin", pair.bank2);
}

} // namespace

// A replacement interrupted at each of its steps, left on disk as a crash leaves it; every reader
// that may meet it finishes or undoes it before anything else.
TEST(BankPair, InterruptedReplacementIsFinishedOrUndoneByEveryReader)
{
    if (!QFileInfo::exists(cli())) {
        FAIL() << "ordalis-cli is not in ORDALIS_DIST_DIR: " << cli().toStdString();
    }
    enum Outcome
    {
        OldPair,
        NewPair,
        Refused, // the journal cannot be carried out: the reader stops and changes nothing
    };
    struct State
    {
        const char *title;
        // Puts the leftovers into bin, which holds the old pair.
        std::function<void(const ConfigFolder &, const ImagePair &)> leave;
        Outcome outcome;
    };
    const auto put = [](const ConfigFolder &config, const QString &name, const QByteArray &content) {
        config.write(QDir(binOf(config)).filePath(name), content);
    };
    const State states[] = {
        {"journal and both temporary files",
         [&](const ConfigFolder &c, const ImagePair &p) {
             put(c, u".bank1.bin.tmp"_s, p.bank1);
             put(c, u".bank2.bin.tmp"_s, p.bank2);
             put(c, u"bank-pair.journal"_s, journalOf(p));
         },
         NewPair},
        {"journal, first image already renamed",
         [&](const ConfigFolder &c, const ImagePair &p) {
             put(c, u"bank1.bin"_s, p.bank1);
             put(c, u".bank2.bin.tmp"_s, p.bank2);
             put(c, u"bank-pair.journal"_s, journalOf(p));
         },
         NewPair},
        {"journal left after both renames",
         [&](const ConfigFolder &c, const ImagePair &p) {
             put(c, u"bank1.bin"_s, p.bank1);
             put(c, u"bank2.bin"_s, p.bank2);
             put(c, u"bank-pair.journal"_s, journalOf(p));
         },
         NewPair},
        {"temporary files without journal",
         [&](const ConfigFolder &c, const ImagePair &p) {
             put(c, u".bank1.bin.tmp"_s, p.bank1);
             put(c, u".bank2.bin.tmp"_s, p.bank2.left(4096));
         },
         OldPair},
        {"journal's temporary file without journal",
         [&](const ConfigFolder &c, const ImagePair &p) {
             put(c, u".bank1.bin.tmp"_s, p.bank1);
             put(c, u".bank2.bin.tmp"_s, p.bank2);
             put(c, u".bank-pair.journal.tmp"_s, journalOf(p));
         },
         OldPair},
        {"randomly named leftovers of an earlier version",
         [&](const ConfigFolder &c, const ImagePair &p) {
             put(c, u"bank1.bin.aB3dE9"_s, p.bank1);
             put(c, u"bank2.bin.Zz0912"_s, p.bank2);
         },
         OldPair},
        {"journal naming a damaged temporary file",
         [&](const ConfigFolder &c, const ImagePair &p) {
             put(c, u".bank1.bin.tmp"_s, p.bank1);
             put(c, u".bank2.bin.tmp"_s, p.bank2.left(4096));
             put(c, u"bank-pair.journal"_s, journalOf(p));
         },
         Refused},
    };
    struct Reader
    {
        const char *title;
        std::function<QStringList(const ConfigFolder &)> arguments;
    };
    const Reader readers[] = {
        {"dump",
         [](const ConfigFolder &c) {
             return QStringList{u"dump"_s, c.bank(2)};
         }},
        // The configuration does not compile: the pair is put right before the compilation fails.
        {"compile",
         [](const ConfigFolder &c) {
             return QStringList{u"compile"_s, c.dir()};
         }},
        {"update",
         [](const ConfigFolder &c) {
             return QStringList{u"update"_s, c.dir(), u"--ip"_s, u"127.0.0.1"_s};
         }},
    };
    for (const Reader &reader : readers) {
        for (const State &state : states) {
            const std::string title = std::string(reader.title) + ", " + state.title;
            ConfigFolder config;
            writeConfiguration(config, 1);
            const ImagePair oldPair = compiledPair(config);
            Save_Banks(config.compile(), config.dir());
            writeConfiguration(config, 4);
            const ImagePair newPair = compiledPair(config);
            ASSERT_NE(oldPair.bank2, newPair.bank2);
            state.leave(config, newPair);
            const std::string left = namesInBin(config);
            const ImagePair leftPair = pairOnDisk(config);
            config.write(config.parGen(), "<Par_Gen><Ethernet_IP1>");

            const ToolRun run = runTool(cli(), reader.arguments(config));
            switch (state.outcome) {
            case OldPair:
            case NewPair:
                EXPECT_TRUE(pairOnDisk(config) == (state.outcome == OldPair ? oldPair : newPair)) << title;
                EXPECT_EQ(namesInBin(config), kJustThePair) << title;
                if (QStringView(u"dump") == QString::fromLatin1(reader.title)) {
                    EXPECT_EQ(run.exitCode, 0) << title << ": " << run.err.toStdString();
                } else {
                    EXPECT_TRUE(run.err.contains(u"ParGen.xml"_s)) << title << ": " << run.err.toStdString();
                }
                break;
            case Refused:
                EXPECT_NE(run.exitCode, 0) << title;
                EXPECT_TRUE(
                    run.err.contains(QDir::toNativeSeparators(QDir(binOf(config)).filePath(u"bank-pair.journal"_s))))
                    << title << ": " << run.err.toStdString();
                EXPECT_TRUE(run.out.isEmpty()) << title << ": " << run.out.toStdString();
                EXPECT_TRUE(pairOnDisk(config) == leftPair) << title;
                EXPECT_EQ(namesInBin(config), left) << title;
                break;
            }
        }
    }
}

// Save_Banks itself goes through the journal, and an interrupted replacement found before it is
// finished first, never mixed with the new one.
TEST(BankPair, SaveFinishesAnEarlierReplacementFirst)
{
    ConfigFolder config;
    writeConfiguration(config, 1);
    Save_Banks(config.compile(), config.dir());
    writeConfiguration(config, 2);
    const ImagePair interrupted = compiledPair(config);
    config.write(QDir(binOf(config)).filePath(u".bank2.bin.tmp"_s), interrupted.bank2);
    config.write(config.bank(1), interrupted.bank1);
    config.write(QDir(binOf(config)).filePath(u"bank-pair.journal"_s), journalOf(interrupted));
    recoverBankPair(binOf(config));
    EXPECT_TRUE(pairOnDisk(config) == interrupted);

    writeConfiguration(config, 3);
    const ImagePair next = compiledPair(config);
    Save_Banks(config.compile(), config.dir());
    EXPECT_TRUE(pairOnDisk(config) == next);
    EXPECT_EQ(namesInBin(config), kJustThePair);
    // Nothing to do, nothing done.
    recoverBankPair(binOf(config));
    recoverBankPair(QDir(config.dir()).filePath(u"no-such-bin"_s));
    EXPECT_TRUE(pairOnDisk(config) == next);
}

// Compilations and dumps of one folder running at the same time wait for each other instead of
// taking each other's temporary files for leftovers.
TEST(BankPair, ConcurrentCompilesAndDumpsAllSucceed)
{
    if (!QFileInfo::exists(cli())) {
        FAIL() << "ordalis-cli is not in ORDALIS_DIST_DIR: " << cli().toStdString();
    }
    ConfigFolder config;
    writeConfiguration(config, 3);
    Save_Banks(config.compile(), config.dir());
    const ImagePair pair = compiledPair(config);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 6; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(cli(), i % 2 == 0 ? QStringList{u"compile"_s, config.dir()}
                                                 : QStringList{u"dump"_s, config.bank(2)});
        }
        for (const auto &run : runs) {
            ASSERT_TRUE(run->waitForFinished(60000));
            EXPECT_EQ(run->exitCode(), 0)
                << run->arguments().join(u' ').toStdString() << ": " << run->readAllStandardError().toStdString();
        }
        EXPECT_TRUE(pairOnDisk(config) == pair) << "round " << round;
        EXPECT_EQ(namesInBin(config), kJustThePair) << "round " << round;
    }
}

#ifdef Q_OS_UNIX
// ordalis-cli compile killed with SIGKILL at random instants while it replaces the pair, each
// kill followed by a reader (ordalis-cli dump): the reader always finds one whole pair, the old or
// the new, and no temporary file stays behind. ORDALIS_KILL_ROUNDS sets the number of kills.
TEST(BankPair, KillDuringCompileNeverLeavesAMixedPair)
{
    if (!QFileInfo::exists(cli())) {
        FAIL() << "ordalis-cli is not in ORDALIS_DIST_DIR: " << cli().toStdString();
    }
    const int rounds =
        qEnvironmentVariableIsSet("ORDALIS_KILL_ROUNDS") ? qEnvironmentVariableIntValue("ORDALIS_KILL_ROUNDS") : 100;
    ConfigFolder config;
    // Two configurations with different pairs; each round compiles the one that is not on disk.
    std::array<ImagePair, 2> pairs;
    for (int i = 0; i < 2; ++i) {
        writeConfiguration(config, 2 + 3 * i);
        pairs[i] = compiledPair(config);
    }
    ASSERT_NE(pairs[0].bank1, pairs[1].bank1);
    ASSERT_NE(pairs[0].bank2, pairs[1].bank2);

    const QByteArray program = QFile::encodeName(cli());
    const QByteArray folder = QFile::encodeName(config.dir());
    const auto start = [&]() {
        char *const argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("compile"),
                              const_cast<char *>(folder.constData()), nullptr};
        // The summaries would only fill the test's output.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, program.constData(), &quiet, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&quiet);
        return pid;
    };
    // How long a whole compilation takes here, so that the kills spread over all of it.
    int onDisk = 1;
    std::vector<qint64> durations;
    for (int i = 0; i < 5; ++i) {
        onDisk = 1 - onDisk;
        writeConfiguration(config, 2 + 3 * onDisk);
        QElapsedTimer timer;
        timer.start();
        int status = 0;
        ::waitpid(start(), &status, 0);
        durations.push_back(timer.nsecsElapsed() / 1000);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(pairOnDisk(config) == pairs[onDisk]);
    }
    std::sort(durations.begin(), durations.end());
    const qint64 runMicroseconds = durations[2];

    std::mt19937 random(20240613);
    std::uniform_int_distribution<qint64> delay(0, runMicroseconds * 11 / 10);
    int killed = 0;
    int journalsFound = 0;
    int temporariesFound = 0;
    int newPairs = 0;
    int mixed = 0;
    int leftovers = 0;
    for (int round = 0; round < rounds; ++round) {
        const int next = 1 - onDisk;
        writeConfiguration(config, 2 + 3 * next);
        const pid_t pid = start();
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        const std::string afterKill = namesInBin(config);
        journalsFound += afterKill.find("bank-pair.journal") != std::string::npos ? 1 : 0;
        temporariesFound += afterKill.find(".tmp") != std::string::npos ? 1 : 0;

        const ToolRun dump = runTool(cli(), {u"dump"_s, config.bank(1)});
        EXPECT_EQ(dump.exitCode, 0) << "round " << round << ": " << dump.err.toStdString();
        const ImagePair found = pairOnDisk(config);
        if (found == pairs[next]) {
            onDisk = next;
            ++newPairs;
        } else if (found != pairs[onDisk]) {
            ++mixed;
            ADD_FAILURE() << "round " << round << ": the reader found no whole pair";
            // Start the next round from a whole pair again.
            Save_Banks(config.compile(), config.dir());
            onDisk = next;
        }
        if (namesInBin(config) != kJustThePair) {
            ++leftovers;
            ADD_FAILURE() << "round " << round << ": left in bin: " << namesInBin(config);
        }
    }
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(leftovers, 0);
    std::cout << "kill -9 of ordalis-cli compile (" << runMicroseconds << " us per run): " << rounds << " rounds, "
              << killed << " killed while running, " << journalsFound << " with the journal on disk, "
              << temporariesFound << " with temporary files, " << newPairs
              << " ended with the new pair; after the reader: " << mixed << " mixed pairs, " << leftovers
              << " with leftovers\n";
    RecordProperty("killed", killed);
    RecordProperty("journals", journalsFound);
    RecordProperty("mixed", mixed);
}
#endif

// A compilation that finds bin full: the command fails with the system's reason and the file's
// name, the earlier pair stays byte for byte, and no temporary file stays behind.
TEST(BankPair, CompileOnAFullDiskFailsAndKeepsTheOldPair)
{
    if (!QFileInfo::exists(cli())) {
        FAIL() << "ordalis-cli is not in ORDALIS_DIST_DIR: " << cli().toStdString();
    }
    struct Row
    {
        const char *title;
        qint64 freeBytes;
        int failingImage; // the image whose write finds the disk full
    };
    const Row rows[] = {
        {"no space at all", 0, 1},
        {"40 KB free, less than the pair needs", 40 * 1024, 2},
    };
    for (const Row &row : rows) {
        ConfigFolder config;
        SmallFileSystem disk(binOf(config), 256 * 1024);
        if (!disk.mounted()) {
            GTEST_SKIP() << disk.skipReason().toStdString();
        }
        writeConfiguration(config, 1);
        ASSERT_EQ(runTool(cli(), {u"compile"_s, config.dir()}).exitCode, 0);
        const ImagePair oldPair = pairOnDisk(config);
        writeConfiguration(config, 4);
        const ImagePair newPair = compiledPair(config);
        ASSERT_TRUE(disk.leaveFree(row.freeBytes));

        const ToolRun run = runTool(cli(), {u"compile"_s, config.dir()});
        EXPECT_EQ(run.exitCode, 1) << row.title;
        EXPECT_TRUE(run.out.isEmpty()) << row.title << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(u"No space left on device"_s)) << row.title << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(config.bank(row.failingImage))))
            << row.title << ": " << run.err.toStdString();
        EXPECT_TRUE(pairOnDisk(config) == oldPair) << row.title;
        EXPECT_EQ(namesInBin(config), kJustThePair) << row.title;

        // With room again, the same command writes the new pair.
        QFile::remove(QDir(binOf(config)).filePath(u".filler"_s));
        EXPECT_EQ(runTool(cli(), {u"compile"_s, config.dir()}).exitCode, 0) << row.title;
        EXPECT_TRUE(pairOnDisk(config) == newPair) << row.title;
    }
}
