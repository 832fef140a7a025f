#pragma once

// A mapped X window with a device context, for the GDI and WGL tests; each instance has
// its own X connection, so that one may live on each thread.

// gtest comes before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/windows.h"

#include "../../src/user/DeviceContext.h"

#include <X11/Xutil.h>

#include <array>
#include <bit>
#include <memory>

namespace korvel::platform::testing {

class GdiSurface {
public:
    // Surfaces that are read back must not overlap: give each its own `left`.
    explicit GdiSurface(int left = 0, int width = 64, int height = 48) {
        XInitThreads();
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return;
        }
        int screen = DefaultScreen(display);
        XSetWindowAttributes attributes{};
        attributes.event_mask = ExposureMask | StructureNotifyMask;
        parent =
            XCreateWindow(display, RootWindow(display, screen), left, 0, width + 20, height + 20, 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWEventMask, &attributes);
        window = XCreateWindow(display, parent, 10, 10, width, height, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWEventMask, &attributes);
        XMapWindow(display, window);
        XMapWindow(display, parent);
        waitForExposure();
        hdc = createDeviceContext(nullptr, display, screen, window,
                                  XVisualIDFromVisual(DefaultVisual(display, screen)));
    }

    ~GdiSurface() {
        if (display == nullptr) {
            return;
        }
        destroyDeviceContext(hdc);
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }

    GdiSurface(const GdiSurface&) = delete;
    GdiSurface& operator=(const GdiSurface&) = delete;

    // The colour of one pixel of the window as the X server shows it, as red, green, blue.
    std::array<int, 3> pixel(int x, int y) {
        XSync(display, False);
        XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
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

    Display* display = nullptr;
    ::Window parent = None;
    ::Window window = None;
    HDC hdc = nullptr;

private:
    // The child is viewable once the server exposes it.
    void waitForExposure() {
        XEvent event;
        do {
            XNextEvent(display, &event);
        } while (event.type != Expose || event.xexpose.window != window);
    }

    static int channel(unsigned long value, unsigned long mask) {
        if (mask == 0) {
            return 0;
        }
        return static_cast<int>((value & mask) >> std::countr_zero(mask));
    }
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
        ASSERT_NE(surface->display, nullptr) << "cannot open the X display";
        hdc = surface->hdc;
    }

    void TearDown() override { wglMakeCurrent(nullptr, nullptr); }

    std::unique_ptr<GdiSurface> surface;
    HDC hdc = nullptr;
};

} // namespace korvel::platform::testing
