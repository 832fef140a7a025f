/*
 * Puts Win32 windows on top of X11: each handle names a WindowRecord, in a table shared by all
 * threads, that is paired with one X window. Creation adds the record first, then the X window,
 * then lets the window procedure accept or refuse; destruction undoes this for a whole subtree.
 * Changes belong to the thread that made the window, so DestroyWindow refuses other threads while
 * ShowWindow and SetWindowPos go through onOwner. Messages run application code that may destroy
 * the window, which is why handles are looked up again after some of them.
 */
#include "user/DeviceContext.h"
#include "user/ThreadWindows.h"
#include "user/WindowTable.h"
#include "user/Windows.h"

#include "platform/kernel.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

using namespace korvel::platform;

namespace {

constexpr long topLevelEvents = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                                ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                EnterWindowMask | LeaveWindowMask | FocusChangeMask;
// Keys reach the top-level window, which hands them to the focus window.
constexpr long childEvents = ExposureMask | StructureNotifyMask | ButtonPressMask |
                             ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                             LeaveWindowMask;

LONG width(const RECT& rect) {
    return rect.right - rect.left;
}
LONG height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// X rejects a window with zero width or height, so an empty window gets one pixel there while its
// record keeps the true size of 0.
unsigned xSize(LONG size) {
    return static_cast<unsigned>(std::max<LONG>(size, 1));
}

::Window makeXWindow(Display* display, ::Window parent, const RECT& rect, long events,
                     const XVisualInfo* visual, Colormap colormap) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = events;
    // With no background, the server leaves exposed areas alone instead of filling them before the
    // window procedure paints.
    attributes.background_pixmap = None;
    // A border pixel must be given even for a zero-width border: when the depth differs from the
    // parent's, X would otherwise try to copy the parent's border and fail with BadMatch.
    attributes.border_pixel = 0;
    unsigned long mask = CWEventMask | CWBackPixmap | CWBorderPixel;
    // A visual other than the parent's needs a colormap made for it. Without one the attribute is
    // left out and the parent's colormap is used.
    if (colormap != None) {
        attributes.colormap = colormap;
        mask |= CWColormap;
    }
    return XCreateWindow(display, parent, rect.left, rect.top, xSize(width(rect)),
                         xSize(height(rect)), 0, visual ? visual->depth : CopyFromParent,
                         InputOutput, visual ? visual->visual : CopyFromParent, mask, &attributes);
}

// These settings are properties of the X window, not of the record, so they have to be made again
// whenever the X window is replaced.
void setUpTopLevel(WindowRecord& window, ThreadWindows& windows) {
    Atom protocols[] = {windows.deleteWindowAtom};
    XSetWMProtocols(window.display, window.window, protocols, 1);
    setXTitle(window);
}

// The pointer-sized window word at byte `index` of the extra bytes, or null.
BYTE* extraSlot(WindowRecord& window, int index) {
    // The sign is checked before the cast: as an unsigned value, -8 plus an 8-byte word would wrap
    // to 0 and pass. With 16 extra bytes and 8-byte words, index 8 is the last that fits.
    if (index < 0 ||
        static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window.extraBytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return nullptr;
    }
    return window.extraBytes.data() + index;
}

// Breadth first: the list grows while it is walked, and each window found has its own children
// searched for in turn. Parents therefore always come before their children, which DestroyWindow
// relies on. The loop uses an index because push_back may move the elements.
std::vector<HWND> subtree(ThreadWindows& windows, HWND root) {
    std::vector<HWND> order{root};
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (WindowRecord* w : windows.all()) {
            if (w->parent == order[i]) {
                order.push_back(w->handle);
            }
        }
    }
    return order;
}

