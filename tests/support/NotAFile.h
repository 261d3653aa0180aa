#pragma once

#include "common/InputFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include <functional>
#include <vector>

namespace ordalis::test {

// Something standing where the program expects a file that it must not read: each case makes one
// at a path and says what the refusal names.
struct NotAFile
{
    const char *name;
    std::function<bool(const QString &path)> make; // false when this system cannot make it
    QString reason;                                // the part of the message that says why
};

inline std::vector<NotAFile> notAFileCases()
{
    using namespace Qt::StringLiterals;
    std::vector<NotAFile> cases = {
        {"Folder", [](const QString &path) { return QDir().mkpath(path); }, u"it is a folder"_s},
        {"OverTheSizeLimit",
         [](const QString &path) {
             // Sparse: the size is there, the disk space is not.
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.resize(kMaxInputFileSize + 1);
         },
         u"more than the %1 bytes"_s.arg(kMaxInputFileSize)},
    };
#ifndef Q_OS_WIN
    cases.push_back({"LinkToDevZero", [](const QString &path) { return QFile::link(u"/dev/zero"_s, path); },
                     u"it is not a regular file"_s});
    cases.push_back({"Fifo",
                     [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
                     u"it is not a regular file"_s});
#endif
    return cases;
}

// An element holding `levels` nested elements, `text` in the innermost: deeper than any stack would
// take a recursive walk.
inline QByteArray deepNest(const char *element, int levels, const QByteArray &text = {})
{
    QByteArray open;
    QByteArray close;
    open.reserve(levels * 3);
    close.reserve(levels * 4);
    for (int i = 0; i < levels; ++i) {
        open += "<n>";
        close += "</n>";
    }
    return QByteArray("<") + element + '>' + open + text + close + "</" + element + '>';
}

// Nesting deep enough to overflow the stack of a recursive walk.
inline constexpr int kDeepNesting = 200000;

} // namespace ordalis::test
