#include "platform/testing/XInput.h"

#include "../src/window/WindowRecord.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <bit>
#include <thread>

namespace korvel::platform::testing {

XInput::XInput() {
    XInitThreads();
    display = XOpenDisplay(nullptr);
}

XInput::~XInput() {
    if (display != nullptr) {
        XCloseDisplay(display);
    }
}

unsigned long XInput::windowOf(HWND hwnd) const {
    WindowRecord* window = findWindow(hwnd);
    return window != nullptr ? window->window : None;
}

void XInput::moveTo(HWND hwnd, int x, int y) {
    int rootX = 0;
    int rootY = 0;
    ::Window child;
    XTranslateCoordinates(display, windowOf(hwnd), DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    sync();
}

void XInput::press(unsigned button) {
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    sync();
}

void XInput::release(unsigned button) {
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    sync();
}

void XInput::wheel(int notches) {
    unsigned button = notches > 0 ? Button4 : Button5;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        press(button);
        release(button);
    }
}

void XInput::keyDown(unsigned long keySymbol) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keySymbol), True, CurrentTime);
    sync();
}

void XInput::keyUp(unsigned long keySymbol) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keySymbol), False, CurrentTime);
    sync();
}

void XInput::sendDeleteWindow(HWND hwnd) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowOf(hwnd);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    sync();
}

// A window manager keeps a user's resize within the window's size hints.
void XInput::focus(HWND hwnd) {
    XSetInputFocus(display, windowOf(hwnd), RevertToParent, CurrentTime);
    sync();
}

void XInput::resize(HWND hwnd, int width, int height) {
    unsigned long window = windowOf(hwnd);
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display, window, &hints, &supplied) != 0) {
        if ((hints.flags & PMinSize) != 0) {
            width = std::max(width, hints.min_width);
            height = std::max(height, hints.min_height);
        }
        if ((hints.flags & PMaxSize) != 0 && hints.max_width > 0 && hints.max_height > 0) {
            width = std::min(width, hints.max_width);
            height = std::min(height, hints.max_height);
        }
    }
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    sync();
}

std::array<int, 3> XInput::pixel(HWND hwnd, int x, int y) {
    sync();
    XImage* image = XGetImage(display, windowOf(hwnd), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {-1, -1, -1};
    }
    unsigned long value = XGetPixel(image, 0, 0);
    auto channel = [value](unsigned long mask) {
        if (mask == 0) {
            return 0;
        }
        unsigned long bits = (value & mask) >> std::countr_zero(mask);
        unsigned long top = mask >> std::countr_zero(mask);
        return static_cast<int>(bits * 255 / top);
    };
    std::array<int, 3> rgb{channel(image->red_mask), channel(image->green_mask),
                           channel(image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}

void XInput::sync() {
    XSync(display, False);
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void pumpFor(std::chrono::milliseconds duration) {
    pumpUntil([] { return false; }, duration);
}

} // namespace korvel::platform::testing
