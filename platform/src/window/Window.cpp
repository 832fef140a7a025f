/*
 * Creates and destroys windows and gives access to their records. CreateWindowExA resolves the
 * class and place, puts a record in the shared WindowTable, makes the X window and then sends the
 * creation messages; DestroyWindow walks the subtree and undoes this. The table is reached under
 * its lock, while the owning thread's ThreadWindows lists the windows that a subtree search goes
 * through. Sent messages run window procedures, which may destroy windows, so a handle has to be
 * checked again after them.
 */
#include "gdi/DeviceContext.h"
#include "window/Frame.h"
#include "window/NativeWindow.h"
#include "window/ThreadWindows.h"
#include "window/WindowPlacement.h"
#include "window/WindowTable.h"

#include "platform/kernel.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

using namespace korvel::platform;

namespace {

constexpr long topLevelEvents = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                                ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                EnterWindowMask | LeaveWindowMask | FocusChangeMask;
// Keys reach the top-level window, which hands them to the focus window.
constexpr long childEvents = ExposureMask | StructureNotifyMask | ButtonPressMask |
                             ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                             LeaveWindowMask;

// The pointer-sized window word at byte `index` of the extra bytes, or null.
BYTE* extraSlot(WindowRecord& window, int index) {
    // The negative test comes first because the cast would turn a negative index into a huge one.
    // The whole word must fit: with 16 extra bytes and 8-byte words, index 8 passes and 9 fails.
    if (index < 0 ||
        static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window.extraBytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return nullptr;
    }
    return window.extraBytes.data() + index;
}

// Lists the root and its descendants breadth first, so a parent stands before its children. For A
// with children B and C, and D under B, the order is A, B, C, D. DestroyWindow relies on this,
// reading the list forwards for one message and backwards for the other.
std::vector<HWND> subtree(ThreadWindows& windows, HWND root) {
    std::vector<HWND> order{root};
    // The list grows while it is walked, so the loop uses an index and reads the size afresh;
    // push_back could invalidate an iterator.
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (WindowRecord* w : windows.all()) {
            if (w->parent == order[i]) {
                order.push_back(w->handle);
            }
        }
    }
    return order;
}

// The shared pointer keeps the class alive after the lock is released. A null name gives the same
// empty result as an unknown class, and CreateWindowExA reports both alike.
std::shared_ptr<const WindowClass> registeredClass(LPCSTR className) {
    if (className == nullptr) {
        return nullptr;
    }
    WindowTable& table = WindowTable::instance();
    std::lock_guard guard(table.lock);
    return table.findClass(className);
}

// A child needs a parent, and a parent must belong to the calling thread.
bool validParent(DWORD style, HWND parent, WindowRecord*& parentRecord) {
    if ((style & WS_CHILD) != 0 && parent == nullptr) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return false;
    }
    parentRecord = nullptr;
    // A null parent is accepted here and leaves parentRecord null, which later marks the window as
    // top-level.
    return parent == nullptr || (parentRecord = ownWindow(parent)) != nullptr;
}

// The asked-for place and size, perhaps negative, with CW_USEDEFAULT resolved: the origin, and
// three quarters of the screen for a top-level window or nothing for a child.
RECT initialRect(ThreadWindows& windows, bool child, int x, int y, int width, int height) {
    // A default x decides for y too, and a default width for height, so whatever was passed for
    // the second value is ignored. On a 1920 by 1080 screen a top-level window gets 1440 by 810.
    if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (width == CW_USEDEFAULT) {
        Screen* screen = ScreenOfDisplay(windows.display(), windows.screen());
        width = child ? 0 : WidthOfScreen(screen) * 3 / 4;
        height = child ? 0 : HeightOfScreen(screen) * 3 / 4;
    }
    return RECT{x, y, x + width, y + height};
}

// Fills a record that is not yet in the table and has no X window, so no lock is taken. The
// rectangle passed in is the outer one, while the record stores the client area and the frame
// separately.
std::unique_ptr<WindowRecord> newRecord(ThreadQueue& queue,
                                        std::shared_ptr<const WindowClass> windowClass,
                                        DWORD exStyle, DWORD style, LPCSTR windowName, HWND parent,
                                        const RECT& rect) {
    ThreadWindows& windows = *queue.windows();
    auto record = std::make_unique<WindowRecord>();
    record->parent = parent;
    record->display = windows.display();
    record->screen = windows.screen();
    record->thread = queue.threadId();
    record->queue = &queue;
    // The window is not shown yet. Visibility is kept in its own field, and GetWindowLongPtrA adds
    // WS_VISIBLE back from there.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    // Each window has its own copy of the procedure, so SetWindowLongPtrA can replace it without
    // touching the class. These reads of windowClass must come before the move below empties it.
    record->procedure = windowClass->procedure;
    record->extraBytes.resize(static_cast<std::size_t>(windowClass->windowExtra));
    record->windowClass = std::move(windowClass);
    record->text = windowName != nullptr ? windowName : "";
    record->eventMask = static_cast<DWORD>(parent != nullptr ? childEvents : topLevelEvents);
    record->frame = frameOf(style, exStyle);
    // Negative sizes become 0 before the frame is taken off. This client area is provisional until
    // WM_NCCALCSIZE is answered in sendCreation.
    record->rect = deflated(RECT{rect.left, rect.top, rect.left + std::max(width(rect), LONG{0}),
                                 rect.top + std::max(height(rect), LONG{0})},
                            record->frame);
    return record;
}

