#include "update/UpdaterLaunch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <thread>
#include <vector>

extern char **environ;
#endif

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// How much of the end of a log is read: far more than a few lines need, and bounded whatever
// the log's size.
constexpr qint64 LogTailBytes = 64 * 1024;

#ifndef Q_OS_WIN
void sleepMs(int ms)
{
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}
#endif

} // namespace

QString updaterLogPath(const QString &updaterProgram)
{
    return QFileInfo(updaterProgram).dir().filePath(QString::fromLatin1(UpdaterLogFileName));
}

LogMark::LogMark(const QString &logPath) : m_path(logPath)
{
    const QFileInfo info(logPath);
    m_existed = info.isFile();
    if (m_existed) {
        m_size = info.size();
        m_modified = info.lastModified();
    }
}

QStringList LogMark::linesWritten(int count) const
{
    const QFileInfo info(m_path);
    if (!info.isFile() || count <= 0) {
        return {};
    }
    if (m_existed && info.size() == m_size && info.lastModified() == m_modified) {
        return {};
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const qint64 size = file.size();
    const bool cut = size > LogTailBytes;
    if (cut && !file.seek(size - LogTailBytes)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(file.read(LogTailBytes)).split(u'\n');
    if (cut && !lines.isEmpty()) {
        lines.removeFirst(); // the first line read may be the end of a longer one
    }
    QStringList kept;
    for (auto line = lines.crbegin(); line != lines.crend() && kept.size() < count; ++line) {
        const QString trimmed = line->trimmed();
        if (!trimmed.isEmpty()) {
            kept.prepend(trimmed);
        }
    }
    return kept;
}

LaunchOutcome Start_Program(const QString &program, const QString &arguments, bool hidden, int limitMs,
                            const std::function<void(std::int64_t)> &poll)
{
    LaunchOutcome outcome;
    const QFileInfo file(program);
    if (!file.isFile()) {
        outcome.error = u"The program %1 does not exist"_s.arg(QDir::toNativeSeparators(program));
        return outcome;
    }
    if (!file.isExecutable()) {
        outcome.error = u"The program %1 cannot be run"_s.arg(QDir::toNativeSeparators(program));
        return outcome;
    }
#ifdef Q_OS_WIN
    QString commandLine = u"\""_s + QDir::toNativeSeparators(program) + u"\""_s;
    if (!arguments.isEmpty()) {
        commandLine += u' ' + arguments;
    }
    std::wstring path = QDir::toNativeSeparators(program).toStdWString();
    std::wstring line = commandLine.toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(hidden ? SW_HIDE : SW_SHOWNORMAL);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        outcome.error = u"The program %1 could not be started (error %2)"_s.arg(QDir::toNativeSeparators(program))
                            .arg(GetLastError());
        return outcome;
    }
    CloseHandle(process.hThread);
    outcome.processId = process.dwProcessId;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const DWORD waited = WaitForSingleObject(process.hProcess, UpdaterPollMs);
        if (waited == WAIT_OBJECT_0) {
            DWORD code = 0;
            if (GetExitCodeProcess(process.hProcess, &code)) {
                outcome.result = LaunchResult::Finished;
                outcome.exitCode = static_cast<int>(code);
            } else {
                outcome.result = LaunchResult::Lost;
                outcome.error =
                    u"The exit status of %1 cannot be read (error %2)"_s.arg(QDir::toNativeSeparators(program))
                        .arg(GetLastError());
            }
            break;
        }
        if (waited == WAIT_FAILED) {
            outcome.result = LaunchResult::Lost;
            outcome.error = u"The end of %1 cannot be waited for (error %2)"_s.arg(QDir::toNativeSeparators(program))
                                .arg(GetLastError());
            break;
        }
        if (timer.elapsed() >= limitMs) {
            outcome.result = LaunchResult::TimedOut;
            break;
        }
        if (poll) {
            poll(timer.elapsed());
        }
    }
    CloseHandle(process.hProcess);
    return outcome;
#else
    Q_UNUSED(hidden) // a started program's window is its own business here
    const QStringList argumentList = QProcess::splitCommand(arguments);
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> argumentBytes;
    argumentBytes.push_back(path);
    for (const QString &argument : argumentList) {
        argumentBytes.push_back(argument.toLocal8Bit());
    }
    std::vector<char *> argv;
    for (QByteArray &bytes : argumentBytes) {
        argv.push_back(bytes.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.constData(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        outcome.error = u"The program %1 could not be started: %2"_s.arg(
            QDir::toNativeSeparators(program), QString::fromLocal8Bit(std::strerror(spawned)));
        return outcome;
    }
    outcome.processId = pid;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            if (WIFEXITED(status)) {
                outcome.result = LaunchResult::Finished;
                outcome.exitCode = WEXITSTATUS(status);
            } else {
                outcome.result = LaunchResult::Crashed;
                outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            }
            return outcome;
        }
        if (ended < 0 && errno != EINTR) {
            // Someone else collected it, or it cannot be asked: its result cannot be known.
            outcome.result = LaunchResult::Lost;
            outcome.error = u"The end of %1 cannot be waited for: %2"_s.arg(
                QDir::toNativeSeparators(program), QString::fromLocal8Bit(std::strerror(errno)));
            return outcome;
        }
        if (timer.elapsed() >= limitMs) {
            break;
        }
        if (poll) {
            poll(timer.elapsed());
        }
        sleepMs(UpdaterPollMs);
    }
    // The updater runs on; collect its end in the background so that it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    outcome.result = LaunchResult::TimedOut;
    return outcome;
#endif
}

} // namespace ordalis
