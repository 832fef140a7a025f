// The demonstration as a user meets it, against a plain Xlib, GLX and FreeType program with the
// same window and fonts (bench/demo/counterpart): the time from process start to the first
// frame on screen, and the CPU time per second while each runs at 20 frames per second. The
// plain program swaps empty frames, and again draws the demonstration's scene with plain GL,
// which tells the framework's share from the GL implementation's. All run in demo/assets
// under the X server of $DISPLAY.

#include "CurrentContext.h"
#include "RatioReporter.h"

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

namespace {

using korvel::platform::testing::Picture;
using korvel::platform::testing::Process;
using korvel::platform::testing::XInput;
using korvel::platform::testing::XWindow;
using Clock = std::chrono::steady_clock;

struct Program {
    const char* path;
    const char* title;
    const char* argument;
};

constexpr Program Demo{KORVEL_DEMO_PROGRAM, "Korvel", nullptr};
constexpr Program Plain{KORVEL_PLAIN_PROGRAM, "Plain GLX", nullptr};
constexpr Program PlainScene{KORVEL_PLAIN_PROGRAM, "Plain GLX", "--scene"};

std::string assets() {
    return (std::filesystem::path(KORVEL_SOURCE_DIR) / "demo" / "assets").string();
}

bool drawn(const Picture& picture) {
    return std::any_of(picture.rgb.begin(), picture.rgb.end(),
                       [](std::uint8_t byte) { return byte != 0; });
}

// Waits until the window titled `title` shows anything but black; false after ten seconds.
bool waitForFirstFrame(XInput& server, const Program& program, XWindow& window) {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        window = server.findTopLevel(program.title);
        if (window != XWindow{} && drawn(server.capture(window))) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// CPU time of all threads of a running process, in seconds; nanosecond-exact where clock
// ticks would blur a few percent of a core.
double cpuSeconds(const Process& process) {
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

Process start(const Program& program) {
    std::vector<std::string> arguments;
    if (program.argument != nullptr) {
        arguments.emplace_back(program.argument);
    }
    return Process(Process::Options{program.path, arguments, assets(), {}, "/dev/null"});
}

void firstFrame(benchmark::State& state, const Program& program) {
    korvel::platform::testing::tolerateXErrors();
    XInput server;
    for (auto _ : state) {
        auto begin = Clock::now();
        Process process = start(program);
        XWindow window{};
        if (!process.started() || !waitForFirstFrame(server, program, window)) {
            state.SkipWithError((std::string(program.path) + " showed no frame").c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        server.sendDeleteWindow(window);
        process.wait(std::chrono::seconds(5));
    }
}

// Each iteration's time is the CPU time the program used in one second of running.
void cpuPerSecond(benchmark::State& state, const Program& program) {
    korvel::platform::testing::tolerateXErrors();
    XInput server;
    Process process = start(program);
    XWindow window{};
    if (!process.started() || !waitForFirstFrame(server, program, window)) {
        state.SkipWithError((std::string(program.path) + " showed no frame").c_str());
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto _ : state) {
        double cpuBefore = cpuSeconds(process);
        auto begin = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        double cpu = cpuSeconds(process) - cpuBefore;
        double wall = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(cpu / wall);
    }
    server.sendDeleteWindow(window);
    process.wait(std::chrono::seconds(5));
}

void demoFirstFrame(benchmark::State& state) {
    firstFrame(state, Demo);
}
void plainFirstFrame(benchmark::State& state) {
    firstFrame(state, Plain);
}
void plainSceneFirstFrame(benchmark::State& state) {
    firstFrame(state, PlainScene);
}
void demoCpuPerSecond(benchmark::State& state) {
    cpuPerSecond(state, Demo);
}
void plainCpuPerSecond(benchmark::State& state) {
    cpuPerSecond(state, Plain);
}
void plainSceneCpuPerSecond(benchmark::State& state) {
    cpuPerSecond(state, PlainScene);
}

BENCHMARK(demoFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(plainFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(plainSceneFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(demoCpuPerSecond)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(plainCpuPerSecond)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(plainSceneCpuPerSecond)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!korvel::bench::hasDisplay()) {
        return 1;
    }
    return korvel::bench::runWithRatios(
        argc, argv,
        {{"first frame, demonstration / plain GLX program", "demoFirstFrame", "plainFirstFrame"},
         {"CPU per second at 20 frames per second, demonstration / plain GLX program",
          "demoCpuPerSecond", "plainCpuPerSecond"},
         {"first frame, demonstration / plain GLX program drawing the same scene", "demoFirstFrame",
          "plainSceneFirstFrame"},
         {"CPU per second at 20 frames per second, demonstration / plain GLX program drawing "
          "the same scene",
          "demoCpuPerSecond", "plainSceneCpuPerSecond"}});
}
