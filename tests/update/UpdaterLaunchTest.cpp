/*
 * Runs Start_Program on small shell scripts written into temporary folders and checks the
 * LaunchOutcome: not started, finished, crashed, timed out or lost, with the exit code or signal.
 * It also checks that no ended child is left uncollected. The poll callback must get rising
 * elapsed times while a program runs and must never be called when the program cannot start. These
 * process tests are built only off Windows. The log tests at the end check updaterLogPath and how
 * LogMark returns only the lines written after it was made.
 */
#include "update/UpdaterLaunch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#endif

using namespace Qt::StringLiterals;
using ordalis::LaunchOutcome;
using ordalis::LaunchResult;
using ordalis::Start_Program;

namespace {

#ifndef Q_OS_WIN

// Writes an executable shell script into `dir`.
QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body, bool executable = true)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    // Only the owner may read and write; the execute bit is added on request, so the NotExecutable
    // case gets a file that exists but cannot run.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) {
        permissions |= QFile::ExeOwner;
    }
    file.setPermissions(permissions);
    return path;
}

// True while the process exists in any state, a finished but uncollected one included.
bool processExists(std::int64_t pid)
{
    // Signal 0 only probes the pid: success, or any error but ESRCH such as EPERM, means the pid
    // is still in use, a zombie included.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// True when the process has finished but nobody has collected it.
bool isZombie(std::int64_t pid)
{
    // Without a /proc entry the answer is false, so on a system without /proc the zombie check
    // never fails.
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    // The state letter follows the command name in parentheses and one space; the last ')' is used
    // because the name itself may contain one. For "123 (sh) Z 1" close is 7, and mid(9, 1) gives
    // "Z".
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

TEST(StartProgram, QuickProgramRunsWithoutArgumentsAndIsCollected)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(u"arguments"_s);
    const QString program = writeScript(dir, u"updater"_s, "echo $# > '" + marker.toLocal8Bit() + "'\nexit 3\n");
    int polls = 0;
    const LaunchOutcome outcome = Start_Program(program, QString(), false, 10000, [&polls](std::int64_t) { ++polls; });
    EXPECT_EQ(outcome.result, LaunchResult::Finished);
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_TRUE(outcome.error.isEmpty());
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Empty argument text gives the script no arguments at all, not one empty argument.
    EXPECT_EQ(file.readAll().trimmed(), QByteArray("0"));
    EXPECT_FALSE(processExists(outcome.processId)) << "the finished updater was left uncollected";
}

TEST(StartProgram, SlowProgramIsLeftRunningAfterTheLimitAndCollectedLater)
{
    QTemporaryDir dir;
    const QString stop = dir.filePath(u"stop"_s);
    // Polls every 20 ms until the stop file appears, at most 1500 times (about 30 seconds), so the
    // script outlives the 300 ms limit but still ends on its own.
    const QString program = writeScript(dir, u"updater"_s,
                                        "i=0; while [ ! -e '" + stop.toLocal8Bit() +
                                            "' ] && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done\n");
    std::vector<std::int64_t> elapsed;
    const LaunchOutcome outcome =
        Start_Program(program, QString(), false, 300, [&elapsed](std::int64_t ms) { elapsed.push_back(ms); });
    EXPECT_EQ(outcome.result, LaunchResult::TimedOut);
    // On a timeout the exit code is -1 and the pid is still reported; the process keeps running
    // and is neither killed nor collected.
    EXPECT_EQ(outcome.exitCode, -1);
    ASSERT_GT(outcome.processId, 0);
    EXPECT_TRUE(processExists(outcome.processId));
    EXPECT_FALSE(isZombie(outcome.processId)) << "the updater must not be stopped";
    ASSERT_GE(elapsed.size(), 2u);
    EXPECT_TRUE(std::is_sorted(elapsed.begin(), elapsed.end()));
    // Each poll reports time before the limit, in non-decreasing order.
    EXPECT_LT(elapsed.back(), 300);

    // Let it end on its own: it must then vanish, not linger as a zombie.
    QFile(stop).open(QIODevice::WriteOnly);
    // Allows up to 1000 × 10 ms, that is 10 seconds. The pid must vanish completely, so the child
    // is collected even though Start_Program has already returned.
    for (int i = 0; i < 1000 && processExists(outcome.processId); ++i) {
        QThread::msleep(10);
    }
    EXPECT_FALSE(processExists(outcome.processId)) << "the updater was left uncollected after its end";
}

TEST(StartProgram, ArgumentTextIsPassedOn)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(u"arguments"_s);
    const QString program = writeScript(dir, u"tool"_s, "echo \"$#:$1:$2\" > '" + marker.toLocal8Bit() + "'\n");
    // The text is split like a command line, and the quoted part stays one argument: 2 arguments,
    // "one" and "two words".
    EXPECT_EQ(Start_Program(program, u"one \"two words\""_s, false, 10000).result, LaunchResult::Finished);
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed(), QByteArray("2:one:two words"));
}

