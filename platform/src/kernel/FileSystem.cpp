/*
 * Turns what Linux reports about files into Windows terms: separators, error codes and file times,
 * with no state kept between calls.
 */
#include "kernel/FileSystem.h"

#include "kernel/FileTime.h"

#include <algorithm>

namespace korvel::platform {

namespace {

FILETIME fromStatx(const statx_timestamp& time) {
    return toFileTime(fileTimeTicks(time.tv_sec, time.tv_nsec));
}

} // namespace

std::string toPosixPath(const char* path) {
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

DWORD missingPathError(const std::string& path) {
    const auto separator = path.find_last_of('/');
    if (separator == std::string::npos)
        return ERROR_FILE_NOT_FOUND;
    // For "/x" the separator is at 0 and substr would give an empty name, so the root is spelled
    // out; "a/b" gives "a".
    const std::string directory = separator == 0 ? "/" : path.substr(0, separator);
    struct stat status {};
    if (stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

FileTimes fileTimes(const struct statx& status) {
    const FILETIME lastWrite = fromStatx(status.stx_mtime);
    // stx_mask tells whether the file system supplied a birth time.
    const FILETIME creation =
        (status.stx_mask & STATX_BTIME) ? fromStatx(status.stx_btime) : lastWrite;
    return {creation, fromStatx(status.stx_atime), lastWrite};
}

} // namespace korvel::platform
