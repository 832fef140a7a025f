#pragma once

// A shown top-level window with a child window that has its own device context, for the
// GDI and WGL tests. A surface belongs to the thread that makes it, as its windows do.

#include "TestEnvironment.h"

#include "platform/testing/XInput.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <array>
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
        pumpMessages();
    }

    ~GdiSurface() {
        if (top != nullptr) {
            DestroyWindow(top);
        }
    }

    GdiSurface(const GdiSurface&) = delete;
    GdiSurface& operator=(const GdiSurface&) = delete;

    bool ready() const { return hdc != nullptr && reader.available(); }

    // The colour of a pixel of the child window as the display shows it, as red, green,
    // blue. The drawing reaches the X server through the window's own connection, so this
    // waits a while for `expected` (each channel within one step) before it reports.
    std::array<int, 3> pixel(int x, int y, std::array<int, 3> expected) {
        std::array<int, 3> seen = pixel(x, y);
        for (int attempt = 0; attempt < 100 && !near(seen, expected); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = pixel(x, y);
        }
        return seen;
    }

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
        return reader.pixel(child, x, y);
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
        reader.sync();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
    }

    XInput reader;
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
        ASSERT_TRUE(surface->ready()) << "cannot make a window on the display";
        hdc = surface->hdc;
    }

    void TearDown() override { wglMakeCurrent(nullptr, nullptr); }

    std::unique_ptr<GdiSurface> surface;
    HDC hdc = nullptr;
};

} // namespace korvel::platform::testing
