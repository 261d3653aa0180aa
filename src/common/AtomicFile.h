#pragma once

#include <QByteArray>
#include <QString>

namespace ordalis {

// Replaces `path` with `data` atomically: the data goes to the temporary file of `path` and is
// flushed to the disk with every step checked, and only then is the temporary file renamed over
// the old one. A failed write leaves the old file byte for byte as it was and throws Error naming
// `path` and the system's reason ("No space left on device", "Permission denied", ...). A symbolic
// link is followed: the file it points to is replaced.
void writeFileAtomic(const QString &path, const QByteArray &data);

// The temporary file through which `path` is written: ".<name>.tmp" in the same folder. There is
// one per file, so an interrupted write leaves at most one behind, and the next write of `path`
// starts by replacing it.
[[nodiscard]] QString temporaryPathFor(const QString &path);

// Writes `data` to the temporary file of `path` and flushes it to the disk; the file keeps the
// permissions `path` has. Returns the temporary file's path. Throws Error naming `path` and the
// system's reason (the temporary file is then removed), also when `path` exists but may not be
// written.
QString writeTemporaryFor(const QString &path, const QByteArray &data);

// Renames `from` over `to` in the same folder: `to` is replaced in one step, or not at all. Throws
// Error naming `to` and the system's reason.
void replaceFile(const QString &from, const QString &to);

// Makes the renames and removals done in `dir` survive a power loss, where the system needs the
// folder to be flushed for that. Throws Error naming `dir` and the system's reason.
void syncFolder(const QString &dir);

// Holds an exclusive lock on a folder among the processes of this program while it lives, so
// that two of them never replace or clean up the same files at once; waits for the lock. The
// system drops the lock with the process, so a killed one never leaves it behind. (Linux and
// other POSIX systems; on Windows it holds nothing.)
class FolderLock
{
public:
    explicit FolderLock(const QString &dir);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace ordalis