struct NotStartedCase
{
    const char *name;
    bool create;
    bool executable;
};

class StartProgramNotStarted : public ::testing::TestWithParam<NotStartedCase>
{
};

TEST_P(StartProgramNotStarted, ReturnsAtOnceWithAReason)
{
    const NotStartedCase &c = GetParam();
    QTemporaryDir dir;
    QString program = dir.filePath(u"Divorovu_Rozara"_s);
    if (c.create) {
        program = writeScript(dir, u"Divorovu_Rozara"_s, "exit 0\n", c.executable);
    }
    int polls = 0;
    // A program that cannot start is reported at once, with its name in error and no poll at all.
    const LaunchOutcome outcome = Start_Program(program, QString(), false, 10000, [&polls](std::int64_t) { ++polls; });
    EXPECT_EQ(outcome.result, LaunchResult::NotStarted);
    EXPECT_TRUE(outcome.error.contains(u"Divorovu_Rozara"_s)) << outcome.error.toStdString();
    EXPECT_EQ(polls, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, StartProgramNotStarted,
                         ::testing::Values(NotStartedCase{"Missing", false, false},
                                           NotStartedCase{"NotExecutable", true, false}),
                         [](const ::testing::TestParamInfo<NotStartedCase> &info) {
                             return std::string(info.param.name);
                         });

// A program killed while it runs has crashed: not a finished run with some exit status.
TEST(StartProgram, KilledProgramIsACrashWithItsSignal)
{
    QTemporaryDir dir;
    // The script kills its own shell ($$) with SIGKILL, so exit 0 is never reached.
    const QString program = writeScript(dir, u"updater"_s, "kill -9 $$\nexit 0\n");
    const LaunchOutcome outcome = Start_Program(program, QString(), false, 10000);
    EXPECT_EQ(outcome.result, LaunchResult::Crashed);
    EXPECT_EQ(outcome.signal, SIGKILL);
    EXPECT_EQ(outcome.exitCode, -1);
    EXPECT_FALSE(processExists(outcome.processId));
}

// With SIGCHLD ignored the system collects every ended child itself, so the end of the updater
// cannot be waited for: its result is unknown, never a success.
TEST(StartProgram, EndThatCannotBeWaitedForIsLost)
{
    QTemporaryDir dir;
    const QString program = writeScript(dir, u"updater"_s, "exit 0\n");
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous{};
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
    // The previous handler is put back straight after the call, so later tests in this process can
    // wait for their children, whatever the checks below find.
    const LaunchOutcome outcome = Start_Program(program, QString(), false, 10000);
    ::sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_EQ(outcome.result, LaunchResult::Lost);
    EXPECT_EQ(outcome.exitCode, -1);
    EXPECT_TRUE(outcome.error.contains(u"updater"_s)) << outcome.error.toStdString();
}

struct ExitCase
{
    const char *name;
    QByteArray body;
    LaunchResult result;
    int exitCode;
    int signal;
};

class StartProgramEnds : public ::testing::TestWithParam<ExitCase>
{
};

TEST_P(StartProgramEnds, TellsHowTheRunEnded)
{
    const ExitCase &c = GetParam();
    QTemporaryDir dir;
    const QString program = writeScript(dir, u"updater"_s, c.body);
    const LaunchOutcome outcome = Start_Program(program, QString(), false, 10000);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.signal, c.signal);
}

