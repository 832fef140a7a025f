// What the OpenGL view pays for its device context and GL context: choosing a pixel format
// when a view is realized, and binding the context and swapping the buffers on every paint.

#include "platform/windows.h"

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A shown window with a child view window that has its own device context and GL context.
class GlWindow {
public:
    GlWindow() {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "korvel::bench::gl";
        RegisterClassExA(&windowClass);
        top = CreateWindowExA(0, windowClass.lpszClassName, "bench", WS_CAPTION, 0, 0, 256, 256,
                              nullptr, nullptr, nullptr, nullptr);
        child = CreateWindowExA(0, windowClass.lpszClassName, "view", WS_CHILD | WS_VISIBLE, 0, 0,
                                256, 256, top, nullptr, nullptr, nullptr);
        if (child == nullptr) {
            return;
        }
        ShowWindow(top, SW_SHOW);
        hdc = GetDC(child);
        int format = ChoosePixelFormat(hdc, &request);
        if (format != 0 && SetPixelFormat(hdc, format, &request)) {
            context = wglCreateContext(hdc);
        }
    }

    ~GlWindow() {
        wglMakeCurrent(nullptr, nullptr);
        if (context != nullptr) {
            wglDeleteContext(context);
        }
        if (top != nullptr) {
            DestroyWindow(top);
        }
    }

    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // The request of the demonstration's view.
    static constexpr PIXELFORMATDESCRIPTOR request = [] {
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof(pfd);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 24;
        pfd.cAlphaBits = 8;
        pfd.cDepthBits = 24;
        pfd.cStencilBits = 8;
        pfd.iLayerType = PFD_MAIN_PLANE;
        return pfd;
    }();

    // False, with the benchmark marked failed, when the window or its context is missing.
    bool ready(benchmark::State& state) const {
        if (context == nullptr) {
            state.SkipWithError("no window with a GL context on the X display");
            return false;
        }
        return true;
    }

    HWND top = nullptr;
    HWND child = nullptr;
    HDC hdc = nullptr;
    HGLRC context = nullptr;
};

void choosePixelFormat(benchmark::State& state) {
    GlWindow window;
    if (!window.ready(state)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChoosePixelFormat(window.hdc, &GlWindow::request));
    }
}
BENCHMARK(choosePixelFormat);

// What the rendering context's makeCurrent() costs on a paint: its context is current already.
void makeCurrentAgain(benchmark::State& state) {
    GlWindow window;
    if (!window.ready(state)) {
        return;
    }
    wglMakeCurrent(window.hdc, window.context);
    for (auto _ : state) {
        benchmark::DoNotOptimize(wglMakeCurrent(window.hdc, window.context));
    }
}
BENCHMARK(makeCurrentAgain);

// Two views painting in turn on one thread: each paint binds the other context.
void makeCurrentAlternating(benchmark::State& state) {
    GlWindow first;
    GlWindow second;
    if (!first.ready(state) || !second.ready(state)) {
        return;
    }
    for (auto _ : state) {
        wglMakeCurrent(first.hdc, first.context);
        wglMakeCurrent(second.hdc, second.context);
    }
}
BENCHMARK(makeCurrentAlternating);

// A whole empty frame: bind, clear, swap.
void clearAndSwap(benchmark::State& state) {
    GlWindow window;
    if (!window.ready(state)) {
        return;
    }
    for (auto _ : state) {
        wglMakeCurrent(window.hdc, window.context);
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(window.hdc);
    }
    glFinish();
}
BENCHMARK(clearAndSwap)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "no X display (DISPLAY is unset): run under Xvfb\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
