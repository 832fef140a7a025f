// What the OpenGL view pays for its device context and GL context: choosing a pixel format
// when a view is realized, and binding the context and swapping the buffers on every paint.

#include "Display.h"
#include "GlTestWindow.h"

#include "platform/windows.h"

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The request of the demonstration's view.
constexpr PIXELFORMATDESCRIPTOR request = korvel::testing::glFormat(24, 8, 24, 8);

using korvel::testing::GlTestWindow;

// A shown window with a child view window that has its own device context and GL context.
constexpr korvel::testing::GlWindowOptions viewWindow{
    .width = 256, .height = 256, .child = true, .format = request};

// False, with the benchmark marked failed, when the window or its context is missing.
bool ready(const GlTestWindow& window, benchmark::State& state) {
    if (!window.ready()) {
        state.SkipWithError("no window with a GL context on the X display");
        return false;
    }
    return true;
}

void choosePixelFormat(benchmark::State& state) {
    GlTestWindow window(viewWindow);
    if (!ready(window, state)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChoosePixelFormat(window.hdc, &request));
    }
}
BENCHMARK(choosePixelFormat);

// What the rendering context's makeCurrent() costs on a paint: its context is current already.
void makeCurrentAgain(benchmark::State& state) {
    GlTestWindow window(viewWindow);
    if (!ready(window, state)) {
        return;
    }
    wglMakeCurrent(window.hdc, window.glContext);
    for (auto _ : state) {
        benchmark::DoNotOptimize(wglMakeCurrent(window.hdc, window.glContext));
    }
}
BENCHMARK(makeCurrentAgain);

// Two views painting in turn on one thread: each paint binds the other context.
void makeCurrentAlternating(benchmark::State& state) {
    GlTestWindow first(viewWindow);
    GlTestWindow second(viewWindow);
    if (!ready(first, state) || !ready(second, state)) {
        return;
    }
    for (auto _ : state) {
        wglMakeCurrent(first.hdc, first.glContext);
        wglMakeCurrent(second.hdc, second.glContext);
    }
}
BENCHMARK(makeCurrentAlternating);

// A whole empty frame: bind, clear, swap.
void clearAndSwap(benchmark::State& state) {
    GlTestWindow window(viewWindow);
    if (!ready(window, state)) {
        return;
    }
    for (auto _ : state) {
        wglMakeCurrent(window.hdc, window.glContext);
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(window.hdc);
    }
    glFinish();
}
BENCHMARK(clearAndSwap)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return korvel::bench::runOnDisplay(argc, argv);
}
