#pragma once

#include "CommandLine.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace ordalis::cli {

// The option --jobs N of the commands that take many folders.
inline void addJobsOption(CommandLine &line, const QString &verb)
{
    line.addValueOption(QStringLiteral("jobs"), QStringLiteral("N"),
                        QStringLiteral("%1 N folders at a time (default 1).").arg(verb));
}

// The number of folders at a time that --jobs asks for (1 without it), or the Usage status after
// saying what is wrong with it.
[[nodiscard]] inline std::optional<int> readJobs(const CommandLine &line, int &jobs)
{
    jobs = 1;
    if (!line.isSet(QStringLiteral("jobs"))) {
        return std::nullopt;
    }
    bool ok = false;
    jobs = line.value(QStringLiteral("jobs")).toInt(&ok);
    if (!ok || jobs < 1 || jobs > 256) {
        return line.usageError(QStringLiteral("--jobs takes a number of folders from 1 to 256"));
    }
    return std::nullopt;
}

// Parses the command line of a command over folders (DIR... and --jobs N): the exit status when the
// command ends here (help, a usage error), otherwise nothing, with `jobs` set.
[[nodiscard]] inline std::optional<int> parseFolders(CommandLine &line, int &jobs)
{
    if (const auto end = line.parse(1, std::numeric_limits<qsizetype>::max())) {
        return end;
    }
    return readJobs(line, jobs);
}

// Runs `work(i)` for every i below `count` on `jobs` threads, this one among them, and returns what
// each gave in the order of i. Each call stands alone: `work` must touch nothing that another call
// touches.
template <typename Result, typename Work>
std::vector<Result> runBatch(qsizetype count, int jobs, Work work)
{
    std::vector<Result> results(static_cast<std::size_t>(count));
    std::atomic<qsizetype> next = 0;
    const auto run = [&] {
        for (qsizetype i = next++; i < count; i = next++) {
            results[static_cast<std::size_t>(i)] = work(i);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < std::min<qsizetype>(jobs, count); ++t) {
        threads.emplace_back(run);
    }
    run();
    for (std::thread &thread : threads) {
        thread.join();
    }
    return results;
}

} // namespace ordalis::cli
