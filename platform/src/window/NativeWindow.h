#pragma once

// The X window behind a window record: making it, the top-level window's properties, and
// making it anew with another visual.

#include "window/WindowRecord.h"

namespace korvel::platform {

class ThreadWindows;

// An X window at `rect` within `parent`, with `visual` and `colormap`, or the parent's when
// they are null and None.
::Window makeXWindow(Display* display, ::Window parent, const RECT& rect, long events,
                     const XVisualInfo* visual, Colormap colormap);
// The close protocol and the title of a new top-level window.
void setUpTopLevel(WindowRecord& window, ThreadWindows& windows);
// Hands the window's text to the window manager as its title; nothing for a child window.
void setXTitle(WindowRecord& window);
// Gives `window` a new X window with `visual`, keeping its parent, place, size, children,
// event mask and mapping; the old X window is destroyed. The owner of the window's device
// context then points it at `window.window`. On the owner thread only; false when X refuses.
bool recreateWindow(WindowRecord& window, const XVisualInfo& visual);

} // namespace korvel::platform
