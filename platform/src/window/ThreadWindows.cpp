/*
 * Turns the X events of one thread's connection into Windows messages. Events are read in a loop
 * and offered to the input method, then to the selection code, and what remains is matched to a
 * window by its X id. Pointer and key events become queued input, and the key state changes when
 * such a message is removed from the queue; close, focus and configure events send messages to
 * window procedures at once. Paint messages are not queued but made on demand from the windows'
 * update rectangles. Focus, activation, capture and hover are kept as handles, which are cleared
 * when their window is discarded. Window procedures can call back in here, so the state that a
 * message reports is stored before it is sent.
 */
#include "window/ThreadWindows.h"

#include "gdi/DeviceContext.h"
#include "wgl/Wgl.h"
#include "window/ConnectionLoss.h"
#include "window/Frame.h"
#include "window/Selections.h"
#include "window/WindowPlacement.h"
#include "window/WindowTable.h"

#include "platform/kernel.h"

#include <X11/XKBlib.h>
#include <poll.h>

#include <algorithm>
#include <mutex>

namespace korvel::platform {

namespace {

// Kept per thread because Xlib calls the error handler on the thread that reads the error from its
// connection, and each ThreadWindows has a connection of its own.
thread_local int lastXError = Success;

// Xlib's default handler ends the process; a failed request only fails its call here.
int recordXError(Display*, XErrorEvent* error) {
    // A later error overwrites an earlier one, so a caller that wants to know about one request
    // has to empty this with syncAndTakeXError first.
    lastXError = error->error_code;
    return 0;
}

void initialiseXlib() {
    static std::once_flag once;
    // XInitThreads has to come before other Xlib calls. Threads that open their first windows at
    // the same moment wait here until one of them has finished the setup.
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(recordXError);
        // Input methods as the user's XMODIFIERS chooses.
        XSetLocaleModifiers("");
    });
}

// X reports the buttons as they were just before the event, so a button's own press is still
// missing here and its release still shows it as held; buttonEvent corrects that.
WPARAM mouseKeys(unsigned state) {
    WPARAM keys = 0;
    keys |= (state & ShiftMask) != 0 ? MK_SHIFT : 0;
    keys |= (state & ControlMask) != 0 ? MK_CONTROL : 0;
    keys |= (state & Button1Mask) != 0 ? MK_LBUTTON : 0;
    keys |= (state & Button2Mask) != 0 ? MK_MBUTTON : 0;
    keys |= (state & Button3Mask) != 0 ? MK_RBUTTON : 0;
    return keys;
}

