#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace ordalis::fuzz {

// The readers under test take paths, so each input goes through a real file: `name` in a folder of
// this process that lives as long as the fuzzer.
inline QString writeInput(const std::uint8_t *data, std::size_t size, const QString &name)
{
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        std::abort();
    }
    const QString path = QDir(dir.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
        std::abort();
    }
    return path;
}

// The folder writeInput() writes into.
inline QString inputFolder()
{
    return QFileInfo(writeInput(nullptr, 0, QStringLiteral(".probe"))).absolutePath();
}

} // namespace ordalis::fuzz
