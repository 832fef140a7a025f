#pragma once

// A shown top-level window with a child window that has its own device context, for the
// GDI and WGL tests. A surface belongs to the thread that makes it, as its windows do.

// gtest comes before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <bit>
#include <chrono>
#include <memory>
#include <thread>

namespace korvel::platform::testing {

class GdiSurface {
public:
    // Surfaces that are read back must not overlap: give each its own `left`.
    explicit GdiSurface(int left = 0, int width = 64, int height = 48) {
        registerClass();
        // A client area 10 pixels wider than the view on each side.
        RECT outer{0, 0, width + 20, height + 20};
        AdjustWindowRectEx(&outer, WS_CAPTION, FALSE, 0);
        top =
            CreateWindowExA(0, className, "gdi test", WS_CAPTION, left, 0, outer.right - outer.left,
                            outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
        child = CreateWindowExA(0, className, "view", WS_CHILD | WS_VISIBLE, 10, 10, width, height,
                                top, nullptr, nullptr, nullptr);
        if (child == nullptr) {
            return;
        }
        ShowWindow(top, SW_SHOW);
        hdc = GetDC(child);
        reader = XOpenDisplay(nullptr);
        pumpMessages();
    }

    ~GdiSurface() {
        if (top != nullptr) {
            DestroyWindow(top);
        }
        if (reader != nullptr) {
            XCloseDisplay(reader);
        }
    }

    GdiSurface(const GdiSurface&) = delete;
    GdiSurface& operator=(const GdiSurface&) = delete;

    bool ready() const { return hdc != nullptr && reader != nullptr; }

    // The colour of a pixel of the child window as the X server shows it, as red, green,
    // blue. The drawing reaches the server through the window's own connection, so this
    // waits a while for `expected` (each channel within one step) before it reports.
    std::array<int, 3> pixel(int x, int y, std::array<int, 3> expected) {
        std::array<int, 3> seen = pixel(x, y);
        for (int attempt = 0; attempt < 100 && !near(seen, expected); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = pixel(x, y);
        }
        return seen;
    }

    // A connection of the test's own to the X server.
    Display* server() const { return reader; }

    HWND top = nullptr;
    HWND child = nullptr;
    HDC hdc = nullptr;

private:
    static constexpr const char* className = "korvel::platform::gdi::test";

    static bool near(const std::array<int, 3>& a, const std::array<int, 3>& b) {
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] < b[i] - 1 || a[i] > b[i] + 1) {
                return false;
            }
        }
        return true;
    }

    std::array<int, 3> pixel(int x, int y) {
        pumpMessages();
        POINT point{x, y};
        ClientToScreen(child, &point);
        XImage* image = XGetImage(reader, DefaultRootWindow(reader), point.x, point.y, 1, 1,
                                  AllPlanes, ZPixmap);
        if (image == nullptr) {
            ADD_FAILURE() << "XGetImage failed";
            return {-1, -1, -1};
        }
        unsigned long value = XGetPixel(image, 0, 0);
        std::array<int, 3> rgb = {channel(value, image->red_mask),
                                  channel(value, image->green_mask),
                                  channel(value, image->blue_mask)};
        XDestroyImage(image);
        return rgb;
    }

    static void registerClass() {
        static const ATOM atom = [] {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.style = CS_OWNDC;
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.lpszClassName = className;
            return RegisterClassExA(&windowClass);
        }();
        static_cast<void>(atom);
    }

    // Lets the windows be mapped and painted before anything is read back.
    void pumpMessages() {
        XSync(reader, False);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
    }

    static int channel(unsigned long value, unsigned long mask) {
        return mask == 0 ? 0 : static_cast<int>((value & mask) >> std::countr_zero(mask));
    }

    Display* reader = nullptr;
};

// A test with a fresh surface, whose thread holds no GL context afterwards.
class SurfaceTest : public korvel::testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        surface = std::make_unique<GdiSurface>();
        ASSERT_TRUE(surface->ready()) << "cannot make a window on the X display";
        hdc = surface->hdc;
    }

    void TearDown() override { wglMakeCurrent(nullptr, nullptr); }

    std::unique_ptr<GdiSurface> surface;
    HDC hdc = nullptr;
};

} // namespace korvel::platform::testing
