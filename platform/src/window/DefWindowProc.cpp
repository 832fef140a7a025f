/*
 * Gives window messages their default handling and turns some of them into others. A position
 * change passes through twice: WM_WINDOWPOSCHANGING lets the proposed size be clamped in place,
 * and WM_WINDOWPOSCHANGED is then split into WM_MOVE and WM_SIZE. The text messages read and write
 * the text kept in the window record, and a new text is also handed on as the X title. A message
 * without a case of its own yields 0.
 */
#include "window/Frame.h"
#include "window/NativeWindow.h"
#include "window/ThreadWindows.h"
#include "window/WindowPlacement.h"
#include "window/WindowTable.h"

#include "platform/kernel.h"

#include <algorithm>
#include <cstring>

using namespace korvel::platform;

namespace {

// Edits the caller's WINDOWPOS, so the sender sees the corrected size. WS_CAPTION includes the
// WS_BORDER bit, so a window with a mere border is limited too.
void clampToTrackingSize(HWND hwnd, WINDOWPOS& position) {
    DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    if ((style & (WS_THICKFRAME | WS_CAPTION)) == 0 || (position.flags & SWP_NOSIZE) != 0) {
        return;
    }
    MINMAXINFO limits = queryMinMaxInfo(hwnd);
    // std::clamp needs its lower bound not to exceed the upper one, so the minimum wins when the
    // two cross: with a minimum of 200 and a maximum of 100, the width becomes 200.
    position.cx = std::clamp<int>(position.cx, limits.ptMinTrackSize.x,
                                  std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    position.cy = std::clamp<int>(position.cy, limits.ptMinTrackSize.y,
                                  std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
    if (WindowRecord* window = ownWindow(hwnd)) {
        setSizeHints(*window, limits);
    }
}

// The client area of a window rectangle: inside the frame that the window's styles draw.
LRESULT calculateClientArea(HWND hwnd, WPARAM whole, LPARAM lParam) {
    auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
    RECT& rect = whole != FALSE ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                : *reinterpret_cast<RECT*>(lParam);
    rect = deflated(rect, frameOf(style, exStyle));
    return 0;
}

// The rectangle is read once, so a WM_MOVE handler that resizes the window does not alter the size
// that WM_SIZE then carries. Coordinates shrink to 16 bits: a left of -5 travels as 0xFFFB, and
// the receiver must sign-extend it.
void reportPositionChange(HWND hwnd, const WINDOWPOS& position) {
    RECT rect = rectOf(hwnd);
    if ((position.flags & SWP_NOMOVE) == 0) {
        SendMessageA(hwnd, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
    }
    if ((position.flags & SWP_NOSIZE) == 0) {
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(rect.right - rect.left),
                                static_cast<WORD>(rect.bottom - rect.top)));
    }
}

LRESULT setText(HWND hwnd, LPCSTR text) {
    WindowRecord* window = ownWindow(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    {
        WindowTable& table = WindowTable::instance();
        std::lock_guard guard(table.lock);
        // A null text counts as an empty one. The guard ends with this block, before the title is
        // handed on.
        window->text = text != nullptr ? text : "";
    }
    setXTitle(*window);
    return TRUE;
}

LRESULT getText(HWND hwnd, WPARAM size, LPSTR buffer) {
    return withWindow(hwnd, LRESULT{0}, [&](WindowRecord& window) -> LRESULT {
        if (buffer == nullptr || size == 0) {
            return 0;
        }
        // One byte is kept for the terminator: "Hello" with a size of 4 gives "Hel" and returns 3.
        std::size_t length = std::min<std::size_t>(window.text.size(), size - 1);
        std::memcpy(buffer, window.text.data(), length);
        buffer[length] = '\0';
        return static_cast<LRESULT>(length);
    });
}

} // namespace

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_NCCALCSIZE:
        return calculateClientArea(hwnd, wParam, lParam);
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (BeginPaint(hwnd, &paint) != nullptr) {
            EndPaint(hwnd, &paint);
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGING:
        clampToTrackingSize(hwnd, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        reportPositionChange(hwnd, *reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            SetFocus(hwnd);
        }
        return 0;
    case WM_SETTEXT:
        return setText(hwnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
        return getText(hwnd, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
        return withWindow(hwnd, LRESULT{0}, [](WindowRecord& window) {
            return static_cast<LRESULT>(window.text.size());
        });
    case WM_MOUSEWHEEL: {
        HWND parent = GetParent(hwnd);
        // The wheel climbs the parent chain as long as each procedure passes it on here, and ends
        // with 0 at a window without a parent.
        return parent != nullptr ? SendMessageA(parent, message, wParam, lParam) : 0;
    }
    default:
        return 0;
    }
}

LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    return procedure != nullptr ? procedure(hwnd, message, wParam, lParam) : 0;
}
