// What every benchmark program shares: each run's real time kept by name, so that the program
// can print its figures beside their goals after Google Benchmark's own table.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class MillisecondsCollector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Keyed by the name given at registration, without the "/real_time" suffix.
        for (const Run& run : runs)
            if (!run.error_occurred)
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> milliseconds;
};

// Registers a benchmark timed in real milliseconds.
inline void RegisterInMilliseconds(const std::string& name, void (*fn)(benchmark::State&))
{
    benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond)->UseRealTime();
}
