#pragma once

// The frame loop of the 3D GUI's frame benchmarks: a scene's Root frame beside the same frame
// written out by hand, which is timed only once it gives the Root's pixels. A scene is made
// from one argument and has ready(state), root, drawByHand(), width and height.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace korvel::bench {

// Times `draw` a frame at a time, each over a cleared buffer and finished before the next.
template <typename Draw>
void timeFrames(benchmark::State& state, Draw draw) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        glFinish();
    }
}

inline std::vector<unsigned char> readFrame(int width, int height) {
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

template <typename Scene, typename Argument>
void rootFrame(benchmark::State& state, const Argument& argument) {
    Scene scene(argument);
    if (!scene.ready(state)) {
        return;
    }
    timeFrames(state, [&] { scene.root->draw(); });
}

template <typename Scene, typename Argument>
void handWrittenFrame(benchmark::State& state, const Argument& argument) {
    Scene scene(argument);
    if (!scene.ready(state)) {
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    scene.root->draw();
    std::vector<unsigned char> byRoot = readFrame(scene.width, scene.height);
    glClear(GL_COLOR_BUFFER_BIT);
    scene.drawByHand();
    if (readFrame(scene.width, scene.height) != byRoot) {
        state.SkipWithError("the hand-written frame differs from the Root's");
        return;
    }
    timeFrames(state, [&] { scene.drawByHand(); });
}

// rootFrame/<name> and handWrittenFrame/<name> for the scene made from `argument`, in wall
// and process CPU time.
template <typename Scene, typename Argument>
void registerFramePair(const std::string& name, const Argument& argument) {
    using Frame = void (*)(benchmark::State&, const Argument&);
    const std::pair<Frame, std::string> sides[] = {
        {rootFrame<Scene, Argument>, "rootFrame/"},
        {handWrittenFrame<Scene, Argument>, "handWrittenFrame/"}};
    for (const auto& [function, prefix] : sides) {
        benchmark::RegisterBenchmark((prefix + name).c_str(), function, argument)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
    }
}

} // namespace korvel::bench
