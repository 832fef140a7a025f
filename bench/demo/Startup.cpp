// The demonstration as a user meets it, against a plain Xlib, GLX and FreeType program with the
// same window and fonts (bench/demo/counterpart): the time from process start to the first
// frame on screen, and the CPU time per second while each runs at 20 frames per second. The
// plain program swaps empty frames, and again draws the demonstration's scene with plain GL,
// which tells the framework's share from the GL implementation's. All run in demo/assets
// under the X server of $DISPLAY.

#include "CurrentContext.h"
#include "RatioReporter.h"
#include "RunningProgram.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using korvel::bench::cpuPerSecond;
using korvel::bench::Program;
using korvel::platform::testing::Process;
using korvel::platform::testing::XInput;
using korvel::platform::testing::XWindow;
using Clock = std::chrono::steady_clock;

constexpr Program Demo{KORVEL_DEMO_PROGRAM, "Korvel", nullptr};
constexpr Program Plain{KORVEL_PLAIN_PROGRAM, "Plain GLX", nullptr};
constexpr Program PlainScene{KORVEL_PLAIN_PROGRAM, "Plain GLX", "--scene"};

void firstFrame(benchmark::State& state, const Program& program) {
    korvel::platform::testing::tolerateXErrors();
    XInput server;
    for (auto _ : state) {
        auto begin = Clock::now();
        Process process = korvel::bench::start(program);
        XWindow window{};
        if (!process.started() || !korvel::bench::waitForFirstFrame(server, program, window)) {
            state.SkipWithError((std::string(program.path) + " showed no frame").c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        server.sendDeleteWindow(window);
        process.wait(std::chrono::seconds(5));
    }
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
