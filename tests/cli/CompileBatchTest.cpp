// ordalis-cli compile and check with many folders: one process, the folders in the order given, a
// line per folder and a summary; a folder that fails changes nothing for the others, on one thread or
// several.
#include "ConfigGenerator.h"
#include "ToolRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

// Path of the built ordalis-cli under distDir(); every test runs that executable as a child
// process through runTool, so each case covers the whole command line, output and exit code.
QString cli()
{
    return QDir(distDir()).filePath(u"ordalis-cli"_s);
}

// A file that cannot be opened reads as an empty array instead of stopping the test, so the
// comparisons below report a missing image as a difference.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Five generated valid configurations; the third has a ParGen.xml that is not XML and the fourth
// does not exist.
class CompileBatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Generation uses the fixed seed 77, so each run builds the same five configurations.
        ASSERT_TRUE(m_root.isValid());
        ConfigGenerator generator(77);
        for (int i = 0; i < 5; ++i) {
            const QString dir = m_root.filePath(u"config%1"_s.arg(i));
            m_dirs << dir;
            // Folder 3 is recorded in m_dirs but never written, which gives the batch a folder
            // that does not exist.
            if (i == 3) {
                continue;
            }
            ASSERT_TRUE(ConfigGenerator::write(generator.generate(ConfigShape::Valid), dir));
        }
        // Folder 2 is first generated as valid and then has ParGen.xml overwritten. Truncate drops
        // the old content, and the LoRa_FPort element is never closed, so the file is not XML.
        QFile parGen(QDir(m_dirs[2]).filePath(u"ParGen.xml"_s));
        ASSERT_TRUE(parGen.open(QIODevice::WriteOnly | QIODevice::Truncate));
        parGen.write("<Par_Gen><LoRa_FPort>Fixed</Par_Gen>");
    }

    // Path of an image in the folder at index `folder` of m_dirs. For example, bank(4, 2) is
    // m_dirs[4]/bin/bank2.bin. SetUp creates no bin folder, so an image exists only after a
    // compile.
    QString bank(int folder, int number) const
    {
        return QDir(m_dirs[folder]).filePath(u"bin/bank%1.bin"_s.arg(number));
    }

    // The temporary root holds all five folders and is removed with them when the fixture is
    // destroyed.
    QTemporaryDir m_root;
    QStringList m_dirs;
};

TEST_F(CompileBatch, EachFolderStandsAloneWhateverTheNumberOfJobs)
{
    // What a process per folder prints and writes, for comparison.
    QStringList singleLines;
    // For each passing folder: bank1 followed by bank2, written by a compile of that folder alone.
    QList<QByteArray> singleImages;
    for (const int i : {0, 1, 4}) {
        const ToolRun run = runTool(cli(), {u"compile"_s, m_dirs[i]});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        singleLines << run.out.trimmed();
        singleImages << readBytes(bank(i, 1)) + readBytes(bank(i, 2));
        // The images are removed so that the batch runs below must write them again. Otherwise
        // images left by the single runs would satisfy the later comparison.
        QDir(QDir(m_dirs[i]).filePath(u"bin"_s)).removeRecursively();
    }

    // The same batch is run twice, first with the default number of jobs and then with --jobs 3.
    // The results must match both times.
    for (const QStringList &jobs : {QStringList(), QStringList{u"--jobs"_s, u"3"_s}}) {
        SCOPED_TRACE(jobs.join(u' ').toStdString());
        const ToolRun run = runTool(cli(), QStringList{u"compile"_s} + jobs + m_dirs);
        // One failed folder is enough to make the batch exit 1, even though three folders
        // compiled.
        EXPECT_EQ(run.exitCode, 1);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // Five folder lines plus the summary line, in the order the folders were given.
        ASSERT_EQ(lines.size(), 6) << run.out.toStdString();
        EXPECT_EQ(lines[0], singleLines[0]);
        EXPECT_EQ(lines[1], singleLines[1]);
        // The tool prints folder names with the platform's separators, so the expected prefix is
        // converted the same way.
        EXPECT_TRUE(lines[2].startsWith(QDir::toNativeSeparators(m_dirs[2]) + u": FAILED: "_s)) << lines[2].toStdString();
        EXPECT_TRUE(lines[2].contains(u"not valid XML"_s)) << lines[2].toStdString();
        EXPECT_TRUE(lines[3].startsWith(QDir::toNativeSeparators(m_dirs[3]) + u": FAILED: "_s)) << lines[3].toStdString();
        EXPECT_TRUE(lines[3].contains(u"does not exist"_s)) << lines[3].toStdString();
        // The fifth line belongs to folder 4, which is the third entry of singleLines.
        EXPECT_EQ(lines[4], singleLines[2]);
        EXPECT_EQ(lines[5], u"5 folders: 3 compiled, 2 failed"_s);
        // k walks singleImages in the same 0, 1, 4 order in which they were collected.
        int k = 0;
        for (const int i : {0, 1, 4}) {
            EXPECT_EQ(readBytes(bank(i, 1)) + readBytes(bank(i, 2)), singleImages[k++]) << "folder " << i;
        }
        // The failed folder gets no images at all, not even one of the two banks.
        EXPECT_FALSE(QFile::exists(bank(2, 1)));
        EXPECT_FALSE(QFile::exists(bank(2, 2)));
    }
}

