#pragma once

// A program of the project run as its user runs it, in demo/assets under the X server of
// $DISPLAY, with its window found by title and its CPU time read from /proc.

#include "platform/testing/Process.h"
#include "platform/testing/XInput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace korvel::bench {

struct Program {
    const char* path;
    const char* title;
    const char* argument;
};

inline std::string demoAssets() {
    return (std::filesystem::path(KORVEL_SOURCE_DIR) / "demo" / "assets").string();
}

inline bool drawn(const platform::testing::Picture& picture) {
    return std::any_of(picture.rgb.begin(), picture.rgb.end(),
                       [](std::uint8_t byte) { return byte != 0; });
}

// Waits until the window titled `title` shows anything but black; false after ten seconds.
inline bool waitForFirstFrame(platform::testing::XInput& server, const Program& program,
                              platform::testing::XWindow& window) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        window = server.findTopLevel(program.title);
        if (window != platform::testing::XWindow{} && drawn(server.capture(window))) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// CPU time of all threads of a running process, in seconds; nanosecond-exact where clock
// ticks would blur a few percent of a core.
inline double cpuSeconds(const platform::testing::Process& process) {
    double total = 0.0;
    std::error_code error;
    std::string tasks = "/proc/" + std::to_string(process.id()) + "/task";
    for (std::filesystem::directory_iterator task(tasks, error), end; !error && task != end;
         task.increment(error)) {
        std::ifstream schedstat(task->path() / "schedstat");
        double nanoseconds = 0.0;
        if (schedstat >> nanoseconds) {
            total += nanoseconds / 1e9;
        }
    }
    return total;
}

inline platform::testing::Process start(const Program& program) {
    std::vector<std::string> arguments;
    if (program.argument != nullptr) {
        arguments.emplace_back(program.argument);
    }
    return platform::testing::Process(platform::testing::Process::Options{
        program.path, arguments, demoAssets(), {}, "/dev/null"});
}

// Each iteration's time is the CPU time the program used in one second of running, divided
// by `share`.
inline void cpuPerSecond(benchmark::State& state, const Program& program, double share = 1.0) {
    platform::testing::tolerateXErrors();
    platform::testing::XInput server;
    platform::testing::Process process = start(program);
    platform::testing::XWindow window{};
    if (!process.started() || !waitForFirstFrame(server, program, window)) {
        state.SkipWithError((std::string(program.path) + " showed no frame").c_str());
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto _ : state) {
        double cpuBefore = cpuSeconds(process);
        auto begin = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        double cpu = cpuSeconds(process) - cpuBefore;
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(cpu / wall / share);
    }
    server.sendDeleteWindow(window);
    process.wait(std::chrono::seconds(5));
}

} // namespace korvel::bench
