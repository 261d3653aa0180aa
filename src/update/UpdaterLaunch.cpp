/*
 * Starts the updater program, watches it until it ends or a time limit passes, and reads what it
 * added to its log. Start_Program drives a ProgramRun: start launches the program with
 * CreateProcessW on Windows or posix_spawn elsewhere, poll checks without blocking whether it
 * ended and fills in the LaunchOutcome, and giveUp lets go of a program still running at the limit
 * and marks it TimedOut. release never stops the program; on POSIX a detached thread waits for it
 * so that no zombie remains. LogMark notes a log's size and modification time before a run so that
 * linesWritten can tell whether the run wrote it.
 */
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

// The started program gets the configurator's own environment through environ.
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
    // The delay is split into seconds and nanoseconds: 250 ms gives {0, 250000000}. When a signal
    // interrupts the sleep, nanosleep leaves the remaining time in ts and the loop sleeps the
    // rest.
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}
#endif

} // namespace

QString updaterLogPath(const QString &updaterProgram)
{
    // The log is looked for in the updater program's own folder.
    return QFileInfo(updaterProgram).dir().filePath(QString::fromLatin1(UpdaterLogFileName));
}

LogMark::LogMark(const QString &logPath) : m_path(logPath)
{
    const QFileInfo info(logPath);
    // A log that does not exist yet leaves m_existed false, so any log found afterwards counts as
    // written by the run.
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
    // The same size and modification time as before the run mean the run did not write the log.
    if (m_existed && info.size() == m_size && info.lastModified() == m_modified) {
        return {};
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const qint64 size = file.size();
    // Only the last 64 KiB are read: from a 100 KiB log, reading starts at 36 KiB.
    const bool cut = size > LogTailBytes;
    if (cut && !file.seek(size - LogTailBytes)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(file.read(LogTailBytes)).split(u'\n');
    if (cut && !lines.isEmpty()) {
        lines.removeFirst(); // the first line read may be the end of a longer one
    }
    QStringList kept;
    // Walks from the end, skipping blank lines and prepending, so the lines keep their file order:
    // with count 5 these are the last five non-blank lines, trimmed.
    for (auto line = lines.crbegin(); line != lines.crend() && kept.size() < count; ++line) {
        const QString trimmed = line->trimmed();
        if (!trimmed.isEmpty()) {
            kept.prepend(trimmed);
        }
    }
    return kept;
}

ProgramRun::~ProgramRun()
{
    // A program still running when the run is destroyed is let go, not stopped.
    if (m_running) {
        release();
    }
}

LaunchOutcome Start_Program(const QString &program, const QString &arguments, bool hidden, int limitMs,
                            const std::function<void(std::int64_t)> &poll)
{
    ProgramRun run;
    if (!run.start(program, arguments, hidden)) {
        // When start fails, the outcome carries the error text start wrote.
        return run.outcome();
    }
    QElapsedTimer timer;
    timer.start();
    while (!run.poll()) {
        // The limit is checked before the callback; at the limit the loop ends even though the
        // program may run on.
        if (timer.elapsed() >= limitMs) {
            run.giveUp();
            break;
        }
        if (poll) {
            poll(timer.elapsed());
        }
#ifdef Q_OS_WIN
        Sleep(UpdaterPollMs);
#else
        sleepMs(UpdaterPollMs);
#endif
    }
    return run.outcome();
}

bool ProgramRun::start(const QString &program, const QString &arguments, bool hidden)
{
    // Each start begins from a fresh outcome, so nothing carries over from an earlier run.
    m_outcome = LaunchOutcome();
    m_program = program;
    const QFileInfo file(program);
    if (!file.isFile()) {
        m_outcome.error = u"The program %1 does not exist"_s.arg(QDir::toNativeSeparators(program));
        return false;
    }
    if (!file.isExecutable()) {
        m_outcome.error = u"The program %1 cannot be run"_s.arg(QDir::toNativeSeparators(program));
        return false;
    }
#ifdef Q_OS_WIN
    // The program path is quoted so that spaces in it do not split the command line; the arguments
    // are appended as given.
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
        m_outcome.error = u"The program %1 could not be started (error %2)"_s.arg(QDir::toNativeSeparators(program))
                              .arg(GetLastError());
        return false;
    }
    // Only the process handle is needed for waiting, so the thread handle is closed at once.
    CloseHandle(process.hThread);
    m_process = process.hProcess;
    m_outcome.processId = process.dwProcessId;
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
    // argv points into argumentBytes, so that vector must stay alive until posix_spawn has
    // returned.
    for (QByteArray &bytes : argumentBytes) {
        argv.push_back(bytes.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.constData(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns its error number rather than setting errno, hence strerror(spawned).
    if (spawned != 0) {
        m_outcome.error = u"The program %1 could not be started: %2"_s.arg(
            QDir::toNativeSeparators(program), QString::fromLocal8Bit(std::strerror(spawned)));
        return false;
    }
    m_outcome.processId = pid;
#endif
    m_running = true;
    return true;
}

bool ProgramRun::poll()
{
    if (!m_running) {
        return true;
    }
#ifdef Q_OS_WIN
    // A zero timeout makes this a check that returns at once.
    const DWORD waited = WaitForSingleObject(m_process, 0);
    if (waited == WAIT_OBJECT_0) {
        DWORD code = 0;
        if (GetExitCodeProcess(m_process, &code)) {
            m_outcome.result = LaunchResult::Finished;
            m_outcome.exitCode = static_cast<int>(code);
        } else {
            m_outcome.result = LaunchResult::Lost;
            m_outcome.error =
                u"The exit status of %1 cannot be read (error %2)"_s.arg(QDir::toNativeSeparators(m_program))
                    .arg(GetLastError());
        }
    } else if (waited == WAIT_FAILED) {
        m_outcome.result = LaunchResult::Lost;
        m_outcome.error = u"The end of %1 cannot be waited for (error %2)"_s.arg(QDir::toNativeSeparators(m_program))
                              .arg(GetLastError());
    } else {
        // Still running: the handle stays open for the next poll.
        return false;
    }
    CloseHandle(m_process);
    m_process = nullptr;
    m_running = false;
    return true;
#else
    const auto pid = static_cast<pid_t>(m_outcome.processId);
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
        if (WIFEXITED(status)) {
            m_outcome.result = LaunchResult::Finished;
            m_outcome.exitCode = WEXITSTATUS(status);
        } else {
            m_outcome.result = LaunchResult::Crashed;
            // A program that did not exit normally records its terminating signal, or 0 when it
            // ended otherwise.
            m_outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        }
        m_running = false;
        return true;
    }
    // An interrupted wait is simply tried again at the next poll.
    if (ended < 0 && errno != EINTR) {
        // Someone else collected it, or it cannot be asked: its result cannot be known.
        m_outcome.result = LaunchResult::Lost;
        m_outcome.error = u"The end of %1 cannot be waited for: %2"_s.arg(QDir::toNativeSeparators(m_program),
                                                                          QString::fromLocal8Bit(std::strerror(errno)));
        m_running = false;
        return true;
    }
    return false;
#endif
}

void ProgramRun::giveUp()
{
    if (m_running) {
        release();
        // Only a program still running is marked TimedOut; one that has already ended keeps its
        // result.
        m_outcome.result = LaunchResult::TimedOut;
    }
}

void ProgramRun::release()
{
    // m_running is cleared first, so neither giveUp nor the destructor releases the same program
    // twice.
    m_running = false;
#ifdef Q_OS_WIN
    CloseHandle(m_process);
    m_process = nullptr;
#else
    // The program runs on; collect its end in the background so that it leaves no zombie.
    const auto pid = static_cast<pid_t>(m_outcome.processId);
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
#endif
}

} // namespace ordalis
