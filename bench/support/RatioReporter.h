#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace korvel::bench {

// The usual console table, then "what: ratio" lines comparing two benchmarks by the median
// of their per-iteration real time over all repetitions, and of their CPU time where asked.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                const std::string& name = run.run_name.function_name;
                seconds[name].push_back(run.real_accumulated_time / double(run.iterations));
                cpuSeconds[name].push_back(run.cpu_accumulated_time / double(run.iterations));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char* what, const std::string& a, const std::string& b) {
        double first = median(seconds[a]);
        double second = median(seconds[b]);
        if (first > 0 && second > 0) {
            std::printf("%s: %.3f\n", what, first / second);
        }
    }

    void printWallAndCpuRatios(const char* what, const std::string& a, const std::string& b) {
        double wall[] = {median(seconds[a]), median(seconds[b])};
        double cpu[] = {median(cpuSeconds[a]), median(cpuSeconds[b])};
        if (wall[0] > 0 && wall[1] > 0 && cpu[0] > 0 && cpu[1] > 0) {
            std::printf("%s: wall %.3f (%.0f / %.0f us), CPU %.3f (%.0f / %.0f us)\n", what,
                        wall[0] / wall[1], wall[0] * 1e6, wall[1] * 1e6, cpu[0] / cpu[1],
                        cpu[0] * 1e6, cpu[1] * 1e6);
        }
    }

private:
    static double median(std::vector<double>& times) {
        if (times.empty()) {
            return 0;
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    std::map<std::string, std::vector<double>> seconds;
    std::map<std::string, std::vector<double>> cpuSeconds;
};

// "what: ratio" of the median times of the benchmarks `numerator` and `denominator`; with
// `cpu`, of their CPU times too, which benchmarks measuring the process's CPU make
// meaningful.
struct Ratio {
    const char* what;
    const char* numerator;
    const char* denominator;
    bool cpu = false;
};

// A benchmark program's main: runs what the command line selects, then prints the ratios.
inline int runWithRatios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& ratio : ratios) {
        if (ratio.cpu) {
            reporter.printWallAndCpuRatios(ratio.what, ratio.numerator, ratio.denominator);
        } else {
            reporter.printRatio(ratio.what, ratio.numerator, ratio.denominator);
        }
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace korvel::bench
