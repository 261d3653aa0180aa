/*
 * Opens a file and refuses anything but a regular file within a size bound before any byte is
 * read, with a POSIX build on a raw descriptor and a Windows build on QFile. The constructor
 * settles exists() and size(), read() copies exactly that many bytes, and every failure throws
 * through fail().
 */
#include "InputFile.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// Reason text shared by both builds' size checks, e.g. 70000000 bytes against the 67108864
// default.
QString tooLarge(qint64 size, qint64 maxSize)
{
    return u"it holds %1 bytes, more than the %2 bytes this program reads"_s.arg(QString::number(size),
                                                                                 QString::number(maxSize));
}

} // namespace

void InputFile::fail(const QString &reason) const
{
    // With the default noun this reads like "Cannot read the file <path>: it is a folder".
    throw Error(u"Cannot read the %1 %2: %3"_s.arg(m_noun, QDir::toNativeSeparators(m_path), reason));
}

std::optional<QByteArray> readInputFile(const QString &path, qint64 maxSize)
{
    // Missing::Allowed turns an absent file into nullopt instead of an exception; other problems
    // still throw.
    const InputFile file(path, InputFile::Missing::Allowed, maxSize);
    if (!file.exists()) {
        return std::nullopt;
    }
    return file.readAll();
}

QByteArray InputFile::readAll() const
{
    QByteArray content(m_size, Qt::Uninitialized);
    read(content.data());
    return content;
}

#ifndef Q_OS_WIN

InputFile::InputFile(const QString &path, Missing missing, qint64 maxSize, QStringView noun)
    : m_path(path), m_noun(noun.toString())
{
    // Non-blocking, so that a pipe without a writer cannot hold the program at the open.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        // ENOTDIR covers a path through a non-folder; only these two errors count as missing,
        // leaving m_exists false.
        if ((error == ENOENT || error == ENOTDIR) && missing == Missing::Allowed) {
            return;
        }
        fail(qt_error_string(error));
    }
    // The type and size are taken from the opened descriptor, not the path, so a file swapped
    // after the open cannot slip past them.
    struct stat info = {};
    if (::fstat(m_fd, &info) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        fail(qt_error_string(error));
    }
    QString refused;
    if (S_ISDIR(info.st_mode)) {
        refused = u"it is a folder"_s;
    } else if (!S_ISREG(info.st_mode)) {
        refused = u"it is not a regular file"_s;
    } else if (info.st_size > maxSize) {
        refused = tooLarge(info.st_size, maxSize);
    }
    // Closed before throwing because a destructor never runs for a constructor that throws.
    if (!refused.isEmpty()) {
        ::close(m_fd);
        m_fd = -1;
        fail(refused);
    }
    m_exists = true;
    m_size = info.st_size;
}

InputFile::~InputFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void InputFile::read(char *buffer) const
{
    qint64 done = 0;
    while (done < m_size) {
        // pread at the running offset leaves no file position to track, so every read() starts at
        // byte 0 on a const object.
        const ssize_t got = ::pread(m_fd, buffer + done, static_cast<size_t>(m_size - done), static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fail(qt_error_string(errno));
        }
        // Zero bytes before m_size means the file shrank since fstat; without this check the loop
        // would never end.
        if (got == 0) {
            fail(u"it became shorter while it was read"_s);
        }
        done += got;
    }
}

#else

InputFile::InputFile(const QString &path, Missing missing, qint64 maxSize, QStringView noun)
    : m_path(path), m_noun(noun.toString())
{
    // Windows has no pipes or devices among the files of a folder; the type is checked before the open.
    const QFileInfo info(path);
    // With Missing::Refused a missing path goes on to the open, whose errorString() then becomes
    // the reason.
    if (!info.exists() && missing == Missing::Allowed) {
        return;
    }
    if (info.isDir()) {
        fail(u"it is a folder"_s);
    }
    if (info.exists() && !info.isFile()) {
        fail(u"it is not a regular file"_s);
    }
    // Held locally until every check passes, so a throw closes the file.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        fail(file->errorString());
    }
    if (file->size() > maxSize) {
        fail(tooLarge(file->size(), maxSize));
    }
    m_size = file->size();
    m_file = std::move(file);
    m_exists = true;
}

InputFile::~InputFile() = default;

void InputFile::read(char *buffer) const
{
    if (!m_file->seek(0)) {
        fail(m_file->errorString());
    }
    const qint64 got = m_file->read(buffer, m_size);
    if (got < 0) {
        fail(m_file->errorString());
    }
    if (got != m_size) {
        fail(u"it became shorter while it was read"_s);
    }
}

#endif

} // namespace ordalis
