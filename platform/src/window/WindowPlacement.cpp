/*
 * Shows, hides, moves and sizes windows and converts between their coordinate systems. A record
 * holds the client area relative to its parent and the frame widths around it; the outer rectangle
 * is computed from the two. The X window covers only the client area, so place changes the record
 * and sends X a request just when that area differs. Position changes pass through the window
 * procedure before and after, and the record is looked up again where a handler may have destroyed
 * it.
 */
#include "window/WindowPlacement.h"
#include "window/Frame.h"
#include "window/ThreadWindows.h"
#include "window/WindowTable.h"

#include "platform/kernel.h"

#include <algorithm>
#include <optional>

using namespace korvel::platform;

namespace {

// Returns whether the window was visible before, not whether the call worked. Every command other
// than SW_HIDE shows the window, and asking for the state it already has changes nothing.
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
    if (window.visible) {
        return wasVisible;
    }
    setVisible(window, true);
    // The whole client area is marked for painting, since nothing drawn earlier can be relied on
    // once the window appears.
    InvalidateRect(hwnd, nullptr, TRUE);
    // A child is mapped directly; the size hints below are meant for the window manager, which
    // deals with top-level windows only.
    if (window.parent != nullptr) {
        XMapWindow(window.display, window.window);
        return wasVisible;
    }
    // The hints are set before the window is mapped, so the window manager knows the limits when
    // it first places it.
    setSizeHints(window, queryMinMaxInfo(hwnd));
    WindowRecord* still = findWindow(hwnd);
    if (still != nullptr) {
        windows.map(*still);
    }
    return wasVisible;
}

// The place and size asked for, with what SWP_NOMOVE and SWP_NOSIZE keep taken from `old`.
WINDOWPOS askedPosition(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags,
                        const RECT& old) {
    // Position and size are replaced independently. With an old rectangle of 10, 20, 110, 70 and
    // SWP_NOSIZE, the size becomes 100 by 50 whatever was passed.
    WINDOWPOS position{hwnd, after, x, y, cx, cy, flags};
    if ((flags & SWP_NOMOVE) != 0) {
        position.x = old.left;
        position.y = old.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
        position.cx = width(old);
        position.cy = height(old);
    }
    return position;
}

// Gives the window its client area and the frame around it, and moves the X window over the
// client area when that changed.
void place(WindowRecord& window, const RECT& client, const RECT& frame) {
    // The old area is saved before the overwrite, because the comparison below decides whether X
    // has to be told.
    RECT old = window.rect;
    {
        // The lock covers just the two writes, so it is not held during the X calls; rectangle and
        // frame change together under it.
        WindowTable& table = WindowTable::instance();
        std::lock_guard guard(table.lock);
        window.rect = client;
        window.frame = frame;
    }
    // A change of frame alone sends no request, because the X window does not include the frame.
    if (client.left != old.left || client.top != old.top || width(client) != width(old) ||
        height(client) != height(old)) {
        // NextRequest gives the serial number that the next request will carry, so no other X call
        // may come between this line and the move.
        window.configureSerial = NextRequest(window.display);
        XMoveResizeWindow(window.display, window.window, client.left, client.top,
                          xSize(width(client)), xSize(height(client)));
    }
}

// The client area of a window rectangle that changes size or frame, as the window answers
// WM_NCCALCSIZE.
RECT askedClientArea(HWND hwnd, const RECT& outer, const RECT& oldOuter, WINDOWPOS& position) {
    // The first rectangle goes in as the proposed outer one and comes back as the client area; the
    // others are the old outer and old client areas. A procedure that leaves the first untouched
    // gets a client area filling the whole window, and so no frame.
    NCCALCSIZE_PARAMS sizes{{outer, oldOuter, rectOf(hwnd)}, &position};
    SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&sizes));
    return sizes.rgrc[0];
}

