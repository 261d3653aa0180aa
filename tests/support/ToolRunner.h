#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>

namespace ordalis::test {

// The distribution folder with the built programs, as the test runner gives it.
inline QString distDir()
{
    return qEnvironmentVariable("ORDALIS_DIST_DIR");
}

// Copies the program `name` of the distribution folder into `dir`; false when it is not there.
inline bool copyProgram(const QString &name, const QString &dir)
{
    const QString from = QDir(distDir()).filePath(name);
    const QString to = QDir(dir).filePath(name);
    QFile::remove(to);
    return !distDir().isEmpty() && QFile::copy(from, to) &&
           QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `program` with `arguments` and waits for its end.
inline ToolRun runTool(const QString &program, const QStringList &arguments = {})
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A parameter bank of 2048 bytes with some content and its byte-sum checksum at 0x7FC.
inline QByteArray parameterBank(std::uint32_t checksumDelta = 0)
{
    QByteArray bank(2048, '\0');
    std::uint32_t sum = 0;
    for (int i = 0; i < 0x7FC; ++i) {
        bank[i] = static_cast<char>((i * 7) & 0xFF);
        sum += static_cast<std::uint8_t>(bank[i]);
    }
    sum += checksumDelta;
    for (int i = 0; i < 4; ++i) {
        bank[0x7FC + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
    }
    return bank;
}

} // namespace ordalis::test
