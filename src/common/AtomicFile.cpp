#include "common/AtomicFile.h"

#include "common/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>

#include <algorithm>
#include <string>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void cannotWrite(const QString &path, const QString &reason)
{
    throw Error(u"Cannot write the file %1: %2"_s.arg(shown(path), reason));
}

#ifdef Q_OS_WIN

// The system's text for a Windows error code, without the line break it ends with.
QString systemReason(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = length > 0 ? QString::fromWCharArray(text, length).trimmed() : u"error %1"_s.arg(code);
    LocalFree(text);
    return reason;
}

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

#else

QString systemReason(int code)
{
    return qt_error_string(code);
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

#endif

} // namespace

QString temporaryPathFor(const QString &path)
{
    const QFileInfo info(path);
    return QDir(info.path()).filePath(u'.' + info.fileName() + u".tmp"_s);
}

#ifdef Q_OS_WIN

QString writeTemporaryFor(const QString &path, const QByteArray &data)
{
    // A file marked read-only is left alone, as it would be by any editor.
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        cannotWrite(path, systemReason(ERROR_ACCESS_DENIED));
    }
    const QString temp = temporaryPathFor(path);
    const std::wstring nativeTemp = nativePath(temp);
    const HANDLE file =
        CreateFileW(nativeTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        cannotWrite(path, systemReason(GetLastError()));
    }
    DWORD error = ERROR_SUCCESS;
    const char *next = data.constData();
    qsizetype left = data.size();
    while (error == ERROR_SUCCESS && left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, next, chunk, &written, nullptr)) {
            error = GetLastError();
        } else if (written == 0) {
            error = ERROR_DISK_FULL;
        }
        next += written;
        left -= written;
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) {
        error = GetLastError();
    }
    if (!CloseHandle(file) && error == ERROR_SUCCESS) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        DeleteFileW(nativeTemp.c_str());
        cannotWrite(path, systemReason(error));
    }
    return temp;
}

void replaceFile(const QString &from, const QString &to)
{
    // Write-through: the rename is on the disk when the call returns.
    if (!MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        cannotWrite(to, systemReason(GetLastError()));
    }
}

void syncFolder(const QString &)
{
    // Renames are written through (see replaceFile); Windows has no flush of a folder.
}

FolderLock::FolderLock(const QString &) {}

FolderLock::~FolderLock() = default;

#else

QString writeTemporaryFor(const QString &path, const QByteArray &data)
{
    struct stat old = {};
    const bool hadFile = ::stat(nativePath(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
    // A file that may not be written is left alone, although the folder would let it be replaced.
    if (hadFile && ::access(nativePath(path).constData(), W_OK) != 0) {
        cannotWrite(path, systemReason(errno));
    }
    const QString temp = temporaryPathFor(path);
    const QByteArray nativeTemp = nativePath(temp);
    // The temporary file is created afresh: a leftover of an interrupted write, or a link planted
    // in its place, is never written through.
    if (::unlink(nativeTemp.constData()) != 0 && errno != ENOENT) {
        cannotWrite(path, systemReason(errno));
    }
    const int fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        cannotWrite(path, systemReason(errno));
    }
    int error = 0;
    if (hadFile && ::fchmod(fd, old.st_mode & 07777) != 0) {
        error = errno;
    }
    const char *next = data.constData();
    qsizetype left = data.size();
    while (error == 0 && left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno != EINTR) {
                error = errno;
            }
        } else if (written == 0) {
            error = ENOSPC;
        } else {
            next += written;
            left -= written;
        }
    }
    // Where the file system keeps data in memory, a full disk or a write error shows only here.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(nativeTemp.constData());
        cannotWrite(path, systemReason(error));
    }
    return temp;
}

void replaceFile(const QString &from, const QString &to)
{
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0) {
        cannotWrite(to, systemReason(errno));
    }
}

void syncFolder(const QString &dir)
{
    const int fd = ::open(nativePath(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // Some file systems cannot flush a folder; their renames are as safe as they get.
        if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
            error = errno;
        }
        ::close(fd);
    }
    if (error != 0) {
        throw Error(u"Cannot flush the folder %1 to the disk: %2"_s.arg(shown(dir), systemReason(error)));
    }
}

FolderLock::FolderLock(const QString &dir)
{
    // A folder that cannot be opened is not locked; the work in it then fails on its own.
    m_fd = ::open(nativePath(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd >= 0) {
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

#endif

void writeFileAtomic(const QString &path, const QByteArray &data)
{
    // A link stays a link: the file it points to gets the new content.
    const QFileInfo info(path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    const QString temp = writeTemporaryFor(target, data);
    try {
        replaceFile(temp, target);
    } catch (const Error &) {
        QFile::remove(temp);
        throw;
    }
    try {
        syncFolder(QFileInfo(target).absolutePath());
    } catch (const Error &e) {
        throw Error(
            u"The file %1 was written, but it may not survive a power loss. %2"_s.arg(shown(target), e.message()));
    }
}

} // namespace ordalis
