#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace ordalis {

// How long the configurator waits for the updater, and how often it looks whether it has ended.
inline constexpr int UpdaterTimeLimitMs = 150000;
inline constexpr int UpdaterPollMs = 10;

// The log the updater writes next to itself.
inline constexpr char UpdaterLogFileName[] = "Divorovu_Rozara.log";

// How a started program's run ended for the configurator.
enum class LaunchResult
{
    Finished,   // the program ended within the limit; exitCode holds its exit status
    Crashed,    // the program was ended by a signal within the limit; signal holds it
    Lost,       // the program was started but its end could not be waited for: its result is unknown
    TimedOut,   // the limit passed; the program keeps running on its own
    NotStarted, // the program is missing or could not be started
};

struct LaunchOutcome
{
    LaunchResult result = LaunchResult::NotStarted;
    int exitCode = -1; // the exit status when the program ended normally, else -1
    int signal = 0;    // the signal that ended a crashed program, else 0
    std::int64_t processId = 0;
    QString error; // why the program could not be started or waited for
};

// The path of the updater's log: Divorovu_Rozara.log in the folder of `updaterProgram`.
[[nodiscard]] QString updaterLogPath(const QString &updaterProgram);

// A log file as it stood before a run, so that afterwards only a log the run wrote is shown and
// not one left by an earlier run.
class LogMark
{
public:
    explicit LogMark(const QString &logPath);

    // The last `count` non-blank lines of the log when the run wrote it (the file is new or was
    // changed since the mark); empty otherwise. Only the end of a long log is read.
    [[nodiscard]] QStringList linesWritten(int count) const;

private:
    QString m_path;
    bool m_existed = false;
    qint64 m_size = -1;
    QDateTime m_modified;
};

// A started program whose end is looked for without waiting: start() it, then poll() it until it
// has ended or the caller gives up. It is never stopped: a run given up on, or destroyed before its
// end was seen, has its end collected in the background so that no finished process is left behind.
class ProgramRun
{
public:
    ProgramRun() = default;
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // Starts `program` with the argument text `arguments` (its window shown unless `hidden` is
    // set); false, with the outcome NotStarted and its error, when it cannot be started.
    bool start(const QString &program, const QString &arguments, bool hidden);

    // Looks once whether the program has ended; true when it has, and the outcome says how.
    bool poll();

    // Stops waiting for the program: the outcome becomes TimedOut and the program runs on.
    void giveUp();

    // True between a successful start and the end of waiting.
    [[nodiscard]] bool running() const { return m_running; }

    [[nodiscard]] const LaunchOutcome &outcome() const { return m_outcome; }

private:
    void release();

    LaunchOutcome m_outcome;
    QString m_program;
    bool m_running = false;
#ifdef Q_OS_WIN
    void *m_process = nullptr;
#endif
};

// Starts `program` with the argument text `arguments` (its window shown unless `hidden` is set)
// and waits for it to end, looking every 10 ms, for at most `limitMs`. `poll` is called at each look
// with the milliseconds passed. The program is never stopped: after the limit it runs on, and
// its end is collected in the background so that no finished process is left behind.
LaunchOutcome Start_Program(const QString &program, const QString &arguments, bool hidden,
                            int limitMs = UpdaterTimeLimitMs,
                            const std::function<void(std::int64_t elapsedMs)> &poll = {});

} // namespace ordalis
