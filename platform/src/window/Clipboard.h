#pragma once

#include "platform/kernel.h"

namespace korvel::platform {

// Closes the clipboard when the thread `thread`, now ending, left it open.
void closeClipboardOf(DWORD thread);

} // namespace korvel::platform