BOOL showWindow(WindowRecord& window, int command) {
    ThreadWindows& windows = *window.queue->windowsIfAny();
    BOOL wasVisible = window.visible ? TRUE : FALSE;
    HWND hwnd = window.handle;
    if (command == SW_HIDE) {
        if (window.visible) {
            setVisible(window, false);
            XUnmapWindow(window.display, window.window);
            windows.deactivate(hwnd);
        }
        return wasVisible;
    }
    // Every command other than SW_HIDE means show, and showing a visible window does nothing.
    if (window.visible) {
        return wasVisible;
    }
    setVisible(window, true);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (window.parent != nullptr) {
        XMapWindow(window.display, window.window);
        return wasVisible;
    }
    // Window managers read the size hints when a window is mapped, so they are set before that.
    setSizeHints(window, queryMinMaxInfo(hwnd));
    // The WM_GETMINMAXINFO handler may have destroyed the window, in which case there is nothing
    // left to map.
    WindowRecord* still = findWindow(hwnd);
    if (still != nullptr) {
        windows.map(*still);
    }
    return wasVisible;
}

BOOL setPosition(WindowRecord& window, HWND after, int x, int y, int cx, int cy, UINT flags) {
    HWND hwnd = window.handle;
    RECT old = rectOf(hwnd);
    WINDOWPOS position{hwnd, after, x, y, cx, cy, flags};
    // The current geometry replaces the arguments the caller wants ignored, so the handler below
    // sees real numbers and the later comparisons find no change.
    if ((flags & SWP_NOMOVE) != 0) {
        position.x = old.left;
        position.y = old.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
        position.cx = width(old);
        position.cy = height(old);
    }
    if ((flags & SWP_NOSENDCHANGING) == 0) {
        // The handler may edit `position` in place, so everything after this works from the
        // structure and not from the arguments. It may also destroy the window, hence the new
        // lookup.
        SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    }
    WindowRecord* record = findWindow(hwnd);
    if (record == nullptr) {
        return FALSE;
    }
    position.cx = std::max(position.cx, 0);
    position.cy = std::max(position.cy, 0);
    bool moved = position.x != old.left || position.y != old.top;
    bool sized = position.cx != width(old) || position.cy != height(old);
    if (moved || sized) {
        setRect(*record,
                RECT{position.x, position.y, position.x + position.cx, position.y + position.cy});
        // Has to be read right before the call below: NextRequest gives the serial number that the
        // XMoveResizeWindow request will carry.
        record->configureSerial = NextRequest(record->display);
        XMoveResizeWindow(record->display, record->window, position.x, position.y,
                          xSize(position.cx), xSize(position.cy));
    }
    if ((flags & SWP_NOZORDER) == 0 && after == HWND_TOP) {
        XRaiseWindow(record->display, record->window);
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        showWindow(*record, SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        showWindow(*record, SW_HIDE);
    }
    // Decided before the next message is sent, because its handler may destroy the window and the
    // record must not be touched after that.
    bool redraw = sized && (record->windowClass->style & (CS_HREDRAW | CS_VREDRAW)) != 0;
    // Tells the handler what really happened: a requested move to the place the window already had
    // is reported with SWP_NOMOVE.
    position.flags |= (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    if (redraw) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

// Latin-1 text as UTF-8, for the window manager's title property.
std::string utf8Of(const std::string& text) {
    std::string result;
    // Read as unsigned, so bytes from 0x80 up do not turn negative and spoil the comparison and
    // the shift. 0xE9 becomes 0xC0 | 3 = 0xC3 followed by 0x80 | 0x29 = 0xA9.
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

} // namespace

namespace korvel::platform {

// Fills in defaults, from 1 by 1 up to the screen size, and lets the window procedure overwrite
// them through WM_GETMINMAXINFO. The result is whatever the handler left, so the maximum may be
// below the minimum.
MINMAXINFO queryMinMaxInfo(HWND hwnd) {
    MINMAXINFO limits{};
    ThreadWindows* windows = currentWindows();
    if (windows != nullptr) {
        Screen* screen = ScreenOfDisplay(windows->display(), windows->screen());
        limits.ptMaxSize = POINT{WidthOfScreen(screen), HeightOfScreen(screen)};
        limits.ptMaxTrackSize = limits.ptMaxSize;
    }
    limits.ptMinTrackSize = POINT{1, 1};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    return limits;
}

void setSizeHints(WindowRecord& window, const MINMAXINFO& limits) {
    // Only top-level windows are handled by a window manager, so hints on a child would have no
    // reader.
    if (window.parent != nullptr) {
        return;
    }
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    RECT rect = rectOf(window.handle);
    hints->flags = PMinSize | PMaxSize | PPosition | PSize;
    hints->x = rect.left;
    hints->y = rect.top;
    hints->width = width(rect);
    hints->height = height(rect);
    if ((window.style & WS_THICKFRAME) != 0) {
        hints->min_width = limits.ptMinTrackSize.x;
        hints->min_height = limits.ptMinTrackSize.y;
        hints->max_width = limits.ptMaxTrackSize.x;
        hints->max_height = limits.ptMaxTrackSize.y;
    } else {
        // A window without a sizing frame gets equal minimum and maximum sizes, which asks the
        // window manager not to let the user resize it.
        hints->min_width = hints->max_width = width(rect);
        hints->min_height = hints->max_height = height(rect);
    }
    XSetWMNormalHints(window.display, window.window, hints);
    XFree(hints);
}

void setXTitle(WindowRecord& window) {
    if (window.parent != nullptr) {
        return;
    }
    ThreadWindows& windows = *window.queue->windowsIfAny();
    // XStoreName stores the Latin-1 bytes as they are, for window managers that read only the
    // older property; the UTF-8 copy goes into the second one.
    XStoreName(window.display, window.window, window.text.c_str());
    std::string utf8 = utf8Of(window.text);
    XChangeProperty(window.display, window.window, windows.netNameAtom, windows.utf8Atom, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
}

// ClientToScreen reads `rect` under the same lock on whatever thread calls it, so a half-written
// rectangle is never seen there.
void setRect(WindowRecord& window, const RECT& rect) {
    WindowTable& table = WindowTable::instance();
    std::lock_guard guard(table.lock);
    window.rect = rect;
}

void setVisible(WindowRecord& window, bool visible) {
    WindowTable& table = WindowTable::instance();
    std::lock_guard guard(table.lock);
    window.visible = visible;
}

RECT rectOf(HWND hwnd) {
    return withWindow(hwnd, RECT{}, [](WindowRecord& window) { return window.rect; });
}

POINT positionOf(const RECT& rect) {
    return POINT{rect.left, rect.top};
}

// X fixes a window's visual at creation, so changing it means building a second X window with the
// same geometry and events and moving the record over to it. The handle stays the same throughout.
// On failure the record is unchanged and keeps its old X window.
bool recreateWindow(WindowRecord& window, const XVisualInfo& visual) {
    ThreadWindows* windows = window.queue->windowsIfAny();
    WindowRecord* parent = findWindow(window.parent);
    Display* display = window.display;
    ::Window parentX = parent != nullptr ? parent->window : RootWindow(display, visual.screen);
    Colormap colormap =
        XCreateColormap(display, RootWindow(display, visual.screen), visual.visual, AllocNone);
    RECT rect = rectOf(window.handle);
    // X reports errors late. Those of earlier requests are collected first, so that the second
    // call sees only what creating the replacement caused.
    syncAndTakeXError(display);
    ::Window replacement =
        makeXWindow(display, parentX, rect, static_cast<long>(window.eventMask), &visual, colormap);
    if (syncAndTakeXError(display) != Success) {
        XDestroyWindow(display, replacement);
        XFreeColormap(display, colormap);
        return false;
    }
    // Children have to move before the old window is destroyed, because X destroys subwindows
    // along with their parent. Their stored positions are relative to the parent, so they carry
    // over unchanged.
    for (WindowRecord* child : windows->all()) {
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
    window.visual = visual.visualid;
    // The record already holds the new id, so the old one is passed separately.
    windows->rekey(old, window);
    XDestroyWindow(display, old);
    if (window.parent == nullptr) {
        setUpTopLevel(window, *windows);
    }
    // A new X window starts unmapped, so one that was showing has to be mapped again.
    if (window.visible) {
        if (window.parent == nullptr) {
            windows->map(window);
        } else {
            XMapWindow(display, replacement);
        }
    }
    return true;
}

} // namespace korvel::platform

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
        windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto registered = std::make_shared<WindowClass>();
    registered->name = windowClass->lpszClassName;
    registered->style = windowClass->style;
    registered->procedure = windowClass->lpfnWndProc;
    registered->windowExtra = windowClass->cbWndExtra;
    registered->instance = windowClass->hInstance;
    registered->background = windowClass->hbrBackground;
    WindowTable& table = WindowTable::instance();
    std::lock_guard guard(table.lock);
    // Shared by all threads and touched only under the table's lock. A duplicate class name
    // returns before the increment and uses up no number.
    static ATOM nextAtom = 0xC000;
    if (!table.addClass(registered)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return nextAtom++;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    // Predefined icon names are small integers cast to pointers, so they are compared by value and
    // must not be read as text. The same value then serves as the handle.
    if (instance != nullptr || name != IDI_APPLICATION) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HICON>(const_cast<LPSTR>(name));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr || name != IDC_ARROW) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(const_cast<LPSTR>(name));
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    // The shared pointer keeps the class alive after the lock is released.
    std::shared_ptr<const WindowClass> windowClass;
    {
        WindowTable& table = WindowTable::instance();
        std::lock_guard guard(table.lock);
        windowClass = className != nullptr ? table.findClass(className) : nullptr;
    }
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    if (child && parent == nullptr) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    // A parent may also be given without WS_CHILD. The X parent and the event mask follow the
    // parent handle, while the default size and the size limits follow the style bit.
    WindowRecord* parentRecord = nullptr;
    if (parent != nullptr && (parentRecord = ownWindow(parent)) == nullptr) {
        return nullptr;
    }
    ThreadQueue& queue = ThreadQueue::current();
    ThreadWindows* windows = queue.windows();
    if (windows == nullptr) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return nullptr;
    }
    Display* display = windows->display();
    // A default x makes y default too, whatever y was passed; likewise a default width decides the
    // height. On a 1920 by 1080 screen a top-level window gets 1440 by 810.
    if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (width == CW_USEDEFAULT) {
        Screen* screen = ScreenOfDisplay(display, windows->screen());
        width = child ? 0 : WidthOfScreen(screen) * 3 / 4;
        height = child ? 0 : HeightOfScreen(screen) * 3 / 4;
    }

    auto record = std::make_unique<WindowRecord>();
    record->parent = parent;
    record->display = display;
    record->screen = windows->screen();
    record->thread = queue.threadId();
    record->queue = &queue;
    record->windowClass = windowClass;
    // Visibility is kept in `visible` alone, and GetWindowLongPtrA adds the bit back when asked
    // for the style. The window starts hidden, and the caller's WS_VISIBLE is acted on at the end.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    record->procedure = windowClass->procedure;
    record->extraBytes.resize(static_cast<std::size_t>(windowClass->windowExtra));
    record->text = windowName != nullptr ? windowName : "";
    record->eventMask = static_cast<DWORD>(parent != nullptr ? childEvents : topLevelEvents);
    record->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // Stays valid after the move into the table, since moving a unique_ptr leaves the record where
    // it is.
    WindowRecord& window = *record;
    HWND hwnd;
    {
        WindowTable& table = WindowTable::instance();
        std::lock_guard guard(table.lock);
        // The record needs its handle before there is an X window, because the size limits are
        // asked for by a message to that handle.
        hwnd = table.add(std::move(record));
    }
    if (!child || (style & WS_THICKFRAME) != 0) {
        MINMAXINFO limits = queryMinMaxInfo(hwnd);
        // std::clamp needs its lower bound not to exceed the upper one, so a handler's maximum
        // below the minimum is raised to it: limits of 200 and 100 both become 200, and so does
        // the width.
        width = std::clamp(width, static_cast<int>(limits.ptMinTrackSize.x),
                           std::max<int>(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
        height = std::clamp(height, static_cast<int>(limits.ptMinTrackSize.y),
                            std::max<int>(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
        setRect(window, RECT{x, y, x + width, y + height});
    }
    ::Window parentX =
        parentRecord != nullptr ? parentRecord->window : RootWindow(display, windows->screen());
    syncAndTakeXError(display);
    window.window = makeXWindow(display, parentX, rectOf(hwnd), static_cast<long>(window.eventMask),
                                nullptr, None);
    // By now the handle is already in the table, so a refused X window has to take it out again.
    if (syncAndTakeXError(display) != Success) {
        XDestroyWindow(display, window.window);
        WindowTable& table = WindowTable::instance();
        std::lock_guard guard(table.lock);
        table.remove(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // No visual was passed to makeXWindow, so X copied the parent's. That is the default visual
    // under the root window, but a parent's own visual may differ after recreateWindow().
    window.visual = XVisualIDFromVisual(DefaultVisual(display, windows->screen()));
    if (parentRecord != nullptr) {
        window.visual = parentRecord->visual;
    }
    windows->add(window);
    if (parent == nullptr) {
        setUpTopLevel(window, *windows);
    }
    if ((windowClass->style & CS_OWNDC) != 0) {
        window.ownDC =
            createDeviceContext(&window, display, window.screen, window.window, window.visual);
    }

    // Values follow the structure's own order, with height before width and y before x. The style
    // is the caller's, WS_VISIBLE included.
    CREATESTRUCTA create{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    // WM_CREATE is sent only if WM_NCCREATE did not return 0, and a return of -1 from it also
    // cancels the creation. The error is set after DestroyWindow, whose handlers could overwrite
    // it.
    if (SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0 ||
        SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Read again because the WM_CREATE handler may have moved or resized the window.
    RECT rect = rectOf(hwnd);
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(rect.right - rect.left),
                            static_cast<WORD>(rect.bottom - rect.top)));
    SendMessageA(hwnd, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(hwnd, SW_SHOW);
    }
    // A handler of any message sent since creation may have destroyed the window, so the handle is
    // checked before it is returned.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    WindowRecord* window = findWindow(hwnd);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (window->thread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A handler that destroys a window already on its way out lands here and reports success
    // without starting a second round.
    if (window->destroying) {
        return TRUE;
    }
    ThreadWindows& windows = *window->queue->windowsIfAny();
    std::vector<HWND> doomed = subtree(windows, hwnd);
    // The whole subtree is marked before the first message goes out, so a WM_DESTROY handler that
    // destroys its own children does not remove them from under the loops below.
    for (HWND h : doomed) {
        findWindow(h)->destroying = true;
    }
    if (window->visible) {
        setVisible(*window, false);
        XUnmapWindow(window->display, window->window);
        windows.deactivate(hwnd);
    }
    for (HWND h : doomed) {
        SendMessageA(h, WM_DESTROY, 0, 0);
    }
    // Runs backwards so that children finish before their parents. For A with child B and
    // grandchild C, WM_DESTROY goes to A, B, C and WM_NCDESTROY to C, B, A.
    for (auto h = doomed.rbegin(); h != doomed.rend(); ++h) {
        SendMessageA(*h, WM_NCDESTROY, 0, 0);
    }
    window = findWindow(hwnd);
    if (window != nullptr) {
        // Display and X id are copied out first, as the record is not to be used after
        // discardTree(). Destroying the one X window takes its X subwindows with it.
        Display* display = window->display;
        ::Window x = window->window;
        windows.discardTree(hwnd);
        XDestroyWindow(display, x);
        XFlush(display);
    }
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) {
    WindowTable& table = WindowTable::instance();
    std::lock_guard guard(table.lock);
    return table.find(hwnd) != nullptr ? TRUE : FALSE;
}

HWND WINAPI GetParent(HWND hwnd) {
    return withWindow(hwnd, HWND{}, [](WindowRecord& window) { return window.parent; });
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
    return withWindow(hwnd, LONG_PTR{0}, [index](WindowRecord& window) -> LONG_PTR {
        switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(window.procedure);
        case GWLP_USERDATA:
            return window.userData;
        case GWL_STYLE:
            // The stored style never contains WS_VISIBLE from creation, so the bit is worked out
            // from the current state.
            return static_cast<LONG_PTR>(window.style | (window.visible ? WS_VISIBLE : 0));
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(window.exStyle);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(window.parent);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(window.windowClass->instance);
        default:
            break;
        }
        BYTE* slot = extraSlot(window, index);
        LONG_PTR value = 0;
        if (slot != nullptr) {
            // Copied bytewise because the index may be any byte offset, aligned or not. A bad
            // index returns 0 with the last error set by extraSlot.
            std::memcpy(&value, slot, sizeof value);
        }
        return value;
    });
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    return withWindow(hwnd, LONG_PTR{0}, [index, value](WindowRecord& window) -> LONG_PTR {
        LONG_PTR previous;
        switch (index) {
        case GWLP_WNDPROC:
            // A window must always have a procedure to receive its messages, so null is refused
            // and the old one stays.
            if (value == 0) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            previous = reinterpret_cast<LONG_PTR>(window.procedure);
            window.procedure = reinterpret_cast<WNDPROC>(value);
            return previous;
        case GWLP_USERDATA:
            previous = window.userData;
            window.userData = value;
            return previous;
        // Of the named negative indices only the procedure and the user data can be changed;
        // others, such as GWL_STYLE, fail in extraSlot with ERROR_INVALID_INDEX.
        default:
            break;
        }
        BYTE* slot = extraSlot(window, index);
        if (slot == nullptr) {
            return 0;
        }
        std::memcpy(&previous, slot, sizeof previous);
        std::memcpy(slot, &value, sizeof value);
        return previous;
    });
}

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
    return static_cast<BOOL>(onOwner(hwnd, FALSE, [command](WindowRecord& window) -> LRESULT {
        return showWindow(window, command);
    }));
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    RECT update;
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Paints at once by sending WM_PAINT directly, but only when some area is waiting to be
    // painted. FALSE keeps the query from erasing the background.
    if (GetUpdateRect(hwnd, &update, FALSE)) {
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The text goes through the window procedure, so a window can handle or refuse the change
    // itself.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int size) {
    if (text == nullptr || size <= 0) {
        return 0;
    }
    // Ends the string up front, so a handler that writes nothing still leaves the caller with an
    // empty string.
    text[0] = '\0';
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags) {
    // The arguments are captured by reference, and the result is the one setPosition() gives, or
    // FALSE from onOwner.
    return static_cast<BOOL>(onOwner(hwnd, FALSE, [&](WindowRecord& window) -> LRESULT {
        return setPosition(window, insertAfter, x, y, width, height, flags);
    }));
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The stored rectangle is relative to the parent; client coordinates start at the window's own
    // corner, so only its size is kept.
    return withWindow(hwnd, FALSE, [rect](WindowRecord& window) {
        *rect = RECT{0, 0, width(window.rect), height(window.rect)};
        return TRUE;
    });
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowTable& table = WindowTable::instance();
    std::lock_guard guard(table.lock);
    WindowRecord* window = table.find(hwnd);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Adds each ancestor's offset on the way up. In a child at (10, 20) of a top-level window at
    // (100, 50), the point (0, 0) becomes (110, 70). The lock is held for the whole walk, so no
    // ancestor moves or disappears halfway.
    for (; window != nullptr; window = table.find(window->parent)) {
        point->x += window->rect.left;
        point->y += window->rect.top;
    }
    return TRUE;
}

// Finds where the window's corner lies on the screen and subtracts it. The caller's point is left
// unchanged on failure.
BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    POINT origin{0, 0};
    if (point == nullptr || !ClientToScreen(hwnd, &origin)) {
        return FALSE;
    }
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Combines the screen position of the client corner with the client size, so any frame added by
// the window manager is not included.
BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    POINT origin{0, 0};
    if (rect == nullptr || !ClientToScreen(hwnd, &origin)) {
        return FALSE;
    }
    RECT client = rectOf(hwnd);
    *rect = RECT{origin.x, origin.y, origin.x + width(client), origin.y + height(client)};
    return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) {
    // The window manager draws any frame outside the X window.
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The rectangle stays as given, which matches GetWindowRect and GetClientRect reporting the
    // same size for a window.
    return TRUE;
}
