#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace ordalis::test {

// A tmpfs of a few pages mounted on a folder while the object lives, to test writes on a file
// system that is really full or read-only. Mounting needs root (CAP_SYS_ADMIN): when it cannot be
// done, `skipReason()` says why and the test skips. Programs started by the test see the mount.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString &mountPoint, qint64 sizeBytes) : m_mountPoint(mountPoint)
    {
#ifdef Q_OS_LINUX
        static const bool ownNamespace = [] {
            // In a mount namespace of its own the test's mounts vanish with it, even after a crash.
            return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        Q_UNUSED(ownNamespace);
        QDir().mkpath(mountPoint);
        const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0755";
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            m_skipReason = QStringLiteral("a tmpfs cannot be mounted here (root is needed): %1")
                               .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
#else
        Q_UNUSED(sizeBytes);
        m_skipReason = QStringLiteral("a small full file system is set up with a Linux tmpfs only");
#endif
    }

    ~SmallFileSystem()
    {
#ifdef Q_OS_LINUX
        if (m_mounted) {
            ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
        }
#endif
    }

    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    [[nodiscard]] bool mounted() const
    {
        return m_mounted;
    }
    [[nodiscard]] QString skipReason() const
    {
        return m_skipReason;
    }

    // The bytes still free for files.
    [[nodiscard]] qint64 freeBytes() const
    {
#ifdef Q_OS_LINUX
        struct statvfs stats = {};
        if (::statvfs(QFile::encodeName(m_mountPoint).constData(), &stats) == 0) {
            return static_cast<qint64>(stats.f_bavail) * static_cast<qint64>(stats.f_frsize);
        }
#endif
        return -1;
    }

    // Fills the file system with a filler file until exactly `bytes` (whole pages) stay free.
    // Returns false when that cannot be done.
    bool leaveFree(qint64 bytes)
    {
#ifdef Q_OS_LINUX
        const QByteArray filler = QFile::encodeName(QDir(m_mountPoint).filePath(QStringLiteral(".filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            return false;
        }
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
        }
        const off_t full = ::lseek(fd, 0, SEEK_END);
        const bool done = full >= bytes && ::ftruncate(fd, full - bytes) == 0;
        ::close(fd);
        return done && freeBytes() == bytes;
#else
        Q_UNUSED(bytes);
        return false;
#endif
    }

    // Makes the file system read-only, as a disk the system has set read-only after an error.
    bool remountReadOnly()
    {
#ifdef Q_OS_LINUX
        return ::mount(nullptr, QFile::encodeName(m_mountPoint).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
#else
        return false;
#endif
    }

private:
    QString m_mountPoint;
    bool m_mounted = false;
    QString m_skipReason;
};

} // namespace ordalis::test
