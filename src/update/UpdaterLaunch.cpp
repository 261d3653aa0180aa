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

#ifndef Q_OS_WIN
namespace {

void sleepMs(int ms)
{
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

} // namespace
#endif

LaunchOutcome Start_Program(const QString &NomeSW, const QString &Parameter, bool tipo, int limitMs,
                            const std::function<void(std::int64_t)> &poll)
{
    LaunchOutcome outcome;
    const QFileInfo program(NomeSW);
    if (!program.isFile()) {
        outcome.error = u"The program %1 does not exist"_s.arg(QDir::toNativeSeparators(NomeSW));
        return outcome;
    }
    if (!program.isExecutable()) {
        outcome.error = u"The program %1 cannot be run"_s.arg(QDir::toNativeSeparators(NomeSW));
        return outcome;
    }
#ifdef Q_OS_WIN
    QString commandLine = u"\""_s + QDir::toNativeSeparators(NomeSW) + u"\""_s;
    if (!Parameter.isEmpty()) {
        commandLine += u' ' + Parameter;
    }
    std::wstring path = QDir::toNativeSeparators(NomeSW).toStdWString();
    std::wstring line = commandLine.toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(tipo ? SW_HIDE : SW_SHOWNORMAL);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        outcome.error = u"The program %1 could not be started (error %2)"_s.arg(QDir::toNativeSeparators(NomeSW))
                            .arg(GetLastError());
        return outcome;
    }
    CloseHandle(process.hThread);
    outcome.processId = process.dwProcessId;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (WaitForSingleObject(process.hProcess, UpdaterPollMs) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            outcome.result = LaunchResult::Finished;
            outcome.exitCode = static_cast<int>(code);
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
    Q_UNUSED(tipo) // a started program's window is its own business here
    const QStringList arguments = QProcess::splitCommand(Parameter);
    const QByteArray path = QFile::encodeName(NomeSW);
    std::vector<QByteArray> argumentBytes;
    argumentBytes.push_back(path);
    for (const QString &argument : arguments) {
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
            QDir::toNativeSeparators(NomeSW), QString::fromLocal8Bit(std::strerror(spawned)));
        return outcome;
    }
    outcome.processId = pid;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            outcome.result = LaunchResult::Finished;
            outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return outcome;
        }
        if (ended < 0 && errno != EINTR) {
            // Someone else collected it: it has ended, with a status we cannot know.
            outcome.result = LaunchResult::Finished;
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