// The casts keep the low 16 bits, so a point left of or above the origin survives: -5 becomes
// 0xFFFB, which a reader gets back as -5 by taking the word as signed.
LPARAM pointParam(LONG x, LONG y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The walk reads the records of other windows through the table, so the caller holds the table's
// lock. It ends when no record is found for a parent.
bool visibleWithAncestors(WindowTable& table, const WindowRecord& window) {
    for (const WindowRecord* w = &window; w != nullptr; w = table.find(w->parent)) {
        if (!w->visible) {
            return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<ThreadWindows> ThreadWindows::open(ThreadQueue& queue) {
    initialiseXlib();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    watchConnection(display);
    return std::make_unique<ThreadWindows>(queue, display);
}

ThreadWindows::ThreadWindows(ThreadQueue& queue, Display* display)
    : owner(queue), connection(display), selectionServer(display) {
    Bool supported = False;
    // With detectable auto-repeat a held key gives a run of presses without releases in between.
    // queueKey relies on this to tell a repeat from a new press.
    XkbSetDetectableAutoRepeat(display, True, &supported);
    names.protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    names.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    names.netName = XInternAtom(display, "_NET_WM_NAME", False);
    names.utf8 = XInternAtom(display, "UTF8_STRING", False);
    inputMethod = std::make_unique<InputMethod>(display);
}

ThreadWindows::~ThreadWindows() {
    while (!windows.empty()) {
        WindowRecord* top = windows.front();
        // The first window in the list may be a child, so climb to its top-level window and
        // discard the whole tree in one go. Each round removes at least one window, which ends the
        // loop.
        while (top->parent != nullptr) {
            top = findWindow(top->parent);
        }
        ::Window x = top->window;
        // The X id was copied beforehand because the record is gone after this call. Destroying
        // the top-level X window makes the server destroy its subwindows too.
        discardTree(top->handle);
        XDestroyWindow(connection, x);
    }
    // Contexts and the input method need the open connection. The input method is reset by hand
    // since members are otherwise destroyed only after this body, when the connection is already
    // closed.
    destroyContextsOn(connection);
    inputMethod.reset();
    XCloseDisplay(connection);
}

void ThreadWindows::add(WindowRecord& window) {
    // The order of this list matters: windowUnder searches it from the back, so of overlapping
    // siblings the one added last gets the pointer.
    windows.push_back(&window);
    byX[window.window] = &window;
}

// Called when a window has received a new X window: the record already holds the new id, and `old`
// is needed to drop what was stored under the previous one.
void ThreadWindows::rekey(::Window old, WindowRecord& window) {
    inputMethod->forget(old);
    byX.erase(old);
    byX[window.window] = &window;
    Selections::instance().windowReplaced(window.handle, connection, window.window);
}

void ThreadWindows::discardTree(HWND hwnd) {
    // The children are collected first because each recursive call erases entries from `windows`,
    // which would invalidate a loop running over it. Descendants go before their parent, so the
    // parent chain of a remaining window stays complete.
    std::vector<HWND> children;
    for (WindowRecord* w : windows) {
        if (w->parent == hwnd) {
            children.push_back(w->handle);
        }
    }
    for (HWND child : children) {
        discardTree(child);
    }
    WindowRecord* window = findWindow(hwnd);
    if (window == nullptr) {
        return;
    }
    for (HDC hdc : window->temporaryDCs) {
        destroyDeviceContext(hdc);
    }
    if (window->ownDC != nullptr) {
        destroyDeviceContext(window->ownDC);
    }
    if (window->colormap != None) {
        XFreeColormap(connection, window->colormap);
    }
    std::erase(windows, window);
    windowTimers.discard(hwnd);
    byX.erase(window->window);
    inputMethod->forget(window->window);
    Selections::instance().windowGone(hwnd);
    if (captureWindow == hwnd && grabSerial != 0) {
        XUngrabPointer(connection, CurrentTime);
        grabSerial = 0;
    }
    // Handles to the window are cleared without WM_KILLFOCUS, WM_CAPTURECHANGED or the like, and a
    // pending WM_MOUSELEAVE is dropped.
    for (HWND* held : {&focusWindow, &active, &captureWindow, &hover, &tracked}) {
        if (*held == hwnd) {
            *held = nullptr;
        }
    }
    WindowTable& table = WindowTable::instance();
    // The record leaves the table last, as the steps above still read it. The nested calls have
    // released the lock by the time it is taken here.
    std::lock_guard guard(table.lock);
    table.remove(hwnd);
}

bool ThreadWindows::eventsWaiting() {
    // Xlib may already have read events into its own queue, where polling the descriptor would not
    // show them, so the queue itself is asked.
    return XEventsQueued(connection, QueuedAfterFlush) > 0;
}

void ThreadWindows::readEvents() {
    // The count is asked again for each event because handling one can run a window procedure,
    // which may read further events itself. XNextEvent would block on an empty queue.
    while (XEventsQueued(connection, QueuedAfterFlush) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        handle(event);
    }
}

void ThreadWindows::handle(XEvent& event) {
    // The input method sees every event first; one that it consumes, such as a key that is part of
    // a composition, must not also arrive as ordinary input.
    if (inputMethod->filter(event)) {
        return;
    }
    switch (event.type) {
    case SelectionRequest:
        selectionServer.request(event.xselectionrequest);
        return;
    case SelectionClear:
        Selections::instance().lost(connection, event.xselectionclear.selection,
                                    event.xselectionclear.window);
        return;
    case PropertyNotify:
        // A property change that belongs to no selection transfer goes on to the window lookup,
        // where the second switch ignores it.
        if (selectionServer.propertyChanged(event.xproperty)) {
            return;
        }
        break;
    case MappingNotify:
        // Without the refresh, keyEvent would go on translating key codes by the previous keyboard
        // layout.
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    default:
        break;
    }
    auto found = byX.find(event.xany.window);
    // Events for a window can still be under way after discardTree has forgotten it; they are
    // dropped here.
    if (found == byX.end()) {
        return;
    }
    WindowRecord& window = *found->second;
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
        pointerEvent(window, event.xbutton.x, event.xbutton.y, event.xbutton.x_root,
                     event.xbutton.y_root, event.xbutton.state, event.type, event.xbutton.button);
        break;
    case MotionNotify:
        pointerEvent(window, event.xmotion.x, event.xmotion.y, event.xmotion.x_root,
                     event.xmotion.y_root, event.xmotion.state, MotionNotify, 0);
        break;
    case EnterNotify:
    case LeaveNotify:
        crossing(window, event.xcrossing);
        break;
    case KeyPress:
    case KeyRelease:
        keyEvent(window, event.xkey, event.type == KeyPress);
        break;
    case Expose:
        exposed(window, event.xexpose);
        break;
    case ConfigureNotify:
        configured(window, event.xconfigure);
        break;
    case UnmapNotify:
        unmapped(window, event.xunmap);
        break;
    case ReparentNotify:
        // A parent other than the root means that a window manager has put a frame around the
        // window, which changes what the coordinates in its configure events are relative to.
        window.reparented = event.xreparent.parent != RootWindow(connection, screen());
        break;
    case FocusIn:
    case FocusOut:
        focusChanged(window, event.xfocus);
        break;
    case ClientMessage:
        clientMessage(window, event.xclient);
        break;
    default:
        break;
    }
}

void ThreadWindows::exposed(WindowRecord& window, const XExposeEvent& event) {
    // Right and bottom are exclusive: x 10 with width 20 gives left 10 and right 30.
    RECT area{event.x, event.y, event.x + event.width, event.y + event.height};
    InvalidateRect(window.handle, &area, TRUE);
}

// Only a top-level window's own focus changes count, not those of grabs or of the pointer.
void ThreadWindows::focusChanged(WindowRecord& window, const XFocusChangeEvent& event) {
    if (window.parent != nullptr || event.mode == NotifyGrab || event.mode == NotifyUngrab ||
        event.detail == NotifyPointer || event.detail == NotifyInferior) {
        return;
    }
    inputMethod->focusChanged(window.window, event.type == FocusIn);
    if (event.type == FocusIn) {
        activate(window.handle);
    } else {
        deactivate(window.handle);
    }
}

// The window manager's close request becomes WM_CLOSE.
void ThreadWindows::clientMessage(WindowRecord& window, const XClientMessageEvent& event) {
    if (event.message_type == names.protocols &&
        static_cast<Atom>(event.data.l[0]) == names.deleteWindow) {
        // The window procedure may destroy the window in answer to this, so `window` must not be
        // used after the call.
        SendMessageA(window.handle, WM_CLOSE, 0, 0);
    }
}

POINT ThreadWindows::clientOrigin(const WindowRecord& window) {
    POINT origin{0, 0};
    // Adds up the offsets of the window and its ancestors but leaves out the top-level window,
    // whose rectangle is in screen coordinates. A window at (5, 5) in a child at (10, 20) gives
    // (15, 25); a top-level window gives (0, 0).
    for (const WindowRecord* w = &window; w->parent != nullptr; w = findWindow(w->parent)) {
        origin.x += w->rect.left;
        origin.y += w->rect.top;
    }
    return origin;
}

WindowRecord* ThreadWindows::topLevelOf(WindowRecord& window) {
    WindowRecord* top = &window;
    while (top->parent != nullptr) {
        top = findWindow(top->parent);
    }
    return top;
}

WindowRecord* ThreadWindows::windowUnder(WindowRecord& top, POINT here) {
    // `here` is relative to the top-level window, so it is compared with that window's size and
    // not with its screen rectangle.
    if (here.x < 0 || here.y < 0 || here.x >= top.rect.right - top.rect.left ||
        here.y >= top.rect.bottom - top.rect.top) {
        return nullptr;
    }
    WindowRecord* under = &top;
    for (bool deeper = true; deeper;) {
        deeper = false;
        // Each pass goes one level down: the topmost visible child that contains the point becomes
        // the new parent, and the point is moved into its coordinates. With `here` at (15, 25), a
        // child at (10, 20) is entered at (5, 5). The search ends when no child contains the
        // point.
        for (auto child = windows.rbegin(); child != windows.rend(); ++child) {
            WindowRecord& c = **child;
            if (c.parent != under->handle || !c.visible) {
                continue;
            }
            if (here.x >= c.rect.left && here.x < c.rect.right && here.y >= c.rect.top &&
                here.y < c.rect.bottom) {
                here.x -= c.rect.left;
                here.y -= c.rect.top;
                under = &c;
                deeper = true;
                break;
            }
        }
    }
    return under;
}

void ThreadWindows::pointerEvent(WindowRecord& window, int x, int y, int rootX, int rootY,
                                 unsigned state, int type, unsigned button) {
    // Stored before anything is queued, because queueInput stamps each message with this position.
    cursor = POINT{rootX, rootY};
    WindowRecord* top = topLevelOf(window);
    POINT offset = clientOrigin(window);
    POINT here{x + offset.x, y + offset.y};
    WindowRecord* under = windowUnder(*top, here);
    // Capture decides who gets the message, while hover still follows the window that is really
    // under the pointer.
    WindowRecord* target = captureWindow != nullptr ? findWindow(captureWindow) : under;
    updateHover(under != nullptr ? under->handle : nullptr);
    WPARAM keys = mouseKeys(state);
    // X reports a wheel notch as a press and release of button 4 or 5. Only the press counts, so
    // that one notch gives one message; its point is in screen coordinates, unlike those of the
    // other mouse messages.
    if (button == Button4 || button == Button5) {
        if (type == ButtonPress && target != nullptr) {
            SHORT delta = button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
            queueInput(target->handle, WM_MOUSEWHEEL,
                       MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(delta)),
                       pointParam(rootX, rootY), 0, false);
        }
        return;
    }
    LPARAM point = target != nullptr ? pointIn(*target, *top, here, POINT{rootX, rootY}) : 0;
    if (type == MotionNotify) {
        if (target != nullptr) {
            queueInput(target->handle, WM_MOUSEMOVE, keys, point, 0, false);
        }
        return;
    }
    buttonEvent(target, button, type == ButtonPress, keys, point);
}

LPARAM ThreadWindows::pointIn(WindowRecord& target, const WindowRecord& top, POINT here,
                              POINT root) {
    POINT origin = clientOrigin(target);
    WindowRecord* targetTop = topLevelOf(target);
    if (targetTop == &top) {
        return pointParam(here.x - origin.x, here.y - origin.y);
    }
    // The captured window belongs to another top-level window, so the point is derived from the
    // screen. Root (500, 400), a top-level client area at (300, 200) and an origin of (20, 30)
    // within it give (180, 170).
    return pointParam(root.x - targetTop->rect.left - origin.x,
                      root.y - targetTop->rect.top - origin.y);
}

void ThreadWindows::buttonEvent(WindowRecord* target, unsigned button, bool press, WPARAM keys,
                                LPARAM point) {
    struct Button {
        unsigned x;
        WPARAM flag;
        BYTE key;
        UINT down;
        UINT up;
    };
    static constexpr Button buttons[] = {
        {Button1, MK_LBUTTON, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
        {Button2, MK_MBUTTON, VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP},
        {Button3, MK_RBUTTON, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
    };
    for (const Button& b : buttons) {
        if (b.x != button) {
            continue;
        }
        // Makes the flags show the state after the event: a left press with nothing else held has
        // no flag in the X state and gets MK_LBUTTON, and its release loses it.
        keys = press ? keys | b.flag : keys & ~b.flag;
        if (target == nullptr) {
            // No message will carry this change through takeInput, so the key state is updated
            // now; otherwise the button would seem held or released wrongly from here on.
            applyKey(b.key, press);
            return;
        }
        queueInput(target->handle, press ? b.down : b.up, keys, point, b.key, press);
    }
}

void ThreadWindows::crossing(WindowRecord& window, XCrossingEvent& event) {
    // Crossings caused by the start or end of a grab do not mean that the pointer moved.
    if (event.mode != NotifyNormal) {
        return;
    }
    cursor = POINT{event.x_root, event.y_root};
    // The pointer has left the whole top-level window. A leave into one of its subwindows has the
    // detail NotifyInferior and is resolved by the search below.
    if (event.type == LeaveNotify && window.parent == nullptr && event.detail != NotifyInferior) {
        updateHover(nullptr);
        return;
    }
    POINT offset = clientOrigin(window);
    WindowRecord* under =
        windowUnder(*topLevelOf(window), POINT{event.x + offset.x, event.y + offset.y});
    updateHover(under != nullptr ? under->handle : nullptr);
}

void ThreadWindows::updateHover(HWND under) {
    hover = under;
    if (tracked != nullptr && tracked != under) {
        queueInput(tracked, WM_MOUSELEAVE, 0, 0, 0, false);
        // Tracking is good for one message; the window has to ask again through trackLeave.
        tracked = nullptr;
    }
}

void ThreadWindows::trackLeave(HWND hwnd) {
    if (hover != hwnd) {
        queueInput(hwnd, WM_MOUSELEAVE, 0, 0, 0, false);
        return;
    }
    tracked = hwnd;
}

// A key without a virtual key of its own that types text, and text that an input method
// composed, come as VK_PACKET, as Windows delivers text that no key stands for.
void ThreadWindows::keyEvent(WindowRecord& window, XKeyEvent& event, bool press) {
    ::Window top = topLevelOf(window)->window;
    // Keeps the key code within the 256 entries of xKeysDown.
    if (event.keycode > 255) {
        return;
    }
    std::u32string text = press ? inputMethod->charactersOf(event, top) : std::u32string{};
    // Text composed by an input method arrives with key code 0 and has no release event of its
    // own, so a press and a release are queued together.
    if (event.keycode == 0) {
        if (!text.empty()) {
            queueKey(window, event, VirtualKey{VK_PACKET, VK_PACKET, false}, true, std::move(text));
            queueKey(window, event, VirtualKey{VK_PACKET, VK_PACKET, false}, false, {});
        }
        return;
    }
    // Taken at group 0, level 0, so that the virtual key is the same with and without Shift.
    KeySym symbol = XkbKeycodeToKeysym(connection, static_cast<KeyCode>(event.keycode), 0, 0);
    VirtualKey key = virtualKeyOf(symbol);
    // A release carries no text, so xKeysDown tells whether its press was queued. That way each
    // VK_PACKET press gets its matching release.
    if (key.generic == 0 && (press ? !text.empty() : xKeysDown[event.keycode])) {
        key = VirtualKey{VK_PACKET, VK_PACKET, false};
    }
    if (key.generic == 0) {
        return;
    }
    queueKey(window, event, key, press, std::move(text));
}

void ThreadWindows::queueKey(WindowRecord& window, const XKeyEvent& event, VirtualKey key,
                             bool press, std::u32string text) {
    // Has to be read before the next line overwrites the old state.
    bool repeat = press && xKeysDown[event.keycode];
    xKeysDown[event.keycode] = press;
    // The press of Alt itself does not yet have Mod1Mask in its state, hence the check of the key.
    // Alt together with Control counts as an ordinary key, not as a system key.
    bool alt = (event.state & Mod1Mask) != 0 || key.generic == VK_MENU;
    bool system = key.generic == VK_F10 || (alt && (event.state & ControlMask) == 0);
    UINT message =
        press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1, and the scan code in bits 16 to 23 is the X key code
    // less 8. Key code 38 gives 30, so a first press is 0x001E0001 and its release, with bits 30
    // and 31 set, 0xC01E0001.
    DWORD bits = 1 | ((event.keycode - 8) & 0xFF) << 16;
    bits |= key.extended ? 1u << 24 : 0;
    bits |= (event.state & Mod1Mask) != 0 ? 1u << 29 : 0;
    bits |= press ? (repeat ? 1u << 30 : 0) : (1u << 30 | 1u << 31);
    HWND target = focusWindow != nullptr ? focusWindow
                  : active != nullptr    ? active
                                         : topLevelOf(window)->handle;
    queueInput(target, message, static_cast<WPARAM>(key.generic), static_cast<LPARAM>(bits),
               key.specific, press, std::move(text));
}

void ThreadWindows::configured(WindowRecord& window, XConfigureEvent& event) {
    // An event with a serial below configureSerial describes the window before that request, and
    // following it would bring back an old position or size.
    if (window.parent != nullptr || event.serial < window.configureSerial) {
        return;
    }
    int x = event.x;
    int y = event.y;
    // In a frame, the position in a real event is relative to the frame, so the server is asked
    // for the screen position. Events sent by the window manager already carry screen coordinates.
    if (!event.send_event && window.reparented) {
        ::Window child;
        XTranslateCoordinates(connection, window.window, RootWindow(connection, screen()), 0, 0, &x,
                              &y, &child);
    }
    bool moved = x != window.rect.left || y != window.rect.top;
    bool sized = event.width != window.rect.right - window.rect.left ||
                 event.height != window.rect.bottom - window.rect.top;
    if (!moved && !sized) {
        return;
    }
    RECT client{x, y, x + event.width, y + event.height};
    // Stored before the message is sent, so that the window procedure finds the new rectangle.
    setRect(window, client);
    // The window rectangle, around the client area that X reports.
    RECT outer = inflated(client, window.frame);
    WINDOWPOS position{window.handle,
                       nullptr,
                       outer.left,
                       outer.top,
                       outer.right - outer.left,
                       outer.bottom - outer.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0 : SWP_NOMOVE) |
                           (sized ? 0 : SWP_NOSIZE)};
    HWND hwnd = window.handle;
    // Worked out before the message is sent, like the handle, because the window procedure may
    // destroy the window and leave `window` dangling.
    bool redraw = sized && (window.windowClass->style & (CS_HREDRAW | CS_VREDRAW)) != 0;
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    if (redraw) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void ThreadWindows::queueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BYTE key,
                               bool down, std::u32string text) {
    // Time and pointer position are those of queueing, so a message taken late still tells when
    // and where its input was read.
    input.push(InputMessage{MSG{hwnd, message, wParam, lParam, messageTime(), cursor}, key, down,
                            std::move(text)});
}

bool ThreadWindows::takeInput(MSG& message, const MessageFilter& filter, bool remove) {
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (!filter.matches(input[i].message.hwnd, input[i].message.message)) {
            continue;
        }
        // A peek leaves both the message and the key state as they are. Only removal applies the
        // key change, so keyState agrees with the messages the thread has taken so far, not with
        // the keyboard at this moment.
        if (!remove) {
            message = input[i].message;
            return true;
        }
        InputMessage taken = input.take(i);
        message = taken.message;
        if (taken.key != 0) {
            applyKey(taken.key, taken.down);
        }
        if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
            // Replaced on each key press, also by an empty text, so that a key which types nothing
            // does not inherit the characters of the one before.
            lastKeyText = std::move(taken.text);
        }
        return true;
    }
    return false;
}

bool ThreadWindows::takePaint(MSG& message, const MessageFilter& filter) {
    WindowTable& table = WindowTable::instance();
    // Needed for the walk through the ancestors in visibleWithAncestors.
    std::lock_guard guard(table.lock);
    for (WindowRecord* window : windows) {
        bool dirty = window->update.right > window->update.left &&
                     window->update.bottom > window->update.top;
        if (dirty && filter.matches(window->handle, WM_PAINT) &&
            visibleWithAncestors(table, *window)) {
            // Nothing is removed here: the message is made anew on each call until the window's
            // update rectangle is empty.
            message = MSG{window->handle, WM_PAINT, 0, 0, messageTime(), cursor};
            return true;
        }
    }
    return false;
}

void ThreadWindows::map(WindowRecord& window) {
    XMapRaised(connection, window.window);
    XFlush(connection);
    DWORD deadline = messageTime() + 2000;
    XEvent event;
    // Takes only the MapNotify of this window out of Xlib's queue; other events stay there for
    // readEvents.
    while (!XCheckTypedWindowEvent(connection, window.window, MapNotify, &event)) {
        DWORD now = messageTime();
        // The signed difference stays right when the millisecond counter wraps: from 0xFFFFFF00
        // the deadline is 0x6D0, and the difference is still 2000.
        if (static_cast<int>(deadline - now) <= 0) {
            // The window is not given the focus after a timeout, since X refuses the focus to a
            // window that is not viewable.
            return;
        }
        pollfd descriptor{ConnectionNumber(connection), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(deadline - now));
        XEventsQueued(connection, QueuedAfterReading);
    }
    XSetInputFocus(connection, window.window, RevertToParent, CurrentTime);
    // Done without waiting for FocusIn; when that event arrives the window is already active and
    // no second WM_ACTIVATE is sent.
    activate(window.handle);
}

void ThreadWindows::activate(HWND hwnd) {
    if (active == hwnd) {
        return;
    }
    HWND previous = active;
    active = hwnd;
    if (previous != nullptr) {
        SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0),
                     reinterpret_cast<LPARAM>(hwnd));
    }
    SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
}

