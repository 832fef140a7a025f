#pragma once

// The record behind an HWND. Windows are made, changed and destroyed on the thread that
// owns them; other threads touch only the fields that the window table's lock guards.

#include "platform/gdi.h"
#include "platform/user.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>
#include <vector>

namespace korvel::platform {

struct WindowClass;
class ThreadQueue;

struct WindowRecord {
    HWND handle = nullptr;
    HWND parent = nullptr;
    Display* display = nullptr; // the X connection of the owner thread
    int screen = 0;
    ::Window window = None;
    Colormap colormap = None; // made for a visual other than the parent's, else None
    VisualID visual = 0;
    DWORD thread = 0; // owner thread id
    ThreadQueue* queue = nullptr;
    std::shared_ptr<const WindowClass> windowClass;
    DWORD style = 0;
    DWORD exStyle = 0;
    WNDPROC procedure = nullptr;
    LONG_PTR userData = 0;
    std::vector<BYTE> extraBytes;
    HDC ownDC = nullptr;           // CS_OWNDC windows only, for the window's life
    std::vector<HDC> temporaryDCs; // from GetDC on other windows, until ReleaseDC
    std::string text;
    DWORD eventMask = 0;

    // The client area, which the X window covers: relative to the parent's client area, or
    // to the screen for top-level windows. The window rectangle is it with `frame` around it,
    // as the last WM_NCCALCSIZE answered.
    RECT rect{};
    RECT frame{};
    bool visible = false;
    bool destroying = false;
    bool reparented = false;           // a window manager framed the top-level window
    unsigned long configureSerial = 0; // X reports older than our last change are stale

    // Bounding rectangle of what needs painting, in client coordinates; empty when none.
    RECT update{};
    bool eraseBackground = false;
};

} // namespace korvel::platform
