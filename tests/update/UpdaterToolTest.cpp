/*
 * Runs the updater program, copied into a temporary folder, on jobs made by writeUpdaterJob, and
 * checks what it prints on standard output and standard error and writes to its log. UpdaterFolder
 * prepares the program, a firmware image and both configuration banks; each test writes a job, may
 * spoil the folder, then runs the program. When the program cannot be copied in, available stays
 * false and every test skips. The bad-job table checks that each problem gives a non-zero exit,
 * names the problem and transfers nothing.
 */
#include "ToolRunner.h"
#include "update/UpdaterJob.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace ordalis::test;

namespace {

// A folder holding the stand-in updater, a firmware image, a configuration with both banks and a job.
class UpdaterFolder
{
public:
    UpdaterFolder()
    {
        // The folders and files below are made even when the copy fails; only available records
        // the failure.
        available = copyProgram(ordalis::updaterProgramName(), dir.path());
        QDir(dir.path()).mkpath(u"MASTER"_s);
        QDir(dir.path()).mkpath(u"PROJECTS/Plant/bin"_s);
        // The file sizes match the program's checks, as the bad-job rows show: bank1 must hold
        // 2048 bytes with a correct checksum, and bank2 exactly 40960.
        write(u"MASTER/Sim52Q07.sim"_s, QByteArray(1000, 'F'));
        write(u"PROJECTS/Plant/bin/bank1.bin"_s, parameterBank());
        write(u"PROJECTS/Plant/bin/bank2.bin"_s, QByteArray(40960, '\0'));
    }

    void write(const QString &name, const QByteArray &content) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void writeJob(int option, bool readBack = true) const
    {
        ordalis::writeUpdaterJob(
            {u"127.0.0.1"_s, option, readBack, dir.filePath(u"MASTER"_s), dir.filePath(u"PROJECTS/Plant"_s)},
            dir.path());
    }

    [[nodiscard]] ToolRun run() const { return runTool(dir.filePath(ordalis::updaterProgramName())); }

    [[nodiscard]] QString log() const
    {
        QFile file(dir.filePath(u"Divorovu_Rozara.log"_s));
        // A missing log reads as empty text, so later contains() checks simply fail.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    bool available = false;
};

TEST(StandInUpdater, CarriesOutEveryOperationInOrder)
{
    UpdaterFolder folder;
    if (!folder.available) {
        GTEST_SKIP() << "the stand-in updater is not in ORDALIS_DIST_DIR";
    }
    // Option 0 without read-back: firmware, bank1 and bank2 in that order, each line expected on
    // stdout and in the log.
    folder.writeJob(0, false);
    const ToolRun run = folder.run();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString firmware = QDir::toNativeSeparators(folder.dir.filePath(u"MASTER/Sim52Q07.sim"_s));
    const QString bank1 = QDir::toNativeSeparators(folder.dir.filePath(u"PROJECTS/Plant/bin/bank1.bin"_s));
    const QString bank2 = QDir::toNativeSeparators(folder.dir.filePath(u"PROJECTS/Plant/bin/bank2.bin"_s));
    const QStringList expected = {
        u"Device 127.0.0.1, 3 operations"_s,
        u"Operation 1: file %1, start address 0x8000, bank type 1, read back 0"_s.arg(firmware),
        u"Operation 2: file %1, start address 0x07000, bank type 2, read back 0"_s.arg(bank1),
        u"Operation 3: file %1, start address 0x80000, bank type 2, read back 0"_s.arg(bank2),
        u"Done: 3 operations"_s,
    };
    for (const QString &line : expected) {
        EXPECT_TRUE(run.out.contains(line)) << line.toStdString() << "\nin:\n" << run.out.toStdString();
        EXPECT_TRUE(folder.log().contains(line)) << line.toStdString();
    }
    EXPECT_LT(run.out.indexOf(u"Operation 1"_s), run.out.indexOf(u"Operation 3"_s));
}

TEST(StandInUpdater, LogHoldsOnlyTheLastRun)
{
    UpdaterFolder folder;
    if (!folder.available) {
        GTEST_SKIP() << "the stand-in updater is not in ORDALIS_DIST_DIR";
    }
    // The second run, with option 1, must replace the log rather than append to it, so no
    // Operation 2 from the first run is left.
    folder.writeJob(0);
    ASSERT_EQ(folder.run().exitCode, 0);
    folder.writeJob(1);
    ASSERT_EQ(folder.run().exitCode, 0);
    EXPECT_TRUE(folder.log().contains(u"Done: 1 operations"_s));
    EXPECT_FALSE(folder.log().contains(u"Operation 2"_s));
}

struct BadJobCase
{
    const char *name;
    std::function<void(const UpdaterFolder &)> spoil;
    const char *reason;
};

class StandInUpdaterRefuses : public ::testing::TestWithParam<BadJobCase>
{
};

TEST_P(StandInUpdaterRefuses, ExitsNonZeroSayingWhy)
{
    const BadJobCase &c = GetParam();
    UpdaterFolder folder;
    if (!folder.available) {
        GTEST_SKIP() << "the stand-in updater is not in ORDALIS_DIST_DIR";
    }
    // A valid job comes first, so each spoil changes exactly one thing.
    folder.writeJob(0);
    c.spoil(folder);
    const ToolRun run = folder.run();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QLatin1StringView(c.reason))) << run.err.toStdString();
    EXPECT_TRUE(folder.log().contains(QLatin1StringView(c.reason)));
    // The missing "Operation 1:" line shows that every check runs before the first transfer.
    EXPECT_FALSE(run.out.contains(u"Operation 1:"_s)) << "nothing is transferred from a bad job";
}

