#include "window/Frame.h"

namespace korvel::platform {

namespace {

// SM_CXBORDER, SM_CXDLGFRAME, SM_CXFRAME, SM_CXEDGE, SM_CYCAPTION and SM_CYMENU with the
// classic appearance; the same across and down.
constexpr LONG Border = 1;
constexpr LONG DialogFrame = 3;
constexpr LONG SizingFrame = 4;
constexpr LONG Edge = 2;
constexpr LONG Caption = 19;
constexpr LONG Menu = 19;

} // namespace

RECT frameOf(DWORD style, DWORD exStyle, bool menu) {
    LONG side = 0;
    if ((style & WS_THICKFRAME) != 0) {
        // The sizing frame's outer line is the window's border, which WS_BORDER gives.
        side = SizingFrame - ((style & WS_BORDER) != 0 ? 0 : Border);
    } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
        side = DialogFrame;
    } else if ((style & WS_BORDER) != 0) {
        side = Border;
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) {
        side += Edge;
    }
    if ((exStyle & WS_EX_STATICEDGE) != 0) {
        side += Border;
    }
    LONG top = side;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        top += Caption;
    }
    if (menu) {
        top += Menu;
    }
    return RECT{side, top, side, side};
}

RECT inflated(const RECT& rect, const RECT& frame) {
    return RECT{rect.left - frame.left, rect.top - frame.top, rect.right + frame.right,
                rect.bottom + frame.bottom};
}

RECT deflated(const RECT& rect, const RECT& frame) {
    RECT inner{rect.left + frame.left, rect.top + frame.top, rect.right - frame.right,
               rect.bottom - frame.bottom};
    // A window too small for its frame has an empty client area at the frame's inner corner.
    if (inner.right < inner.left) {
        inner.right = inner.left;
    }
    if (inner.bottom < inner.top) {
        inner.bottom = inner.top;
    }
    return inner;
}

RECT frameBetween(const RECT& window, const RECT& client) {
    return RECT{client.left - window.left, client.top - window.top, window.right - client.right,
                window.bottom - client.bottom};
}

} // namespace korvel::platform
