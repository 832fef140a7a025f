/*
 * Gives tests a real GL context to work with. GlWindow registers a window class, makes a hidden
 * window, sets its pixel format and creates the context, and its destructor undoes this in
 * reverse. GlTest builds one window per test, after the display check of its base class, and binds
 * it.
 */
#pragma once

#include "TestEnvironment.h"

#include "platform/windows.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>

namespace korvel::graphics3d::testing {

// A hidden top-level window with its own device context and a GL context of a double-buffered
// RGBA format with depth and stencil. Like its window, it belongs to the thread that makes it.
class GlWindow {
public:
    // Does not throw: a step that fails leaves glContext null, so ready() has to be checked before
    // bind().
    explicit GlWindow(int width = 64, int height = 48) {
        registerClass();
        window = CreateWindowExA(0, className, "graphics3d test", WS_POPUP, 0, 0, width, height,
                                 nullptr, nullptr, nullptr, nullptr);
        if (window == nullptr) {
            return;
        }
        deviceContext = GetDC(window);
        PIXELFORMATDESCRIPTOR request{};
        request.nSize = sizeof(request);
        request.nVersion = 1;
        request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        request.iPixelType = PFD_TYPE_RGBA;
        request.cColorBits = 24;
        request.cAlphaBits = 8;
        request.cDepthBits = 24;
        request.cStencilBits = 8;
        int format = ChoosePixelFormat(deviceContext, &request);
        // The pixel format has to be set before wglCreateContext(), and Windows allows that only
        // once per window.
        if (format != 0 && SetPixelFormat(deviceContext, format, &request)) {
            glContext = wglCreateContext(deviceContext);
        }
    }

    ~GlWindow() {
        // Unbinds only its own context, so destroying one window leaves another window's context
        // current.
        if (wglGetCurrentContext() == glContext) {
            wglMakeCurrent(nullptr, nullptr);
        }
        if (glContext != nullptr) {
            wglDeleteContext(glContext);
        }
        if (window != nullptr) {
            DestroyWindow(window);
        }
    }

    // A copy would delete the same context and window a second time.
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool ready() const { return glContext != nullptr; }
    bool bind() const { return wglMakeCurrent(deviceContext, glContext) != FALSE; }

    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC glContext = nullptr;

private:
    static constexpr const char* className = "korvel::graphics3d::test";

    static void registerClass() {
        // A static local registers the class once per process; registering the same name again
        // would fail.
        static const ATOM atom = [] {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            // Gives each window a private device context that lasts as long as the window, so the
            // destructor needs no ReleaseDC().
            windowClass.style = CS_OWNDC;
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.lpszClassName = className;
            return RegisterClassExA(&windowClass);
        }();
        static_cast<void>(atom);
    }
};

// A test with one GL window whose context is current; the thread holds no GL context after it.
class GlTest : public korvel::testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so it has
        // to be checked here before any window is made.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        gl = std::make_unique<GlWindow>();
        ASSERT_TRUE(gl->ready()) << "cannot make a GL context on the X display";
        ASSERT_TRUE(gl->bind());
    }

    void TearDown() override { wglMakeCurrent(nullptr, nullptr); }

    std::unique_ptr<GlWindow> gl;
};

} // namespace korvel::graphics3d::testing
