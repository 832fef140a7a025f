#pragma once

#include <X11/Xlib.h>

#include <mutex>

namespace korvel::platform {

// Mesa's GLX sets up drivers and per-display state without guarding against other threads
// doing the same on another display, so the layer makes its GLX calls one at a time. Take
// it after, never before, the table locks.
std::unique_lock<std::mutex> lockGlx(Display* display);

} // namespace korvel::platform
