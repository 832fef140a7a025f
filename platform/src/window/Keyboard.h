#pragma once

#include "platform/user.h"

#include <X11/Xlib.h>

namespace korvel::platform {

struct VirtualKey {
    BYTE generic = 0;  // what WM_KEYDOWN carries, such as VK_SHIFT
    BYTE specific = 0; // the key whose state changes, such as VK_LSHIFT
    bool extended = false;
};

// The virtual key of an unshifted key symbol; generic 0 for keys without one.
VirtualKey virtualKeyOf(KeySym symbol);

} // namespace korvel::platform
