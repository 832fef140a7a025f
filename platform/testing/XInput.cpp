/*
 * Acts as user and window manager over an X connection of its own: XTest makes the pointer, button
 * and key input, and plain X requests do the rest. Calls that take an HWND turn it into an X id
 * with windowOf and share the XWindow versions where there is one. Input calls finish with sync,
 * so the server has handled them on return, but the program under test still has to fetch the
 * resulting events itself. Calls that talk to the server need an open display, which available()
 * tells.
 */
#include "platform/testing/XInput.h"

#include "window/WindowTable.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace korvel::platform::testing {

struct XInput::Connection {
    explicit Connection(const char* name) {
        // Has to come before XOpenDisplay, so that the new display gets Xlib's locking.
        XInitThreads();
        display = XOpenDisplay(name);
    }
    ~Connection() {
        // The keyboard mapping belongs to the server, so an added key would outlive this
        // connection if it were not cleared while the display is still open.
        for (unsigned char code : addedKeys) {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(display, code, 1, &none, 1);
        }
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    Display* display = nullptr;
    std::vector<unsigned char> addedKeys;
};

// A null name makes Xlib use $DISPLAY.
XInput::XInput() : connection(std::make_unique<Connection>(nullptr)) {}

XInput::XInput(const std::string& displayName)
    : connection(std::make_unique<Connection>(displayName.c_str())) {}

// Defined here because unique_ptr needs the complete Connection to delete it.
XInput::~XInput() = default;

bool XInput::available() const {
    return connection->display != nullptr;
}

// None when there is no live window for `hwnd`. Call it on the window's owner thread, where the
// record stays valid while it is read.
XWindow XInput::windowOf(HWND hwnd) const {
    WindowRecord* window = findWindow(hwnd);
    return XWindow{window != nullptr ? window->window : None};
}

void XInput::moveTo(HWND hwnd, int x, int y) {
    moveTo(windowOf(hwnd), x, y);
}

void XInput::moveTo(XWindow window, int x, int y) {
    int rootX = 0;
    int rootY = 0;
    ::Window child;
    // XTest takes positions on the root window. With the window's origin at (100, 50), the point
    // (10, 5) becomes (110, 55). An HWND's client coordinates fit as they are, because its X
    // window covers just the client area.
    XTranslateCoordinates(connection->display, static_cast<::Window>(window),
                          DefaultRootWindow(connection->display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(connection->display, -1, rootX, rootY, CurrentTime);
    sync();
}

void XInput::parkPointer() {
    Screen* screen = DefaultScreenOfDisplay(connection->display);
    XTestFakeMotionEvent(connection->display, -1, WidthOfScreen(screen) - 1,
                         HeightOfScreen(screen) - 1, CurrentTime);
    sync();
}

void XInput::press(unsigned button) {
    XTestFakeButtonEvent(connection->display, button, True, CurrentTime);
    sync();
}

void XInput::release(unsigned button) {
    XTestFakeButtonEvent(connection->display, button, False, CurrentTime);
    sync();
}

void XInput::wheel(int notches) {
    // X reports a wheel notch as a click of button 4 (up) or 5 (down), so -2 clicks button 5 twice
    // and 0 does nothing.
    unsigned button = notches > 0 ? Button4 : Button5;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        press(button);
        release(button);
    }
}

void XInput::keyDown(unsigned long keySymbol) {
    // The symbol only picks the key; no modifier is pressed with it. For a shifted character the
    // caller holds Shift down itself.
    XTestFakeKeyEvent(connection->display, XKeysymToKeycode(connection->display, keySymbol), True,
                      CurrentTime);
    sync();
}

void XInput::keyUp(unsigned long keySymbol) {
    XTestFakeKeyEvent(connection->display, XKeysymToKeycode(connection->display, keySymbol), False,
                      CurrentTime);
    sync();
}

void XInput::addKey(unsigned long keySymbol) {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(connection->display, &first, &last);
    int perKey = 0;
    KeySym* map = XGetKeyboardMapping(connection->display, static_cast<KeyCode>(first),
                                      last - first + 1, &perKey);
    int spare = 0;
    // Searches from the highest keycode down for a key without any symbols. The map holds `perKey`
    // symbols for each code starting at `first`: with first 8 and perKey 7, code 10 begins at
    // index 14.
    for (int code = last; code >= first && spare == 0; --code) {
        const KeySym* symbols = map + (code - first) * perKey;
        if (std::all_of(symbols, symbols + perKey, [](KeySym s) { return s == NoSymbol; })) {
            spare = code;
        }
    }
    XFree(map);
    if (spare == 0) {
        return;
    }
    KeySym symbol = keySymbol;
    XChangeKeyboardMapping(connection->display, spare, 1, &symbol, 1);
    connection->addedKeys.push_back(static_cast<unsigned char>(spare));
    // Xlib caches the mapping, and this connection's events are not read here, so the notice is
    // made by hand. Without it XKeysymToKeycode could miss the new key in keyDown.
    XMappingEvent changed{};
    changed.type = MappingNotify;
    changed.display = connection->display;
    changed.request = MappingKeyboard;
    changed.first_keycode = spare;
    changed.count = 1;
    XRefreshKeyboardMapping(&changed);
    sync();
}

XWindow XInput::selectionOwner(const std::string& selection) {
    return XWindow{XGetSelectionOwner(connection->display,
                                      XInternAtom(connection->display, selection.c_str(), False))};
}

void XInput::sendDeleteWindow(HWND hwnd) {
    sendDeleteWindow(windowOf(hwnd));
}

void XInput::sendDeleteWindow(XWindow window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(window);
    event.xclient.message_type = XInternAtom(connection->display, "WM_PROTOCOLS", False);
    // Format 32 data is passed to Xlib as longs, also where a long has 64 bits. With an empty
    // event mask the message goes to the client that created the window.
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(connection->display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection->display, event.xclient.window, False, NoEventMask, &event);
    sync();
}

// A window manager keeps a user's resize within the window's size hints.
void XInput::focus(HWND hwnd) {
    // The window must be viewable, or the server answers with an error instead of moving the
    // focus.
    XSetInputFocus(connection->display, static_cast<::Window>(windowOf(hwnd)), RevertToParent,
                   CurrentTime);
    sync();
}

void XInput::resize(HWND hwnd, int width, int height) {
    resize(windowOf(hwnd), width, height);
}

void XInput::resize(XWindow id, int width, int height) {
    auto window = static_cast<::Window>(id);
    XSizeHints hints{};
    long supplied = 0;
    // With a minimum width of 200, a request for 150 becomes 200. Without hints the size goes out
    // unchanged and must be at least 1 each way, as X refuses a zero side.
    if (XGetWMNormalHints(connection->display, window, &hints, &supplied) != 0) {
        if ((hints.flags & PMinSize) != 0) {
            width = std::max(width, hints.min_width);
            height = std::max(height, hints.min_height);
        }
        // A maximum of 0 counts as no limit; clamping to it would ask for an empty window.
        if ((hints.flags & PMaxSize) != 0 && hints.max_width > 0 && hints.max_height > 0) {
            width = std::min(width, hints.max_width);
            height = std::min(height, hints.max_height);
        }
    }
    XResizeWindow(connection->display, window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    sync();
}

namespace {

// One colour channel of `value` scaled to 0 to 255.
int channel(unsigned long value, unsigned long mask) {
    // Without this, an empty mask would lead to a division by zero below.
    if (mask == 0) {
        return 0;
    }
    // Moves the channel down to bit 0 and scales it by its own largest value. With mask 0xF800 and
    // value 0x8000, bits is 16 and top is 31, which gives 131.
    unsigned long bits = (value & mask) >> std::countr_zero(mask);
    unsigned long top = mask >> std::countr_zero(mask);
    return static_cast<int>(bits * 255 / top);
}

std::array<int, 3> colorAt(XImage* image, int x, int y) {
    unsigned long value = XGetPixel(image, x, y);
    return {channel(value, image->red_mask), channel(value, image->green_mask),
            channel(value, image->blue_mask)};
}

std::vector<::Window> children(Display* display, ::Window parent) {
    ::Window root;
    ::Window ancestor;
    ::Window* list = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &ancestor, &list, &count) == 0) {
        return {};
    }
    // For a window without children the list is null and the count 0, which makes an empty vector.
    std::vector<::Window> result(list, list + count);
    if (list != nullptr) {
        XFree(list);
    }
    return result;
}

// Each top-level window and its descendants, depth first.
void collectWindows(Display* display, ::Window parent, std::vector<::Window>& found) {
    for (::Window child : children(display, parent)) {
        found.push_back(child);
        collectWindows(display, child, found);
    }
}

} // namespace

std::array<int, 3> XInput::pixel(HWND hwnd, int x, int y) {
    return pixel(windowOf(hwnd), x, y);
}

std::array<int, 3> XInput::pixel(XWindow window, int x, int y) {
    sync();
    XImage* image = XGetImage(connection->display, static_cast<::Window>(window), x, y, 1, 1,
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        // No real colour equals this, since channels run from 0 to 255.
        return {-1, -1, -1};
    }
    std::array<int, 3> rgb = colorAt(image, 0, 0);
    XDestroyImage(image);
    return rgb;
}

XWindow XInput::findTopLevel(const std::string& title) {
    sync();
    std::vector<::Window> windows;
    // Looks below the root's direct children too, because a window manager may have put the
    // top-level window inside a frame of its own. The first match in depth-first order wins.
    collectWindows(connection->display, DefaultRootWindow(connection->display), windows);
    for (::Window window : windows) {
        if (titleOf(XWindow{window}) == title) {
            return XWindow{window};
        }
    }
    return XWindow{None};
}

std::vector<XWindow> XInput::childrenOf(XWindow window) {
    std::vector<XWindow> result;
    for (::Window child : children(connection->display, static_cast<::Window>(window))) {
        result.push_back(XWindow{child});
    }
    return result;
}

std::string XInput::titleOf(XWindow window) {
    char* name = nullptr;
    if (XFetchName(connection->display, static_cast<::Window>(window), &name) == 0 ||
        name == nullptr) {
        return {};
    }
    std::string title = name;
    XFree(name);
    return title;
}

std::array<int, 2> XInput::sizeOf(XWindow window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection->display, static_cast<::Window>(window), &attributes) ==
        0) {
        return {0, 0};
    }
    return {attributes.width, attributes.height};
}

Picture XInput::capture(XWindow window) {
    // The image must lie within the window, so its current size is asked for first. If the window
    // shrinks or goes in between, the server refuses the request.
    auto [width, height] = sizeOf(window);
    if (width == 0 || height == 0) {
        return {};
    }
    XImage* image =
        XGetImage(connection->display, static_cast<::Window>(window), 0, 0,
                  static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.set(x, y, colorAt(image, x, y));
        }
    }
    XDestroyImage(image);
    return picture;
}

void tolerateXErrors() {
    // The handler applies to the whole process, so failed requests on its other X connections are
    // ignored as well.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

void XInput::sync() {
    // False keeps events that have already arrived in the queue instead of discarding them.
    XSync(connection->display, False);
}

} // namespace korvel::platform::testing
