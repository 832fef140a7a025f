#pragma once

// Window operations shared by the window, paint and default-procedure calls.

#include "window/WindowRecord.h"

namespace korvel::platform {

class ThreadWindows;

// What the window reports for WM_GETMINMAXINFO, starting from the screen's proposals.
MINMAXINFO queryMinMaxInfo(HWND hwnd);
// Hands the tracking sizes of a top-level window to the window manager.
void setSizeHints(WindowRecord& window, const MINMAXINFO& limits);
// Under the table lock, so that other threads read whole rectangles.
void setRect(WindowRecord& window, const RECT& rect);
void setVisible(WindowRecord& window, bool visible);
// The client area and the window rectangle around it, in the parent's client coordinates.
RECT rectOf(HWND hwnd);
RECT windowRectOf(HWND hwnd);
// Asks the new window for its client area with WM_NCCALCSIZE and moves the X window there;
// false when the window went meanwhile.
bool calculateClientArea(HWND hwnd);

inline LONG width(const RECT& rect) {
    return rect.right - rect.left;
}
inline LONG height(const RECT& rect) {
    return rect.bottom - rect.top;
}
// X windows have at least one pixel on each side.
inline unsigned xSize(LONG size) {
    return static_cast<unsigned>(size < 1 ? 1 : size);
}

} // namespace korvel::platform
