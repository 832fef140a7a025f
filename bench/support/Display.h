#pragma once

// The benchmarks that need an X display check for it the same way.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace korvel::bench {

// Whether DISPLAY names an X display; says how to get one when it does not.
inline bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "no X display (DISPLAY is unset): run under Xvfb\n");
        return false;
    }
    return true;
}

// A benchmark program's main whose benchmarks all need the display.
inline int runOnDisplay(int argc, char** argv) {
    if (!hasDisplay()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace korvel::bench
