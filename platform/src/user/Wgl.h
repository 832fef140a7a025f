#pragma once

#include "platform/gdi.h"

namespace korvel::platform {

// Releases the calling thread's GL context when it is current on `hdc`, before the device
// context goes away.
void releaseCurrentContextOn(HDC hdc);

} // namespace korvel::platform
