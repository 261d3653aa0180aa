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
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// True when the process has finished but nobody has collected it.
bool isZombie(std::int64_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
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
    EXPECT_EQ(file.readAll().trimmed(), QByteArray("0"));
    EXPECT_FALSE(processExists(outcome.processId)) << "the finished updater was left uncollected";
}

TEST(StartProgram, SlowProgramIsLeftRunningAfterTheLimitAndCollectedLater)
{
    QTemporaryDir dir;
    const QString stop = dir.filePath(u"stop"_s);
    const QString program = writeScript(dir, u"updater"_s,
                                        "i=0; while [ ! -e '" + stop.toLocal8Bit() +
                                            "' ] && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done\n");
    std::vector<std::int64_t> elapsed;
    const LaunchOutcome outcome =
        Start_Program(program, QString(), false, 300, [&elapsed](std::int64_t ms) { elapsed.push_back(ms); });
    EXPECT_EQ(outcome.result, LaunchResult::TimedOut);
    EXPECT_EQ(outcome.exitCode, -1);
    ASSERT_GT(outcome.processId, 0);
    EXPECT_TRUE(processExists(outcome.processId));
    EXPECT_FALSE(isZombie(outcome.processId)) << "the updater must not be stopped";
    ASSERT_GE(elapsed.size(), 2u);
    EXPECT_TRUE(std::is_sorted(elapsed.begin(), elapsed.end()));
    EXPECT_LT(elapsed.back(), 300);

    // Let it end on its own: it must then vanish, not linger as a zombie.
    QFile(stop).open(QIODevice::WriteOnly);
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

TEST(StartProgram, FolderIsNotAProgram)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(u"Divorovu_Rozara"_s);
    EXPECT_EQ(Start_Program(dir.filePath(u"Divorovu_Rozara"_s), QString(), false, 1000).result,
              LaunchResult::NotStarted);
}

#endif

} // namespace
