#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace ordalis {

// How long the configurator waits for the updater, and how often it looks whether it has ended.
inline constexpr int UpdaterTimeLimitMs = 150000;
inline constexpr int UpdaterPollMs = 10;

// How a started program's run ended for the configurator.
enum class LaunchResult
{
    Finished,   // the program ended within the limit
    TimedOut,   // the limit passed; the program keeps running on its own
    NotStarted, // the program is missing or could not be started
};

struct LaunchOutcome
{
    LaunchResult result = LaunchResult::NotStarted;
    int exitCode = -1; // the exit status when the program ended normally, else -1
    std::int64_t processId = 0;
    QString error; // why the program could not be started
};

// Starts the program `NomeSW` with the argument text `Parameter` (its window shown unless `tipo` is
// set) and waits for it to end, looking every 10 ms, for at most `limitMs`. `poll` is called at each
// look with the milliseconds passed. The program is never stopped: after the limit it runs on, and
// its end is collected in the background so that no finished process is left behind.
LaunchOutcome Start_Program(const QString &NomeSW, const QString &Parameter, bool tipo,
                            int limitMs = UpdaterTimeLimitMs,
                            const std::function<void(std::int64_t elapsedMs)> &poll = {});

} // namespace ordalis