HWND addToTable(std::unique_ptr<WindowRecord> record) {
    WindowTable& table = WindowTable::instance();
    std::lock_guard guard(table.lock);
    return table.add(std::move(record));
}

void removeFromTable(HWND hwnd) {
    WindowTable& table = WindowTable::instance();
    std::lock_guard guard(table.lock);
    table.remove(hwnd);
}

// The asked-for size kept within what the window reports for WM_GETMINMAXINFO.
RECT clampToTrackingSize(WindowRecord& window, const RECT& asked) {
    // This sends a message to the window, so the record must already be in the table under its
    // handle.
    MINMAXINFO limits = queryMinMaxInfo(window.handle);
    // std::clamp needs its lower bound not to exceed the upper one. The inner max ensures that
    // when the window answers with contradictory limits, and the minimum wins: with minimum 200
    // and maximum 100, a width of 150 becomes 200.
    LONG clampedWidth = std::clamp(width(asked), limits.ptMinTrackSize.x,
                                   std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    LONG clampedHeight = std::clamp(height(asked), limits.ptMinTrackSize.y,
                                    std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
    RECT rect{asked.left, asked.top, asked.left + clampedWidth, asked.top + clampedHeight};
    setRect(window, deflated(rect, window.frame));
    return rect;
}

// Makes the X window of a new record, its device context when its class asks for one, and
// the top-level window's protocols; the record goes again when X refuses.
bool attachXWindow(WindowRecord& window, const WindowRecord* parent, ThreadWindows& windows) {
    Display* display = window.display;
    ::Window parentX = parent != nullptr ? parent->window : RootWindow(display, window.screen);
    // X reports errors after the fact. This first call drops whatever earlier requests left
    // behind, so that an error found by the second call belongs to the creation in between.
    syncAndTakeXError(display);
    window.window = makeXWindow(display, parentX, rectOf(window.handle),
                                static_cast<long>(window.eventMask), nullptr, None);
    if (syncAndTakeXError(display) != Success) {
        XDestroyWindow(display, window.window);
        // The reference must not be used once the record is removed, which is why the caller
        // returns at once on failure.
        removeFromTable(window.handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A child takes over its parent's visual id; a top-level window uses the default visual of its
    // screen.
    window.visual = parent != nullptr ? parent->visual
                                      : XVisualIDFromVisual(DefaultVisual(display, window.screen));
    // From here on subtree can find the window, so destroying its parent takes it along.
    windows.add(window);
    if (parent == nullptr) {
        setUpTopLevel(window, windows);
    }
    // This comes last because the device context is built from the X window and visual set above.
    if ((window.windowClass->style & CS_OWNDC) != 0) {
        window.ownDC =
            createDeviceContext(&window, display, window.screen, window.window, window.visual);
    }
    return true;
}

// WM_NCCREATE, WM_NCCALCSIZE for the client area and WM_CREATE, then the first WM_SIZE and
// WM_MOVE; the window is destroyed when its procedure refuses to be made.
bool sendCreation(HWND hwnd, CREATESTRUCTA& create) {
    // The order is fixed by short-circuiting: a refused WM_NCCREATE, signalled by 0, means
    // WM_CREATE is never sent. WM_CREATE refuses with -1 instead, and calculateClientArea fails
    // when the window has gone.
    if (SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0 ||
        !calculateClientArea(hwnd) ||
        SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        // Set after DestroyWindow, whose messages run code that could change the last error.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Read again because WM_NCCALCSIZE may have changed the client area. Both messages pack two
    // 16-bit halves, so 640 by 480 travels as 0x01E00280.
    RECT rect = rectOf(hwnd);
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(width(rect)), static_cast<WORD>(height(rect))));
    SendMessageA(hwnd, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
    return true;
}
} // namespace

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    // Everything that can fail without a trace is checked first: class, parent and display
    // connection. Only then is a record made, and from that point each failure path has to remove
    // it again.
    std::shared_ptr<const WindowClass> windowClass = registeredClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    WindowRecord* parentRecord = nullptr;
    if (!validParent(style, parent, parentRecord)) {
        return nullptr;
    }
    ThreadQueue& queue = ThreadQueue::current();
    ThreadWindows* windows = queue.windows();
    if (windows == nullptr) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return nullptr;
    }
    RECT rect = initialRect(*windows, (style & WS_CHILD) != 0, x, y, width, height);
    auto record = newRecord(queue, windowClass, exStyle, style, windowName, parent, rect);
    // Moving the unique_ptr hands over ownership but leaves the record at its address, so this
    // reference stays usable after addToTable.
    WindowRecord& window = *record;
    HWND hwnd = addToTable(std::move(record));
    // A plain child keeps the size asked for, even zero, and is not sent WM_GETMINMAXINFO.
    if ((style & WS_CHILD) == 0 || (style & WS_THICKFRAME) != 0) {
        rect = clampToTrackingSize(window, rect);
    }
    if (!attachXWindow(window, parentRecord, *windows)) {
        return nullptr;
    }
    // The procedure is told the outer size after defaults and tracking limits were applied, not
    // the caller's raw arguments.
    LONG createdWidth = rect.right - rect.left;
    LONG createdHeight = rect.bottom - rect.top;
    CREATESTRUCTA create{param,      instance,      menu,
                         parent,     createdHeight, createdWidth,
                         rect.top,   rect.left,     static_cast<LONG>(style),
                         windowName, className,     exStyle};
    if (!sendCreation(hwnd, create)) {
        return nullptr;
    }
    // Showing waits until the creation messages are done, so the procedure has handled WM_CREATE
    // before the window is mapped.
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(hwnd, SW_SHOW);
    }
    // Handlers run during creation or showing may have destroyed the window, and a dead handle
    // must not be returned.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Takes the window down with its whole subtree, on the owning thread only. Parents hear WM_DESTROY
// before their children, and children get WM_NCDESTROY before their parents; the records go last,
// so handlers can still use the handles.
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
    // A handler that calls DestroyWindow again on a window already going down gets success, and no
    // message is sent twice.
    if (window->destroying) {
        return TRUE;
    }
    ThreadWindows& windows = *window->queue->windowsIfAny();
    std::vector<HWND> doomed = subtree(windows, hwnd);
    // The whole subtree is marked before the first message goes out, so a handler cannot start a
    // second teardown of a descendant.
    for (HWND h : doomed) {
        findWindow(h)->destroying = true;
    }
    // Unmapping the root is enough to take its descendants off the screen in X, so they are not
    // unmapped one by one.
    if (window->visible) {
        setVisible(*window, false);
        XUnmapWindow(window->display, window->window);
        windows.deactivate(hwnd);
    }
    // Capture held by any window of the subtree would otherwise outlive it.
    if (std::ranges::find(doomed, windows.capture()) != doomed.end()) {
        windows.releaseCapture();
    }
    for (HWND h : doomed) {
        SendMessageA(h, WM_DESTROY, 0, 0);
    }
    for (auto h = doomed.rbegin(); h != doomed.rend(); ++h) {
        SendMessageA(*h, WM_NCDESTROY, 0, 0);
    }
    // The handlers have run arbitrary code, so the earlier pointer may be stale and the record is
    // looked up afresh.
    window = findWindow(hwnd);
    if (window != nullptr) {
        // Display and X window are copied out because discardTree ends the use of the record.
        // Destroying the X window also destroys its X children.
        Display* display = window->display;
        ::Window x = window->window;
        windows.discardTree(hwnd);
        XDestroyWindow(display, x);
        XFlush(display);
    }
    return TRUE;
}

