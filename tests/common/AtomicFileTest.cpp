/*
 * Tests writeFileAtomic and temporaryPathFor: a write replaces the file through a dot-named
 * temporary in the same folder, keeps the file's mode, never writes through a link planted at the
 * temporary, and writes through a link at the target. On each failure the old bytes stay, no
 * temporary is left, and the error names the file and the system's reason. Full and read-only
 * disks come from a SmallFileSystem mounted on the test folder, refused permissions from file
 * modes. When the test runs as root, those writes run in a child that has given up root.
 */
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

// A missing or unreadable file reads as empty, so where emptiness matters the tests check sizes or
// names instead.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ASSERT in a void helper ends only the helper; the calling test goes on after it.
void writePlain(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

// The names in `dir` apart from the filler of a full file system, as "name, name".
std::string namesIn(const QString &dir)
{
    // Hidden entries are listed so that a leftover dot-named temporary shows up.
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(u".filler"_s);
    return names.join(u", "_s).toStdString();
}

// The outcome of one write: nothing when it succeeded, else the error's message.
std::optional<QString> attemptWrite(const QString &path, const QByteArray &data)
{
    // Only Error is caught; any other exception ends the test.
    try {
        writeFileAtomic(path, data);
        return std::nullopt;
    } catch (const Error &e) {
        return e.message();
    }
}

#ifdef Q_OS_UNIX
// The user and group id the child switches to.
constexpr uid_t kNobody = 65534;

// Writes as a user without special rights: root may write anywhere, so as root the write runs in a
// child process that has given root up and become `kNobody`.
std::optional<QString> attemptWriteUnprivileged(const QString &path, const QByteArray &data)
{
    // Not root: the file modes already bind this process, so it writes itself.
    if (::geteuid() != 0) {
        return attemptWrite(path, data);
    }
    // The child answers through the pipe with "S" for success or "E" and the error message for
    // failure; any other text, an empty one included, means it did not get as far as writing.
    int channel[2];
    if (::pipe(channel) != 0) {
        return u"pipe failed"_s;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        QByteArray answer = "dropping root failed";
        // The group is dropped first, because once the user id is no longer root the process can
        // no longer change its group.
        if (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
            const std::optional<QString> failure = attemptWrite(path, data);
            answer = failure ? "E" + failure->toUtf8() : QByteArray("S");
        }
        // The child leaves with _exit so that it runs none of the parent's exit handlers or the
        // test framework's teardown.
        const ssize_t sent = ::write(channel[1], answer.constData(), static_cast<size_t>(answer.size()));
        ::_exit(sent == answer.size() ? 0 : 1);
    }
    ::close(channel[1]);
    // The parent closed its own write end above, otherwise read would never see end of file;
    // reading goes on until the child's end closes as it exits.
    QByteArray answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Anything other than "S" or an "E" answer is returned with "child: " before it, so it still
    // counts as a failure.
    if (answer == "S") {
        return std::nullopt;
    }
    return answer.startsWith('E') ? QString::fromUtf8(answer.mid(1)) : u"child: "_s + QString::fromUtf8(answer);
}
#endif

} // namespace

// Three writes in turn create, grow and empty the file; afterwards the folder holds only the
// target, and the temporary is the target's name with a leading dot and ".tmp" in the same folder.
TEST(AtomicFile, WritesANewFileAndReplacesAnOldOneLeavingNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ParGen.xml"_s);
    writeFileAtomic(path, "<Par_Gen/>");
    EXPECT_EQ(readAll(path), "<Par_Gen/>");
    writeFileAtomic(path, QByteArray(3000, 'x'));
    EXPECT_EQ(readAll(path), QByteArray(3000, 'x'));
    writeFileAtomic(path, QByteArray());
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(namesIn(dir.path()), "ParGen.xml");
    EXPECT_EQ(temporaryPathFor(path), dir.filePath(u".ParGen.xml.tmp"_s));
}

#ifdef Q_OS_UNIX
// The replacement takes over the old file's mode, here 0640, rather than the mode a new file would
// get.
TEST(AtomicFile, KeepsTheFilesPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Ordalis.xml"_s);
    writePlain(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    writeFileAtomic(path, "new");
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicFile, LeftoverOrPlantedTemporaryIsNeverWrittenThrough)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"job.xml"_s);
    const QString other = dir.filePath(u"other.xml"_s);
    writePlain(other, "keep me");
    // A link where the temporary file goes must not lead the write into another file.
    ASSERT_TRUE(QFile::link(other, temporaryPathFor(path)));
    writeFileAtomic(path, "job");
    EXPECT_EQ(readAll(path), "job");
    EXPECT_EQ(readAll(other), "keep me");
    // The target becomes a regular file, not the planted link.
    EXPECT_FALSE(QFileInfo(path).isSymLink());

    // The leftover of an interrupted write is replaced, so there is never more than one.
    writePlain(temporaryPathFor(path), QByteArray(10000, 'z'));
    // The 10000-byte leftover is longer than the new data, yet none of its bytes may remain in the
    // result.
    writeFileAtomic(path, "job 2");
    EXPECT_EQ(readAll(path), "job 2");
    // Neither the link nor the leftover remains beside the target.
    EXPECT_EQ(namesIn(dir.path()), "job.xml, other.xml");
}

TEST(AtomicFile, ALinkIsFollowedAndStaysALink)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(u"real.xml"_s);
    const QString link = dir.filePath(u"link.xml"_s);
    writePlain(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    // Writing through a link replaces the file it points to and keeps the link itself.
    writeFileAtomic(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), "new");
}

