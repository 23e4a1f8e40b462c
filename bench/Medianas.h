#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// What the benchmarks share: each one is run several times and its median kept by name, for the ratios a
// benchmark prints at the end against the baseline of the same run.
namespace medianas {

inline std::map<std::string, double>& tiempos() {
    static std::map<std::string, double> t;
    return t;
}

// Prints as the console reporter does and keeps the median time per iteration of each benchmark.
class Recolector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                tiempos()[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Medians of several repetitions: single runs on a shared two-core machine vary by a third.
inline void medianas(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace medianas
