#pragma once

// What the process does when an X connection breaks: Xlib would print a line and end the
// process; instead the connection is left dead and every message loop of the process ends.

#include <X11/Xlib.h>

namespace korvel::platform {

// Installs the handling on `display`, which must have just been opened.
void watchConnection(Display* display);

// Whether any X connection of the process has broken. From then on GetMessageA fails with
// ERROR_DEVICE_REMOVED on every thread.
bool connectionLost();

} // namespace korvel::platform
