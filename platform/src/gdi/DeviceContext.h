#pragma once

// The record behind an HDC. The window side creates one for each CS_OWNDC window when the
// window is created, hands its handle out from GetDC and BeginPaint, and destroys it with the
// window (other windows get one from GetDC until ReleaseDC). Everything past the X drawing
// surface belongs to the GDI and WGL calls.

#include "platform/gdi.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace korvel::platform {

struct WindowRecord;

struct DeviceContext {
    WindowRecord* window = nullptr;
    Display* display = nullptr; // the X connection of the window's thread
    int screen = 0;
    ::Window drawable = None; // replaced when SetPixelFormat gives the window another visual
    VisualID visual = 0;      // the visual of drawable

    int mapMode = MM_TEXT;
    int graphicsMode = GM_COMPATIBLE;
    XFORM worldTransform{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    HPALETTE palette = nullptr; // null stands for the default palette
    bool paletteInBackground = false;

    int pixelFormat = 0; // 1-based once SetPixelFormat has bound one
    GLXFBConfig config = nullptr;
};

// A new device context drawing into the X window `drawable` of `window`.
HDC createDeviceContext(WindowRecord* window, Display* display, int screen, ::Window drawable,
                        VisualID visual);

// Ends a device context: a GL context still current on it is released on the calling thread.
void destroyDeviceContext(HDC hdc);

// The record behind a live handle, or null for anything else.
DeviceContext* findDeviceContext(HDC hdc);

// While a test holds it on, every device context reports a palette display.
void fakePaletteDevice(bool on);

} // namespace korvel::platform
