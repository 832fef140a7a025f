// What the layer takes from the X server: its connection, its visuals and its screen.
#include "GdiSurface.h"
#include "InputTest.h"

#include "window/NativeWindow.h"
#include "window/WindowTable.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace korvel::platform::testing {
namespace {

TEST_F(WindowTest, WithoutADisplayCreationFailsWithoutHanging) {
    std::string saved = std::getenv("DISPLAY");
    // No display named, and one that nobody serves.
    for (const char* display : {static_cast<const char*>(nullptr), ":59999"}) {
        // Starts as a non-null value, so the null expected below must come from the call.
        HWND hwnd = reinterpret_cast<HWND>(1);
        DWORD error = 0;
        if (display == nullptr) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", display, 1);
        }
        // The last error belongs to the thread that made the call, so it is read in here and
        // carried out by reference. Joining before DISPLAY is put back keeps the environment from
        // changing under the running call.
        std::thread([&] {
            hwnd = CreateWindowExA(0, recordingClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                   nullptr, nullptr, nullptr, nullptr);
            error = GetLastError();
        }).join();
        // Restored in each round before the checks, so a failed one cannot leave the later tests
        // without a display.
        setenv("DISPLAY", saved.c_str(), 1);
        const char* name = display == nullptr ? "unset" : display;
        EXPECT_EQ(hwnd, nullptr) << name;
        EXPECT_EQ(error, ERROR_DEVICE_NOT_CONNECTED) << name;
    }
}

TEST_F(InputTest, AWindowMadeAnewForAnotherVisualKeepsItsChildrenAndInput) {
    WindowRecord* record = findWindow(window);
    ASSERT_NE(record, nullptr);
    XVisualInfo visual{};
    int screen = DefaultScreen(record->display);
    // Depth 32 is preferred, and depth 24 is enough where the server has no such visual.
    if (!XMatchVisualInfo(record->display, screen, 32, TrueColor, &visual)) {
        ASSERT_TRUE(XMatchVisualInfo(record->display, screen, 24, TrueColor, &visual));
    }
    ::Window old = record->window;
    ASSERT_TRUE(recreateWindow(*record, visual));
    // The record and its HWND stay the same while the X window behind them is a new one.
    EXPECT_NE(record->window, old);
    EXPECT_EQ(record->visual, visual.visualid);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(record->display, record->window, &attributes));
    EXPECT_EQ(attributes.depth, visual.depth);
    // IsViewable means that the window and its ancestors are mapped, so the new window is shown
    // again without a call from the test.
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 200);

    // Input must reach the child under the new window, in the child's own coordinates, and a
    // resize must still be reported for the top-level window.
    input.moveTo(right, 12, 34);
    EXPECT_EQ(await(right, WM_MOUSEMOVE).lParam, MAKELPARAM(12, 34));
    input.resize(window, 240, 120);
    EXPECT_EQ(await(window, WM_SIZE).lParam, MAKELPARAM(240, 120));
}

using GdiTest = SurfaceTest;

TEST_F(GdiTest, TheScreenIsTheXScreen) {
    // A connection of the test's own gives the expected size independently of the layer.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), DisplayWidth(display, DefaultScreen(display)));
    EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), DisplayHeight(display, DefaultScreen(display)));
    XCloseDisplay(display);
}

using PixelFormatTest = SurfaceTest;

// The index of the first double-buffered format whose visual has `depth`, or 0. The formats
// are the configurations that draw into windows, in the server's order.
int formatWithDepth(Display* display, int depth) {
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    int format = 0;
    int found = 0;
    for (int i = 0; i < count && found == 0; ++i) {
        auto get = [&](int name) {
            int value = 0;
            glXGetFBConfigAttrib(display, configs[i], name, &value);
            return value;
        };
        // These conditions decide which configurations get a number, so they must agree with the
        // layer's own list. One filter more or less would shift every later index and select
        // another format.
        if ((get(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) == 0 || get(GLX_X_RENDERABLE) == 0 ||
            get(GLX_VISUAL_ID) == 0 || get(GLX_LEVEL) != 0 ||
            (get(GLX_RENDER_TYPE) & (GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT)) == 0) {
            continue;
        }
        // Counted before the depth and double-buffer checks, since formats that fail those hold a
        // number too. If the first configuration is filtered out and the next two pass, those two
        // are formats 1 and 2, which leaves 0 free to mean none.
        ++format;
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
        if (visual != nullptr && visual->depth == depth && get(GLX_DOUBLEBUFFER) != 0) {
            found = format;
        }
        // The visual is a fresh allocation for each configuration, so it is freed in each round,
        // and the array once after the loop.
        XFree(visual);
    }
    XFree(configs);
    return found;
}

TEST_F(PixelFormatTest, AFormatWithAnotherVisualGetsAWindowOfItsOwn) {
    // Open until the surface is gone, as Mesa keeps state of the connection's screen.
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(display, nullptr);
    int format = formatWithDepth(display.get(), 32);
    if (format == 0) {
        GTEST_SKIP() << "the X server has no GL configuration with a depth-32 visual";
    }
    // Left empty, as the format number alone selects the configuration.
    PIXELFORMATDESCRIPTOR pfd{};
    ASSERT_TRUE(SetPixelFormat(hdc, format, &pfd));
    EXPECT_EQ(GetPixelFormat(hdc), format);
    HGLRC context = wglCreateContext(hdc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(SwapBuffers(hdc));
    glFinish();
    EXPECT_EQ(surface->pixel(4, 4, {0, 255, 0}), (std::array<int, 3>{0, 255, 0}));
    EXPECT_TRUE(wglDeleteContext(context));
    // Locals are destroyed before the fixture's members, so without this the display would close
    // while the surface still exists.
    surface.reset();
}

} // namespace
} // namespace korvel::platform::testing
