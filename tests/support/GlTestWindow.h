#pragma once

// A window with an OpenGL context for tests and benchmarks. Like its window, it belongs to the
// thread that makes it.

#include "platform/windows.h"

#include <cstdint>
#include <cstdio>

namespace korvel::testing {

// A request for a double-buffered RGBA format with these buffer depths.
constexpr PIXELFORMATDESCRIPTOR glFormat(BYTE colorBits, BYTE alphaBits = 0, BYTE depthBits = 0,
                                         BYTE stencilBits = 0) {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = colorBits;
    format.cAlphaBits = alphaBits;
    format.cDepthBits = depthBits;
    format.cStencilBits = stencilBits;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

struct GlWindowOptions {
    const char* title = "GL test";
    int width = 64;
    int height = 48;
    bool visible = false;
    // A child window filling a shown top-level window of its own, as an OpenGL view's is.
    bool child = false;
    // The demonstration's request.
    PIXELFORMATDESCRIPTOR format = glFormat(24, 8, 24, 8);
    // The procedure of the GL window from its creation on, with `parameter` as the creation
    // parameter and one window word of extra bytes.
    WNDPROC procedure = DefWindowProcA;
    void* parameter = nullptr;
};

class GlTestWindow {
public:
    explicit GlTestWindow(const GlWindowOptions& options = {}) {
        const char* className = registerClass(options.procedure);
        DWORD shown = options.visible || options.child ? WS_VISIBLE : 0;
        top = CreateWindowExA(0, className, options.title, WS_POPUP | shown, 0, 0, options.width,
                              options.height, nullptr, nullptr, nullptr,
                              options.child ? nullptr : options.parameter);
        hwnd = top;
        if (options.child && top != nullptr) {
            hwnd = CreateWindowExA(0, className, "view", WS_CHILD | WS_VISIBLE, 0, 0, options.width,
                                   options.height, top, nullptr, nullptr, options.parameter);
        }
        if (hwnd == nullptr) {
            return;
        }
        hdc = GetDC(hwnd);
        int format = ChoosePixelFormat(hdc, &options.format);
        if (format != 0 && SetPixelFormat(hdc, format, &options.format)) {
            glContext = wglCreateContext(hdc);
        }
    }

    ~GlTestWindow() {
        if (glContext != nullptr) {
            if (wglGetCurrentContext() == glContext) {
                wglMakeCurrent(nullptr, nullptr);
            }
            wglDeleteContext(glContext);
        }
        if (top != nullptr) {
            DestroyWindow(top);
        }
    }

    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;

    bool ready() const { return glContext != nullptr; }
    // Binds the GL context on the calling thread.
    bool bind() const { return wglMakeCurrent(hdc, glContext) != FALSE; }

    // The top-level window: the GL window itself, or its parent.
    HWND top = nullptr;
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    HGLRC glContext = nullptr;

private:
    // One class per procedure, registered on first use; registering it again fails harmlessly.
    static const char* registerClass(WNDPROC procedure) {
        thread_local char name[64];
        std::snprintf(name, sizeof name, "korvel::test::gl::%llx",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(procedure)));
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = procedure;
        windowClass.cbWndExtra = sizeof(LONG_PTR);
        windowClass.lpszClassName = name;
        RegisterClassExA(&windowClass);
        return name;
    }
};

} // namespace korvel::testing