// 255 is the highest exit status and still counts as a Finished run. In the signal rows, sleep 5
// keeps the script running, so the run ends through the signal and not by reaching the end of the
// script.
INSTANTIATE_TEST_SUITE_P(
    Table, StartProgramEnds,
    ::testing::Values(ExitCase{"ExitZero", "exit 0\n", LaunchResult::Finished, 0, 0},
                      ExitCase{"ExitTwo", "exit 2\n", LaunchResult::Finished, 2, 0},
                      ExitCase{"Exit255", "exit 255\n", LaunchResult::Finished, 255, 0},
                      ExitCase{"Terminated", "kill -TERM $$\nsleep 5\n", LaunchResult::Crashed, -1, SIGTERM},
                      ExitCase{"Aborted", "kill -ABRT $$\nsleep 5\n", LaunchResult::Crashed, -1, SIGABRT}),
    [](const ::testing::TestParamInfo<ExitCase> &info) { return std::string(info.param.name); });

TEST(StartProgram, FolderIsNotAProgram)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(u"Divorovu_Rozara"_s);
    // A directory of that name exists but is not a program, so nothing starts.
    EXPECT_EQ(Start_Program(dir.filePath(u"Divorovu_Rozara"_s), QString(), false, 1000).result,
              LaunchResult::NotStarted);
}

#endif

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

TEST(UpdaterLog, SitsNextToTheUpdater)
{
    // The log path is the updater's path with ".log" appended.
    EXPECT_EQ(ordalis::updaterLogPath(u"/opt/ordalis/Divorovu_Rozara"_s), u"/opt/ordalis/Divorovu_Rozara.log"_s);
}

TEST(UpdaterLog, NoLogGivesNoLines)
{
    QTemporaryDir dir;
    // LogMark records the log as it stands when it is made; linesWritten(n) later gives at most
    // the last n non-blank lines written since then.
    const ordalis::LogMark mark(dir.filePath(u"Divorovu_Rozara.log"_s));
    EXPECT_TRUE(mark.linesWritten(5).isEmpty());
}

TEST(UpdaterLog, NewLogGivesItsLastNonBlankLines)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(u"Divorovu_Rozara.log"_s);
    const ordalis::LogMark mark(log);
    writeText(log, "one\ntwo\r\n\nthree\nfour\n  \nfive\nsix\n");
    // Blank and whitespace-only lines are dropped and the \r of a \r\n ending is removed: n = 3
    // keeps the last three lines, and n = 10 returns all six.
    EXPECT_EQ(mark.linesWritten(3), (QStringList{u"four"_s, u"five"_s, u"six"_s}));
    EXPECT_EQ(mark.linesWritten(10), (QStringList{u"one"_s, u"two"_s, u"three"_s, u"four"_s, u"five"_s, u"six"_s}));
}

// A log left by an earlier run says nothing about this one.
TEST(UpdaterLog, UnchangedOldLogGivesNoLines)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(u"Divorovu_Rozara.log"_s);
    writeText(log, "Done: 3 operations\n");
    const ordalis::LogMark mark(log);
    EXPECT_TRUE(mark.linesWritten(5).isEmpty());
    // Once the file is rewritten after the mark, its new content counts.
    writeText(log, "Error: the file is missing\n");
    EXPECT_EQ(mark.linesWritten(5), QStringList{u"Error: the file is missing"_s});
}

// Only the end of a long log is read; its first line, cut in the middle, is left out.
TEST(UpdaterLog, LongLogIsReadFromItsEnd)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(u"Divorovu_Rozara.log"_s);
    const ordalis::LogMark mark(log);
    // 3 MiB of 'x' with no line break, then two short lines: only those two come back, though five
    // were asked for, because the cut 'x' line is dropped.
    QByteArray text(3 * 1024 * 1024, 'x');
    text += "\nlast but one\nlast\n";
    writeText(log, text);
    EXPECT_EQ(mark.linesWritten(5), (QStringList{u"last but one"_s, u"last"_s}));
}

} // namespace