// A write that fails, for each reason the system can give: the old file stays byte for byte, no
// temporary file is left, and the message names the file and the system's reason.
struct FailureCase
{
    const char *name;
    enum Setup
    {
        DiskFull,       // not a page left
        DiskNearlyFull, // 40 KB left, not enough for the data
        // The small file system is remounted read-only after the old file is written.
        ReadOnlyDisk,
        // The folder is 0555, so no temporary can be made beside the file.
        FolderNotWritable,
        // The file is 0444 in a writable folder: the write must be refused, though a temporary
        // could be made and renamed over it.
        FileReadOnly,
    } setup;
    // Bytes the failing write tries to store.
    qsizetype dataSize;
    // Text the error message must contain.
    const char16_t *reason;
};

// Lets gtest show a case by its name rather than its bytes.
void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class AtomicFileFailure : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(AtomicFileFailure, LeavesTheOldFileAndNamesTheReason)
{
    const FailureCase &c = GetParam();
    QTemporaryDir base;
    const QString dir = base.filePath(u"folder"_s);
    ASSERT_TRUE(QDir().mkpath(dir));
    std::optional<SmallFileSystem> disk;
    // Only the three disk setups need the 256 KB file system; the permission setups use the test's
    // own folder.
    const bool onSmallDisk = c.setup == FailureCase::DiskFull || c.setup == FailureCase::DiskNearlyFull ||
                             c.setup == FailureCase::ReadOnlyDisk;
    if (onSmallDisk) {
        // Mounted on the folder itself, so the old file and any temporary live on it.
        disk.emplace(dir, 256 * 1024);
        if (!disk->mounted()) {
            // Without the means to mount, the case is skipped rather than failed.
            GTEST_SKIP() << disk->skipReason().toStdString();
        }
    }
    const QString path = dir + u"/ParGen.xml"_s;
    QByteArray old;
    // The old content is 3380 bytes: 32 for each of the ten one-digit elements and 34 for each of
    // the ninety two-digit ones.
    for (int i = 0; i < 100; ++i) {
        old += "<Ethernet_IP" + QByteArray::number(i) + ">192</Ethernet_IP" + QByteArray::number(i) + '>';
    }
    writePlain(path, old);

    std::optional<QString> failure;
    switch (c.setup) {
    case FailureCase::DiskFull:
        ASSERT_TRUE(disk->leaveFree(0));
        failure = attemptWrite(path, QByteArray(c.dataSize, 'n'));
        break;
    case FailureCase::DiskNearlyFull:
        // Unlike DiskFull, some space is left, but less than the 48 KB of data.
        ASSERT_TRUE(disk->leaveFree(40 * 1024));
        failure = attemptWrite(path, QByteArray(c.dataSize, 'n'));
        break;
    case FailureCase::ReadOnlyDisk:
        ASSERT_TRUE(disk->remountReadOnly());
        failure = attemptWrite(path, QByteArray(c.dataSize, 'n'));
        break;
    case FailureCase::FolderNotWritable:
    case FailureCase::FileReadOnly: {
        // The file belongs to the writing user; only the folder or the file's mode stops the write.
        const bool folderWritable = c.setup == FailureCase::FileReadOnly;
        // The base folder is opened so that the unprivileged child can reach the folder below it.
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), folderWritable ? 0777 : 0555), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), folderWritable ? 0444 : 0644), 0);
        if (::geteuid() == 0) {
            // As root the file is handed to the user the child becomes, so ownership is not what
            // stops the write.
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        }
        // The folder's mode is set back right after, so that the temporary folder can be removed.
        failure = attemptWriteUnprivileged(path, QByteArray(c.dataSize, 'n'));
        ::chmod(QFile::encodeName(dir).constData(), 0755);
        break;
    }
    }

    // No value means writeFileAtomic returned normally, which none of these cases may do.
    ASSERT_TRUE(failure.has_value()) << c.name << ": the write was reported as done";
    // The path is looked for in native separators, as the message gives it.
    EXPECT_TRUE(failure->contains(QDir::toNativeSeparators(path))) << failure->toStdString();
    EXPECT_TRUE(failure->contains(QString::fromUtf16(c.reason))) << failure->toStdString();
    EXPECT_EQ(readAll(path), old) << c.name << ": the old file changed";
    // namesIn leaves out the small disk's filler, so only the target may remain.
    EXPECT_EQ(namesIn(dir), "ParGen.xml") << c.name << ": a temporary file is left";
}

// Each case takes its name field as its test name, as in
// Table/AtomicFileFailure.LeavesTheOldFileAndNamesTheReason/DiskFullSmallFile.
INSTANTIATE_TEST_SUITE_P(
    Table, AtomicFileFailure,
    ::testing::Values(FailureCase{"DiskFullSmallFile", FailureCase::DiskFull, 100, u"No space left on device"},
                      FailureCase{"DiskNearlyFull", FailureCase::DiskNearlyFull, 48 * 1024, u"No space left on device"},
                      FailureCase{"ReadOnlyDisk", FailureCase::ReadOnlyDisk, 100, u"Read-only file system"},
                      FailureCase{"FolderNotWritable", FailureCase::FolderNotWritable, 100, u"Permission denied"},
                      FailureCase{"FileReadOnly", FailureCase::FileReadOnly, 100, u"Permission denied"}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });
#endif
