/*
 * Creates the X windows behind window records and keeps their titles and close protocol up to
 * date. Since an X window's visual is fixed at creation, recreateWindow makes a second window with
 * the wanted visual and, once the server has accepted it, moves the children, record and mapping
 * over. The Windows handle stays the same throughout, while the X window id changes.
 */
#include "window/NativeWindow.h"

#include "window/ThreadWindows.h"
#include "window/WindowPlacement.h"
#include "window/WindowTable.h"

#include <X11/Xatom.h>

#include <string>

namespace korvel::platform {

namespace {

// Latin-1 text as UTF-8, for the window manager's title property.
std::string utf8Of(const std::string& text) {
    // Values from 0x80 up take two bytes: 0xE9 becomes 0xC3 from its top two bits and 0xA9 from
    // its low six.
    std::string result;
    for (unsigned char c : text) {
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// Moves the children of `window` to its new X window `replacement`, destroys the old one,
// and gives the new one the old one's protocols and mapping.
void replaceXWindow(WindowRecord& window, ::Window replacement, Colormap colormap,
                    VisualID visual) {
    ThreadWindows& windows = *window.queue->windowsIfAny();
    Display* display = window.display;
    // Must come before the old window is destroyed, because X destroys a window's remaining
    // children along with it.
    for (WindowRecord* child : windows.all()) {
        if (child->parent == window.handle) {
            XReparentWindow(display, child->window, replacement, child->rect.left, child->rect.top);
        }
    }
    ::Window old = window.window;
    if (window.colormap != None) {
        XFreeColormap(display, window.colormap);
    }
    window.window = replacement;
    window.colormap = colormap;
    window.visual = visual;
    // The record already holds the new id here, so the old one is passed separately to find the
    // existing entry.
    windows.rekey(old, window);
    XDestroyWindow(display, old);
    if (window.parent == nullptr) {
        setUpTopLevel(window, windows);
    }
    // A new X window starts unmapped, so a visible one has to be mapped again; top-level windows
    // go through ThreadWindows for this.
    if (window.visible) {
        if (window.parent == nullptr) {
            windows.map(window);
        } else {
            XMapWindow(display, replacement);
        }
    }
}

} // namespace

::Window makeXWindow(Display* display, ::Window parent, const RECT& rect, long events,
                     const XVisualInfo* visual, Colormap colormap) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = events;
    attributes.background_pixmap = None;
    // Border pixel and colormap are set explicitly because X would otherwise copy them from the
    // parent, which fails with BadMatch when the visual or depth differs. A background of None
    // keeps the server from painting over the contents.
    attributes.border_pixel = 0;
    unsigned long mask = CWEventMask | CWBackPixmap | CWBorderPixel;
    if (colormap != None) {
        attributes.colormap = colormap;
        mask |= CWColormap;
    }
    return XCreateWindow(display, parent, rect.left, rect.top, xSize(width(rect)),
                         xSize(height(rect)), 0, visual ? visual->depth : CopyFromParent,
                         InputOutput, visual ? visual->visual : CopyFromParent, mask, &attributes);
}

void setUpTopLevel(WindowRecord& window, ThreadWindows& windows) {
    Atom protocols[] = {windows.atoms().deleteWindow};
    XSetWMProtocols(window.display, window.window, protocols, 1);
    setXTitle(window);
}

void setXTitle(WindowRecord& window) {
    // Child windows have no title for a window manager to show.
    if (window.parent != nullptr) {
        return;
    }
    ThreadWindows& windows = *window.queue->windowsIfAny();
    // The text is written twice: as Latin-1 in the older name property, and as UTF-8 in the one
    // modern window managers prefer.
    XStoreName(window.display, window.window, window.text.c_str());
    std::string utf8 = utf8Of(window.text);
    XChangeProperty(window.display, window.window, windows.atoms().netName, windows.atoms().utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
}

bool recreateWindow(WindowRecord& window, const XVisualInfo& visual) {
    WindowRecord* parent = findWindow(window.parent);
    Display* display = window.display;
    ::Window parentX = parent != nullptr ? parent->window : RootWindow(display, visual.screen);
    Colormap colormap =
        XCreateColormap(display, RootWindow(display, visual.screen), visual.visual, AllocNone);
    RECT rect = rectOf(window.handle);
    // X errors arrive late. Syncing first clears those of earlier requests, so an error found
    // after the creation belongs to it.
    syncAndTakeXError(display);
    ::Window replacement =
        makeXWindow(display, parentX, rect, static_cast<long>(window.eventMask), &visual, colormap);
    if (syncAndTakeXError(display) != Success) {
        // The record has not been touched yet, so on failure the window carries on with its old X
        // window.
        XDestroyWindow(display, replacement);
        XFreeColormap(display, colormap);
        return false;
    }
    replaceXWindow(window, replacement, colormap, visual.visualid);
    return true;
}

} // namespace korvel::platform
