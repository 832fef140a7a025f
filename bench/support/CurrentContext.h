#pragma once

// A GL context for the benchmarks that draw or upload without showing anything.

#include "platform/windows.h"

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

// A hidden window whose GL context is current on the calling thread while the object lives.
class CurrentContext {
public:
    // The frame buffer's buffers: colour alone, or those the demonstration's view asks for.
    enum Buffers { ColorOnly, DemoBuffers };

    explicit CurrentContext(int width = 64, int height = 64, Buffers buffers = ColorOnly) {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "korvel::bench::gl";
        RegisterClassExA(&windowClass);
        window = CreateWindowExA(0, windowClass.lpszClassName, "bench", WS_CAPTION, 0, 0, width,
                                 height, nullptr, nullptr, nullptr, nullptr);
        if (window == nullptr) {
            return;
        }
        HDC hdc = GetDC(window);
        PIXELFORMATDESCRIPTOR request{};
        request.nSize = sizeof(request);
        request.nVersion = 1;
        request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        request.iPixelType = PFD_TYPE_RGBA;
        request.cColorBits = 24;
        if (buffers == DemoBuffers) {
            request.cAlphaBits = 8;
            request.cDepthBits = 24;
            request.cStencilBits = 8;
        }
        int format = ChoosePixelFormat(hdc, &request);
        if (format != 0 && SetPixelFormat(hdc, format, &request)) {
            context = wglCreateContext(hdc);
        }
        if (context != nullptr && !wglMakeCurrent(hdc, context)) {
            wglDeleteContext(context);
            context = nullptr;
        }
    }
    ~CurrentContext() {
        if (context != nullptr) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context);
        }
        if (window != nullptr) {
            DestroyWindow(window);
        }
    }
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;

    bool isCurrent() const { return context != nullptr; }

    bool ready(benchmark::State& state) const {
        if (context == nullptr) {
            state.SkipWithError("no window with a GL context on the X display");
            return false;
        }
        return true;
    }

private:
    HWND window = nullptr;
    HGLRC context = nullptr;
};

} // namespace korvel::bench
