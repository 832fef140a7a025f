/*
 * Keeps a last-error value for each thread and translates errno values into Windows error codes.
 * The translation only returns a code; recording it is left to the caller, for instance through
 * fail.
 */
#include "kernel/Error.h"

#include <cerrno>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

} // namespace

DWORD WINAPI GetLastError() {
    return lastError;
}

VOID WINAPI SetLastError(DWORD errorCode) {
    lastError = errorCode;
}

namespace korvel::platform {

namespace {

struct ErrnoMapping {
    int error;
    DWORD code;
};

// Several errno values share one code, so the mapping cannot be reversed. The first matching row
// wins.
constexpr ErrnoMapping errnoMappings[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EROFS, ERROR_WRITE_PROTECT},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EEXIST, ERROR_FILE_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EPIPE, ERROR_BROKEN_PIPE},
    {ENXIO, ERROR_OPEN_FAILED},
    {ENODEV, ERROR_OPEN_FAILED},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_FILE_TOO_LARGE},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ESPIPE, ERROR_SEEK_ON_DEVICE},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {ENOMEDIUM, ERROR_NOT_READY},
    {EMEDIUMTYPE, ERROR_UNRECOGNIZED_MEDIA},
    {ESTALE, ERROR_FILE_INVALID},
    {EUCLEAN, ERROR_FILE_INVALID},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
    {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
};

} // namespace

DWORD errorFromErrno(int error, DWORD ioFault) {
    if (error == 0) {
        return ERROR_SUCCESS;
    }
    // EIO has no row in the table. Without this test it would end as ERROR_GEN_FAILURE, and
    // callers such as ReadFile and WriteFile could not report a read or write fault.
    if (error == EIO) {
        return ioFault;
    }
    for (const ErrnoMapping& mapping : errnoMappings) {
        if (mapping.error == error) {
            return mapping.code;
        }
    }
    return ERROR_GEN_FAILURE;
}

} // namespace korvel::platform