TEST_F(CompileBatch, AllPassingFoldersExitWithSuccess)
{
    // Only the three valid folders are given, so the summary counts no failures.
    const ToolRun run = runTool(cli(), {u"compile"_s, u"--jobs"_s, u"2"_s, m_dirs[0], m_dirs[1], m_dirs[4]});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith(u"3 folders: 3 compiled, 0 failed\n"_s)) << run.out.toStdString();
}

TEST_F(CompileBatch, WrongJobCountsAreUsageErrors)
{
    // The cases are zero, a negative number, a non-number and 257. The limit is 256, as the
    // message checked in the check test shows.
    for (const QString &jobs : {u"0"_s, u"-2"_s, u"many"_s, u"257"_s}) {
        const ToolRun run = runTool(cli(), {u"compile"_s, u"--jobs"_s, jobs, m_dirs[0], m_dirs[1]});
        EXPECT_EQ(run.exitCode, 2) << jobs.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << jobs.toStdString();
        // A refused --jobs value stops the tool before any folder is compiled, so folder 0 still
        // has no image.
        EXPECT_FALSE(QFile::exists(bank(0, 1))) << jobs.toStdString();
    }
}

TEST_F(CompileBatch, CheckReportsEachFolderAsAloneUnderItsName)
{
    // Folders 0 and 4 pass, and folders 2 and 3 fail, which gives the summary "2 passed, 2
    // failed".
    const QList<int> folders = {0, 2, 3, 4};
    QStringList expected;
    for (const int i : folders) {
        const QString name = QDir::toNativeSeparators(m_dirs[i]);
        if (i == 3) {
            // Folder 3 does not exist, so its line is built directly rather than taken from a run
            // of its own.
            expected << name + u": FAILED: The configuration folder %1 does not exist."_s.arg(name);
            continue;
        }
        const ToolRun alone = runTool(cli(), {u"check"_s, m_dirs[i]});
        const QStringList lines = alone.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << i;
        // A folder that passes alone takes a single line in the batch output.
        if (alone.exitCode == 0) {
            expected << name + u": all checks passed"_s;
            continue;
        }
        // A folder that fails alone contributes each of its own lines prefixed with its name,
        // followed by a closing "FAILED" line.
        for (const QString &line : lines) {
            expected << name + u": "_s + line;
        }
        expected << name + u": FAILED"_s;
    }
    expected << u"4 folders: 2 passed, 2 failed"_s;

    QString oneAtATime;
    for (const QStringList &jobs : {QStringList(), QStringList{u"--jobs"_s, u"3"_s}}) {
        SCOPED_TRACE(jobs.join(u' ').toStdString());
        QStringList args = QStringList{u"check"_s} + jobs;
        for (const int i : folders) {
            args << m_dirs[i];
        }
        const ToolRun run = runTool(cli(), args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out.split(u'\n', Qt::SkipEmptyParts), expected);

        // The JSON run leaves out folder 4. Its output must name folder 2, which fails, and must
        // not name folder 0, which passes.
        const ToolRun json = runTool(cli(), QStringList{u"check"_s, u"--json"_s} + jobs +
                                                QStringList{m_dirs[0], m_dirs[2], m_dirs[3]});
        EXPECT_EQ(json.exitCode, 1);
        EXPECT_TRUE(json.out.contains(u"\"folder\": \"%1\""_s.arg(QDir::toNativeSeparators(m_dirs[2]))))
            << json.out.toStdString();
        EXPECT_FALSE(json.out.contains(u"\"folder\": \"%1\""_s.arg(QDir::toNativeSeparators(m_dirs[0]))))
            << json.out.toStdString();
        // The same objects in the same order, whatever the number of jobs.
        if (jobs.isEmpty()) {
            oneAtATime = json.out;
        } else {
            EXPECT_EQ(json.out, oneAtATime);
        }
    }
}

TEST_F(CompileBatch, CheckTakesTheJobCountsOfCompile)
{
    // The same --jobs option and the same 1 to 256 range apply to check as to compile.
    const ToolRun run = runTool(cli(), {u"check"_s, u"--jobs"_s, u"2"_s, m_dirs[0], m_dirs[1], m_dirs[4]});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith(u"3 folders: 3 passed, 0 failed\n"_s)) << run.out.toStdString();
    for (const QString &jobs : {u"0"_s, u"-2"_s, u"many"_s, u"257"_s}) {
        const ToolRun wrong = runTool(cli(), {u"check"_s, u"--jobs"_s, jobs, m_dirs[0], m_dirs[1]});
        EXPECT_EQ(wrong.exitCode, 2) << jobs.toStdString();
        EXPECT_TRUE(wrong.out.isEmpty()) << jobs.toStdString();
        EXPECT_TRUE(wrong.err.contains(u"--jobs takes a number of folders from 1 to 256"_s)) << wrong.err.toStdString();
    }
}

} // namespace
