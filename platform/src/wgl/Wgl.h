#pragma once

#include "platform/gdi.h"

#include <X11/Xlib.h>

namespace korvel::platform {

// Releases the calling thread's GL context when it is current on `hdc`, before the device
// context goes away.
void releaseCurrentContextOn(HDC hdc);

// Destroys the GL contexts made on `display` before the connection closes. Their handles stay
// valid for wglDeleteContext only.
void destroyContextsOn(Display* display);

} // namespace korvel::platform
