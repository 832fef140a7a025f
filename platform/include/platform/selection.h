#pragma once

// Korvel's own calls beside the Windows-style API, for what Windows has no call for: the X
// primary selection, the text a user last selected, which the middle button pastes. Text
// goes in and comes out as UTF-8.

#include "platform/windows.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace korvel::platform {

// How long another program may take over each step of handing over a selection, in
// milliseconds, before the read fails with ERROR_TIMEOUT.
inline constexpr DWORD selectionTimeout = 2000;
// The most text a read of a selection or of the clipboard takes from another program, in
// bytes; a longer transfer fails with ERROR_NOT_ENOUGH_MEMORY.
inline constexpr std::size_t selectionTransferLimit = std::size_t{64} << 20;

// Offers `utf8` as the primary selection, served by `owner` (a window of the process) while
// it lives, until another program selects or the call is made again. FALSE with the last
// error set when the window is unknown or the X server refused.
BOOL setPrimarySelection(HWND owner, std::string_view utf8);
// Gives up the primary selection when `owner` holds it.
void clearPrimarySelection(HWND owner);
// The primary selection's text, cleaned: invalid UTF-8 shows as U+FFFD and NULs are
// dropped. FALSE with ERROR_NOT_FOUND when nobody offers text, ERROR_TIMEOUT when the owner
// does not answer, ERROR_NOT_ENOUGH_MEMORY past selectionTransferLimit.
BOOL getPrimarySelection(std::string& utf8);

} // namespace korvel::platform
