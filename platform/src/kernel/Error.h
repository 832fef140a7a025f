#pragma once

#include "platform/kernel.h"

namespace korvel::platform {

// The Windows error code for an errno value; ioFault stands in for EIO, whose meaning
// depends on the direction of the transfer.
DWORD errorFromErrno(int error, DWORD ioFault = ERROR_GEN_FAILURE);

// Records the error for the calling thread and hands back the failure value of the call.
template <typename Result>
Result fail(DWORD error, Result result) {
    SetLastError(error);
    return result;
}

} // namespace korvel::platform
