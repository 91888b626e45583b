// What every benchmark program shares: each run's real time kept by name, and goals measured in
// rounds. The machine is shared, so a figure against a yardstick is taken round by round: our
// benchmark and its yardstick run back to back within a round, the ratio of each round is kept,
// and the median over the rounds is the figure (with the spread of the rounds beside it).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Rounds per goal: enough for a median that one disturbed round does not move.
inline constexpr int kRounds = 5;

// Keeps each run's real time, keyed by the name given at registration (without the
// "/real_time" suffix). Prints Google Benchmark's own table unless quiet.
class MillisecondsCollector : public benchmark::ConsoleReporter
{
public:
    explicit MillisecondsCollector(bool quiet = false) : quiet_(quiet) {}
    bool ReportContext(const Context& context) override
    {
        return quiet_ || ConsoleReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        if (!quiet_) ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            milliseconds[run.run_name.function_name] =
                run.error_occurred ? 0 : run.GetAdjustedRealTime();
    }
    std::map<std::string, double> milliseconds;

private:
    bool quiet_;
};

// Registers a benchmark timed in real milliseconds, each run after the same warm-up and over
// the same window.
inline benchmark::internal::Benchmark*
RegisterInMilliseconds(const std::string& name, std::function<void(benchmark::State&)> fn)
{
    return benchmark::RegisterBenchmark(name.c_str(), fn)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinWarmUpTime(0.05)
        ->MinTime(0.2);
}

// The yardstick of the pixel passes: one memcpy of the picture into a second array.
template <typename T> void TimeMemcpy(benchmark::State& state, const std::vector<T>& source)
{
    std::vector<T> destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size() * sizeof(T));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

// The time of the registered benchmark `name`, run now; 0 when it failed or is unknown.
inline double RunOnce(const std::string& name)
{
    MillisecondsCollector collector(true);
    benchmark::RunSpecifiedBenchmarks(&collector, "^" + name + "/"); // then its settings
    const auto m = collector.milliseconds.find(name);
    return m != collector.milliseconds.end() ? m->second : 0;
}

inline double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One goal: a registered benchmark beside a yardstick. "At most" goals bound our time over
// the yardstick's; the others ask for a speed-up, the yardstick's time over ours.
struct Comparison
{
    std::string name;
    std::string yardstickName;
    double factor;
    bool atMost = true;
    std::function<double()> yardstick = [n = yardstickName] { return RunOnce(n); };
    std::vector<double> ours{}, theirs{}, ratios{};
};

// Runs every comparison's two sides back to back, `rounds` times over.
inline void RunRounds(std::vector<Comparison>& comparisons, int rounds = kRounds)
{
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d of %d\n", round, rounds);
        for (Comparison& c : comparisons) {
            const double ours = RunOnce(c.name), theirs = c.yardstick();
            if (ours <= 0 || theirs <= 0) continue;
            c.ours.push_back(ours);
            c.theirs.push_back(theirs);
            c.ratios.push_back(c.atMost ? ours / theirs : theirs / ours);
        }
        std::fflush(stdout);
    }
}

inline void PrintFigure(const std::string& name, double ms, const std::string& goal,
                        const char* verdict)
{
    std::printf("%-26s %9.4f ms  %-66s %s\n", name.c_str(), ms, goal.c_str(), verdict);
}

// Prints one comparison's figure beside its goal; false when it misses.
inline bool Report(const Comparison& c)
{
    const double ratio = Median(c.ratios);
    if (c.ratios.empty() || ratio <= 0) {
        PrintFigure(c.name, 0, "not measured", "MISSED");
        return false;
    }
    const auto [low, high] = std::minmax_element(c.ratios.begin(), c.ratios.end());
    const bool ok = c.atMost ? ratio <= c.factor : ratio >= c.factor;
    char goal[200];
    std::snprintf(goal, sizeof goal, "%5.2f x %s (%.2f ms), rounds %.2f..%.2f, goal %s %.2f x",
                  ratio, c.yardstickName.c_str(), Median(c.theirs), *low, *high,
                  c.atMost ? "<=" : "faster >=", c.factor);
    PrintFigure(c.name, Median(c.ours), goal, ok ? "met" : "MISSED");
    return ok;
}