// Moves and sizes the window to `position`; SWP_NOMOVE and SWP_NOSIZE for what did not change.
// Nothing when the window went while it answered.
std::optional<UINT> moveAndSize(HWND hwnd, WINDOWPOS& position, const RECT& old) {
    // Clamped here and not earlier, because the WM_WINDOWPOSCHANGING handler may have written new
    // sizes into the position.
    position.cx = std::max(position.cx, 0);
    position.cy = std::max(position.cy, 0);
    // Whether something changed is judged by comparing with the old rectangle, so a move to the
    // same place counts as no move even without SWP_NOMOVE.
    bool moved = position.x != old.left || position.y != old.top;
    bool sized = position.cx != width(old) || position.cy != height(old);
    RECT outer{position.x, position.y, position.x + position.cx, position.y + position.cy};
    std::optional<RECT> client;
    // A pure move skips the question and keeps the present frame. Moving the outer rectangle to
    // 100, 100, 500, 400 with frame widths 4, 24, 4, 4 gives the client area 104, 124, 496, 396.
    if (sized || (position.flags & SWP_FRAMECHANGED) != 0) {
        client = askedClientArea(hwnd, outer, old, position);
    }
    WindowRecord* window = findWindow(hwnd);
    if (window == nullptr) {
        return std::nullopt;
    }
    RECT area = client.value_or(deflated(outer, window->frame));
    place(*window, area, frameBetween(outer, area));
    return (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
}

// Runs the full change: ask the window, apply the answer, show or hide, then report. The outer
// rectangle is relative to the parent, the same system x and y are given in.
BOOL setPosition(WindowRecord& window, HWND after, int x, int y, int cx, int cy, UINT flags) {
    HWND hwnd = window.handle;
    RECT old = windowRectOf(hwnd);
    WINDOWPOS position = askedPosition(hwnd, after, x, y, cx, cy, flags, old);
    if ((flags & SWP_NOSENDCHANGING) == 0) {
        // The handler receives the position by pointer and may edit it; the edited values are the
        // ones applied.
        SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    }
    if (findWindow(hwnd) == nullptr) {
        return FALSE;
    }
    std::optional<UINT> moves = moveAndSize(hwnd, position, old);
    WindowRecord* record = findWindow(hwnd);
    if (!moves || record == nullptr) {
        return FALSE;
    }
    UINT unchanged = *moves;
    if ((flags & SWP_NOZORDER) == 0 && after == HWND_TOP) {
        XRaiseWindow(record->display, record->window);
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        showWindow(*record, SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        showWindow(*record, SW_HIDE);
    }
    // Decided before WM_WINDOWPOSCHANGED goes out, so the record is not read after that handler
    // has run. Either class style is enough, whichever dimension changed.
    bool redraw = (unchanged & SWP_NOSIZE) == 0 &&
                  (record->windowClass->style & (CS_HREDRAW | CS_VREDRAW)) != 0;
    // The flags found by comparison are added to the caller's, so the receiver can see what really
    // stayed the same.
    position.flags |= unchanged;
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    if (redraw) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

} // namespace

namespace korvel::platform {

// The defaults are filled in before the message, so a procedure that ignores it leaves a range
// from 1 by 1 up to the screen size. Without a display connection for the thread the maximum stays
// zero.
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
    if (window.parent != nullptr) {
        return;
    }
    XSizeHints* hints = XAllocSizeHints();
    // Without memory for the hints the window simply goes without them.
    if (hints == nullptr) {
        return;
    }
    // The hints are for the X window, the client area: the tracking sizes less the frame.
    RECT rect = rectOf(window.handle);
    LONG frameWidth = window.frame.left + window.frame.right;
    LONG frameHeight = window.frame.top + window.frame.bottom;
    hints->flags = PMinSize | PMaxSize | PPosition | PSize;
    hints->x = rect.left;
    hints->y = rect.top;
    hints->width = width(rect);
    hints->height = height(rect);
    // A sizable window gets its tracking range less the frame: a minimum width of 200 with 4 on
    // each side becomes 192. Otherwise minimum and maximum both equal the current size, which asks
    // the window manager not to resize it.
    if ((window.style & WS_THICKFRAME) != 0) {
        hints->min_width = static_cast<int>(xSize(limits.ptMinTrackSize.x - frameWidth));
        hints->min_height = static_cast<int>(xSize(limits.ptMinTrackSize.y - frameHeight));
        hints->max_width = static_cast<int>(xSize(limits.ptMaxTrackSize.x - frameWidth));
        hints->max_height = static_cast<int>(xSize(limits.ptMaxTrackSize.y - frameHeight));
    } else {
        hints->min_width = hints->max_width = width(rect);
        hints->min_height = hints->max_height = height(rect);
    }
    XSetWMNormalHints(window.display, window.window, hints);
    XFree(hints);
}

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

// Gives the client area relative to the parent's client area, or an empty rectangle for an unknown
// handle.
RECT rectOf(HWND hwnd) {
    return withWindow(hwnd, RECT{}, [](WindowRecord& window) { return window.rect; });
}

// Adds the frame but stays in the parent's coordinates, unlike GetWindowRect, which answers in
// screen coordinates.
RECT windowRectOf(HWND hwnd) {
    return withWindow(hwnd, RECT{},
                      [](WindowRecord& window) { return inflated(window.rect, window.frame); });
}

// Used during creation, where no old rectangles exist to pass along, so the message carries FALSE
// and a single rectangle: outer on the way in, client on the way out. False means the window was
// destroyed while answering.
bool calculateClientArea(HWND hwnd) {
    RECT outer = windowRectOf(hwnd);
    RECT client = outer;
    SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    WindowRecord* window = findWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    place(*window, client, frameBetween(outer, client));
    return true;
}

} // namespace korvel::platform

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
    // WM_PAINT is sent directly instead of waiting for the queue, and only when something needs
    // painting. FALSE leaves the background unerased by this query.
    if (GetUpdateRect(hwnd, &update, FALSE)) {
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags) {
    // Capturing by reference is sound because the result is needed for the return value, so the
    // lambda has run before the arguments go out of scope.
    return static_cast<BOOL>(onOwner(hwnd, FALSE, [&](WindowRecord& window) -> LRESULT {
        return setPosition(window, insertAfter, x, y, width, height, flags);
    }));
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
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
    return withWindow(hwnd, FALSE, [point](WindowRecord& window) {
        WindowTable& table = WindowTable::instance();
        // Each step adds one window's offset within its parent, up to the top-level window. Point
        // 5, 5 in a child at 10, 20 whose parent is at 100, 50 becomes 115, 75.
        for (WindowRecord* w = &window; w != nullptr; w = table.find(w->parent)) {
            point->x += w->rect.left;
            point->y += w->rect.top;
        }
        return TRUE;
    });
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    // Converting the client origin gives the offset to subtract: with the origin at 110, 70 on the
    // screen, point 115, 75 becomes 5, 5. The point is left unchanged on failure.
    POINT origin{0, 0};
    if (point == nullptr || !ClientToScreen(hwnd, &origin)) {
        return FALSE;
    }
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    POINT origin{0, 0};
    if (rect == nullptr || !ClientToScreen(hwnd, &origin)) {
        return FALSE;
    }
    // The stored rectangle supplies only the size, since its position is relative to the parent. A
    // 392 by 272 client area at screen position 104, 124 with frame widths 4, 24, 4, 4 gives 100,
    // 100, 500, 400.
    RECT client = rectOf(hwnd);
    RECT frame = withWindow(hwnd, RECT{}, [](WindowRecord& window) { return window.frame; });
    *rect = inflated(RECT{origin.x, origin.y, origin.x + width(client), origin.y + height(client)},
                     frame);
    return TRUE;
}

// Turns a wanted client rectangle into the outer one to ask for at creation, working from styles
// alone, without a window. A rectangle starting at 0, 0 gets a negative left or top wherever the
// frame has width on that side.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = inflated(*rect, frameOf(style, exStyle, menu != FALSE));
    return TRUE;
}
