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
// of their per-iteration real time over all repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                seconds[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                              double(run.iterations));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char* what, const std::string& a, const std::string& b) {
        double first = median(a);
        double second = median(b);
        if (first > 0 && second > 0) {
            std::printf("%s: %.3f\n", what, first / second);
        }
    }

private:
    double median(const std::string& name) {
        std::vector<double>& times = seconds[name];
        if (times.empty()) {
            return 0;
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    std::map<std::string, std::vector<double>> seconds;
};

// "what: ratio" of the median times of the benchmarks `numerator` and `denominator`.
struct Ratio {
    const char* what;
    const char* numerator;
    const char* denominator;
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
        reporter.printRatio(ratio.what, ratio.numerator, ratio.denominator);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace korvel::bench