void ThreadWindows::deactivate(HWND hwnd) {
    // A late FocusOut of a window that has already lost its place to another one must not clear
    // the new one.
    if (active != hwnd) {
        return;
    }
    active = nullptr;
    SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    if (focusWindow != nullptr) {
        setFocus(nullptr);
    }
}

HWND ThreadWindows::setFocus(HWND hwnd) {
    HWND previous = focusWindow;
    if (previous == hwnd) {
        return previous;
    }
    // Changed before the messages go out, so that a window procedure which asks for the focus gets
    // the new window.
    focusWindow = hwnd;
    if (previous != nullptr) {
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    if (hwnd != nullptr) {
        SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND ThreadWindows::setCapture(const WindowRecord& window) {
    HWND previous = captureWindow;
    captureWindow = window.handle;
    // The number the grab request is about to get, so it must be read directly before
    // XGrabPointer. unmapped compares event serials with it.
    unsigned long serial = NextRequest(connection);
    int grab = XGrabPointer(connection, window.window, True,
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                            GrabModeAsync, None, None, CurrentTime);
    // Without the grab (the window is out of view, another client holds the pointer) the
    // capture still takes the pointer over the thread's own windows.
    grabSerial = grab == GrabSuccess ? serial : 0;
    if (previous != nullptr && previous != window.handle) {
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window.handle));
    }
    return previous;
}

void ThreadWindows::releaseCapture() {
    HWND previous = captureWindow;
    if (previous == nullptr) {
        return;
    }
    // Cleared before WM_CAPTURECHANGED is sent, so that a window procedure which releases the
    // capture again finds nothing to do.
    captureWindow = nullptr;
    if (grabSerial != 0) {
        grabSerial = 0;
        XUngrabPointer(connection, CurrentTime);
        // Without the flush the request could stay in the buffer and the pointer would remain
        // grabbed for other clients.
        XFlush(connection);
    }
    SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
}

// An unmap the server made before the grab was taken is no loss of it.
void ThreadWindows::unmapped(const WindowRecord& window, const XUnmapEvent& event) {
    if (grabSerial == 0 || event.serial < grabSerial) {
        return;
    }
    // Unmapping an ancestor hides the captured window too, so the whole parent chain is compared.
    for (WindowRecord* w = findWindow(captureWindow); w != nullptr; w = findWindow(w->parent)) {
        if (w == &window) {
            // The server has already ended the grab, so this keeps releaseCapture from sending an
            // ungrab request.
            grabSerial = 0;
            releaseCapture();
            return;
        }
    }
}

void ThreadWindows::cancelLeaveTracking(HWND hwnd) {
    if (tracked == hwnd) {
        tracked = nullptr;
    }
}

void ThreadWindows::applyKey(BYTE key, bool down) {
    auto set = [&](BYTE k, bool isDown) {
        // The low bit flips only when a key that was up goes down, not on repeats. From 0x00, a
        // press gives 0x81, a repeat leaves 0x81, the release gives 0x01, the next press 0x80 and
        // its release 0x00.
        if (isDown && (keys[k] & 0x80) == 0) {
            keys[k] ^= 0x01;
        }
        keys[k] = static_cast<BYTE>((keys[k] & 0x01) | (isDown ? 0x80 : 0));
    };
    set(key, down);
    // The generic key is down while either side is: with both Shift keys held, releasing the left
    // one leaves VK_SHIFT down.
    auto either = [&](BYTE generic, BYTE left, BYTE right) {
        if (key == left || key == right) {
            set(generic, ((keys[left] | keys[right]) & 0x80) != 0);
        }
    };
    either(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    either(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    either(VK_MENU, VK_LMENU, VK_RMENU);
}

SHORT ThreadWindows::keyState(int virtualKey) const {
    if (virtualKey < 0 || virtualKey > 255) {
        return 0;
    }
    BYTE state = keys[static_cast<std::size_t>(virtualKey)];
    // A held key makes the result negative, and the low bit is the toggle state: a stored 0x81
    // comes back as 0x8001.
    return static_cast<SHORT>(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}

int syncAndTakeXError(Display* display) {
    // Errors arrive asynchronously; after this round trip, those of all earlier requests have
    // passed through recordXError.
    XSync(display, False);
    int error = lastXError;
    lastXError = Success;
    return error;
}

ThreadWindows* currentWindows() {
    ThreadQueue* queue = ThreadQueue::currentIfAny();
    // Creates neither a queue nor window state, so the result is also null for a thread that has
    // not yet made a window.
    return queue != nullptr ? queue->windowsIfAny() : nullptr;
}

} // namespace korvel::platform