// The rows cover the job file itself (missing, malformed, wrong root, wrong version, no
// operations) and the files it names. parameterBank().left(2047) is one byte short of the required
// 2048, and 40961 zero bytes are one byte over the rule bank's 40960.
INSTANTIATE_TEST_SUITE_P(
    Table, StandInUpdaterRefuses,
    ::testing::Values(
        BadJobCase{"NoJob", [](const UpdaterFolder &f) { QFile::remove(f.dir.filePath(u"Divorovu_Rozara.xml"_s)); },
                   "missing"},
        BadJobCase{"NotXml", [](const UpdaterFolder &f) { f.write(u"Divorovu_Rozara.xml"_s, "<Divorovu_Rozara>"); },
                   "not valid XML"},
        BadJobCase{"OtherRoot", [](const UpdaterFolder &f) { f.write(u"Divorovu_Rozara.xml"_s, "<Job/>"); },
                   "does not start with the element Divorovu_Rozara"},
        BadJobCase{"OtherVersion",
                   [](const UpdaterFolder &f) {
                       f.write(u"Divorovu_Rozara.xml"_s, "<Divorovu_Rozara><Version>999</Version></Divorovu_Rozara>");
                   },
                   "version '999'"},
        BadJobCase{"NoOperations",
                   [](const UpdaterFolder &f) {
                       f.write(u"Divorovu_Rozara.xml"_s, "<Divorovu_Rozara><Version>1000</Version><IP_Address_Dev>1.2."
                                                         "3.4</IP_Address_Dev><Operations/></Divorovu_Rozara>");
                   },
                   "holds no operation"},
        BadJobCase{"FirmwareMissing",
                   [](const UpdaterFolder &f) { QFile::remove(f.dir.filePath(u"MASTER/Sim52Q07.sim"_s)); },
                   "Sim52Q07.sim is missing"},
        BadJobCase{
            "ParameterBankShort",
            [](const UpdaterFolder &f) { f.write(u"PROJECTS/Plant/bin/bank1.bin"_s, parameterBank().left(2047)); },
            "holds 2047 bytes instead of 2048"},
        BadJobCase{"ParameterBankChecksumWrong",
                   [](const UpdaterFolder &f) { f.write(u"PROJECTS/Plant/bin/bank1.bin"_s, parameterBank(1)); },
                   "checksum"},
        BadJobCase{"RuleBankLong",
                   [](const UpdaterFolder &f) { f.write(u"PROJECTS/Plant/bin/bank2.bin"_s, QByteArray(40961, '\0')); },
                   "holds 40961 bytes instead of 40960"},
        BadJobCase{"RuleBankMissing",
                   [](const UpdaterFolder &f) { QFile::remove(f.dir.filePath(u"PROJECTS/Plant/bin/bank2.bin"_s)); },
                   "bank2.bin is missing"}),
    [](const ::testing::TestParamInfo<BadJobCase> &info) { return std::string(info.param.name); });

} // namespace