// The answer holds only while the lock is held; a window of another thread may be gone by the time
// the caller acts on it.
BOOL WINAPI IsWindow(HWND hwnd) {
    WindowTable& table = WindowTable::instance();
    std::lock_guard guard(table.lock);
    return table.find(hwnd) != nullptr ? TRUE : FALSE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    // Thread 0 stands for an unknown handle, in which case processId is left unwritten.
    DWORD thread = withWindow(hwnd, DWORD{0}, [](WindowRecord& window) { return window.thread; });
    if (thread != 0 && processId != nullptr) {
        *processId = static_cast<DWORD>(getpid());
    }
    return thread;
}

// Null means either a top-level window or an unknown handle.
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
        // Other indexes count as byte offsets into the extra bytes. A failed lookup returns 0,
        // which a stored word may also hold, so the value alone does not show failure.
        BYTE* slot = extraSlot(window, index);
        LONG_PTR value = 0;
        if (slot != nullptr) {
            // The index need not be a multiple of the word size, so the word is copied instead of
            // read through a cast pointer.
            std::memcpy(&value, slot, sizeof value);
        }
        return value;
    });
}

// Only the procedure, the user data and the extra bytes can be written. GWL_STYLE and the other
// negative indexes end in extraSlot, which sets ERROR_INVALID_INDEX, and the result is 0.
LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    return withWindow(hwnd, LONG_PTR{0}, [index, value](WindowRecord& window) -> LONG_PTR {
        LONG_PTR previous;
        switch (index) {
        case GWLP_WNDPROC:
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

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The text goes through the window procedure rather than straight into the record, so a window
    // can handle its own title.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int size) {
    if (text == nullptr || size <= 0) {
        return 0;
    }
    // The buffer is made an empty string first, so a procedure that writes nothing still leaves
    // valid text.
    text[0] = '\0';
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}
