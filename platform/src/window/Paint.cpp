/*
 * Tracks which part of a window needs drawing and hands out the device contexts to draw it with.
 * Invalid areas gather in the window record as one bounding rectangle in client coordinates,
 * beside a flag that asks for the background to be erased. BeginPaint takes both and clears them,
 * so the need for painting ends there and not at EndPaint. A context made by GetDC stays listed in
 * the record until ReleaseDC destroys it; a window that has its own context gets that one instead.
 */
#include "gdi/DeviceContext.h"
#include "window/ThreadWindows.h"
#include "window/WindowTable.h"

#include "platform/kernel.h"

#include <algorithm>

using namespace korvel::platform;

namespace {

bool isEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT unite(const RECT& a, const RECT& b) {
    // An empty rectangle must not take part in the minimum: uniting {0,0,0,0} with {50,50,60,60}
    // would otherwise reach back to the origin and give {0,0,60,60}.
    if (isEmpty(a)) {
        return b;
    }
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT clientOf(const WindowRecord& window) {
    return RECT{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
}

} // namespace

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    DWORD owner = 0;
    BOOL found = withWindow(hwnd, FALSE, [&](WindowRecord& window) {
        RECT client = clientOf(window);
        RECT area = client;
        if (rect != nullptr) {
            area = RECT{std::max(rect->left, client.left), std::max(rect->top, client.top),
                        std::min(rect->right, client.right), std::min(rect->bottom, client.bottom)};
        }
        // A rectangle wholly outside the client area clips to an empty one and changes nothing. In
        // a client area 100 wide, left 120 and right 150 clip to 120 and 100, which counts as
        // empty; `owner` stays 0 and no thread is woken, yet the call succeeds.
        if (!isEmpty(area)) {
            window.update = unite(window.update, area);
            window.eraseBackground = window.eraseBackground || erase != FALSE;
            owner = window.thread;
        }
        return TRUE;
    });
    // Another thread's window may belong to a thread asleep in its message wait, which has to be
    // woken to find the new area. The calling thread is awake and needs no signal.
    if (owner != 0 && owner != GetCurrentThreadId()) {
        if (std::shared_ptr<ThreadQueue> queue = ThreadQueue::find(owner)) {
            queue->wake();
        }
    }
    return found;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
    return withWindow(hwnd, FALSE, [rect](WindowRecord& window) {
        const RECT& u = window.update;
        // The update region is kept as its bounding box: only a rectangle that covers it
        // can validate it.
        if (rect == nullptr || (rect->left <= u.left && rect->top <= u.top &&
                                rect->right >= u.right && rect->bottom >= u.bottom)) {
            window.update = RECT{};
            window.eraseBackground = false;
        }
        return TRUE;
    });
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    return withWindow(hwnd, FALSE, [rect](WindowRecord& window) {
        if (rect != nullptr) {
            *rect = window.update;
        }
        return isEmpty(window.update) ? FALSE : TRUE;
    });
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    if (paint == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (ownWindow(hwnd) == nullptr) {
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    bool erase = false;
    withWindow(hwnd, FALSE, [&](WindowRecord& window) {
        paint->rcPaint = window.update;
        erase = window.eraseBackground;
        // Cleared before WM_ERASEBKGND is sent, so that an area its handler invalidates is kept
        // for the next paint.
        window.update = RECT{};
        window.eraseBackground = false;
        return TRUE;
    });
    paint->hdc = GetDC(hwnd);
    if (erase && paint->hdc != nullptr) {
        bool erased = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
        paint->fErase = erased ? FALSE : TRUE;
    }
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (paint == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND hwnd) {
    WindowRecord* window = ownWindow(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    if (window->ownDC != nullptr) {
        return window->ownDC;
    }
    HDC hdc = createDeviceContext(window, window->display, window->screen, window->window,
                                  window->visual);
    window->temporaryDCs.push_back(hdc);
    return hdc;
}

int WINAPI ReleaseDC(HWND hwnd, HDC hdc) {
    WindowRecord* window = ownWindow(hwnd);
    if (window == nullptr || hdc == nullptr) {
        return 0;
    }
    // The window's own context survives its release; it goes with the window in discardTree.
    if (hdc == window->ownDC) {
        return 1;
    }
    auto found = std::ranges::find(window->temporaryDCs, hdc);
    if (found == window->temporaryDCs.end()) {
        SetLastError(ERROR_DC_NOT_FOUND);
        return 0;
    }
    window->temporaryDCs.erase(found);
    destroyDeviceContext(hdc);
    return 1;
}

HWND WINAPI WindowFromDC(HDC hdc) {
    DeviceContext* dc = findDeviceContext(hdc);
    return dc != nullptr && dc->window != nullptr ? dc->window->handle : nullptr;
}
