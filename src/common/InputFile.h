#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class QFile;

namespace ordalis {

// The largest file this program reads: far above any configuration, settings, language or image file.
inline constexpr qint64 kMaxInputFileSize = 64 * 1024 * 1024;

// A file opened for reading that is known to be a regular file (links followed) of bounded size
// before a byte of it is read: a folder, a device, a pipe or an oversized file is refused by name,
// and opening never blocks. The size is taken from the opened handle, so the file checked is the file read.
class InputFile
{
public:
    // Whether a missing file is an error or an answer.
    enum class Missing
    {
        Allowed, // exists() tells
        Refused, // the constructor throws
    };

    // Opens `path`. Throws Error ("Cannot read the <noun> <path>: <reason>") when the file exists but is not
    // a regular file of at most `maxSize` bytes or cannot be opened, and when it is missing and `missing`
    // refuses that.
    explicit InputFile(const QString &path, Missing missing = Missing::Allowed, qint64 maxSize = kMaxInputFileSize,
                       QStringView noun = u"file");
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // False when no file of that name exists (a dangling link included).
    [[nodiscard]] bool exists() const { return m_exists; }

    // The size of the opened file, in bytes.
    [[nodiscard]] qint64 size() const { return m_size; }

    // Reads the file's size() bytes from its start into `buffer`. Throws Error.
    void read(char *buffer) const;

    // The file's size() bytes from its start. Throws Error.
    [[nodiscard]] QByteArray readAll() const;

    // Throws Error naming the file with `reason`.
    [[noreturn]] void fail(const QString &reason) const;

private:
    QString m_path;
    QString m_noun;
    bool m_exists = false;
    qint64 m_size = 0;
#ifdef Q_OS_WIN
    std::unique_ptr<QFile> m_file;
#else
    int m_fd = -1;
#endif
};

// The whole of the regular file `path` of at most `maxSize` bytes, or nothing when it does not exist.
// Throws Error naming the file for anything else.
[[nodiscard]] std::optional<QByteArray> readInputFile(const QString &path, qint64 maxSize = kMaxInputFileSize);

} // namespace ordalis
