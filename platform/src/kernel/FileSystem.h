#pragma once

#include "platform/kernel.h"

#include <sys/stat.h>

#include <string>

namespace korvel::platform {

// The path with both separators turned into '/'.
std::string toPosixPath(const char* path);

// ERROR_FILE_NOT_FOUND when the directory part of a missing path exists, otherwise
// ERROR_PATH_NOT_FOUND, as Windows tells the two apart.
DWORD missingPathError(const std::string& path);

struct FileTimes {
    FILETIME creation;
    FILETIME lastAccess;
    FILETIME lastWrite;
};

// The statx fields that fileTimes reads.
inline constexpr unsigned int fileTimesMask = STATX_BTIME | STATX_ATIME | STATX_MTIME;

// Without a birth time the creation time is the last write time.
FileTimes fileTimes(const struct statx& status);

} // namespace korvel::platform
