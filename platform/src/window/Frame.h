#pragma once

// The non-client frame of a window: the part of its window rectangle around its client area
// that Windows draws (border, sizing frame, caption, edges). The X window is the client area;
// a window manager's own decoration lies outside the window rectangle.

#include "platform/user.h"

namespace korvel::platform {

// The frame's thickness on each side for the styles, in the classic metrics.
RECT frameOf(DWORD style, DWORD exStyle, bool menu = false);
RECT inflated(const RECT& rect, const RECT& frame);
RECT deflated(const RECT& rect, const RECT& frame);
// The frame that lies between a window rectangle and the client rectangle inside it.
RECT frameBetween(const RECT& window, const RECT& client);

} // namespace korvel::platform
