#pragma once

// Windows has no primary selection: offering one keeps nothing and reading one fails with
// ERROR_NOT_SUPPORTED.

#include "platform/windows.h"

#include <string>
#include <string_view>

namespace korvel::platform {

inline BOOL setPrimarySelection(HWND, std::string_view) {
    return TRUE;
}
inline void clearPrimarySelection(HWND) {}
inline BOOL getPrimarySelection(std::string& utf8) {
    utf8.clear();
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

} // namespace korvel::platform
