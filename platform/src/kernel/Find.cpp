/*
 * Implements the Windows file search calls on top of opendir, readdir and statx. FindFirstFileA
 * splits the path into folder and pattern, then matches, sorts and describes the entries in one
 * go. It returns the first record and moves the rest into a FindObject behind a new handle.
 * FindNextFileA hands those out in order, so files created or deleted meanwhile do not change a
 * running search.
 */
#include "kernel/Error.h"
#include "kernel/FileSystem.h"
#include "kernel/HandleTable.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace korvel::platform {

namespace {

// A listing taken when the search starts, handed out one record at a time.
class FindObject : public KernelObject {
public:
    explicit FindObject(std::vector<WIN32_FIND_DATAA> records)
        : KernelObject(ObjectKind::Find), records(std::move(records)) {}

    static bool holds(ObjectKind kind) { return kind == ObjectKind::Find; }

    bool next(WIN32_FIND_DATAA& record) {
        // Threads may share a search handle; the lock keeps two of them from getting the same
        // record or skipping one.
        std::lock_guard guard(lock);
        if (position == records.size())
            return false;
        record = records[position++];
        return true;
    }

private:
    std::mutex lock;
    std::vector<WIN32_FIND_DATAA> records;
    std::size_t position = 0;
};

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// '*' matches any run of characters, '?' exactly one; letters match either case.
bool matches(std::string_view name, std::string_view pattern) {
    // Under the plain rules "*.*" would refuse a name without a dot, such as "README"; here it
    // matches everything.
    if (pattern == "*.*")
        pattern = "*";
    std::size_t n = 0;
    std::size_t p = 0;
    // The last '*' seen and the place in the name where the text after it is being tried; npos
    // means there is nothing to fall back on.
    std::size_t star = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starName = n;
        } else if (star != std::string_view::npos) {
            // Lets the last '*' take one more character and tries again after it. For "aab"
            // against "*ab", the first 'a' fits but the second is not 'b', so the star takes the
            // first 'a' and "ab" then matches.
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, and stars left over match an empty run: "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// "." and ".." first, then by name.
bool listedBefore(const std::string& left, const std::string& right) {
    // Byte order alone would put a name such as "!a" before ".".
    const auto rank = [](const std::string& name) {
        return name == "." ? 0 : name == ".." ? 1 : 2;
    };
    if (rank(left) != rank(right))
        return rank(left) < rank(right);
    return left < right;
}

// Looks the name up relative to the open folder. False when both statx calls fail, for instance
// because the file has been deleted since readdir; findRecords then leaves it out.
bool describe(int directory, const std::string& name, WIN32_FIND_DATAA& record) {
    constexpr unsigned int mask = fileTimesMask | STATX_TYPE | STATX_MODE | STATX_SIZE;
    struct statx status {};
    // A dangling link is listed as itself.
    if (statx(directory, name.c_str(), 0, mask, &status) != 0 &&
        statx(directory, name.c_str(), AT_SYMLINK_NOFOLLOW, mask, &status) != 0)
        return false;
    record = {};
    if (S_ISDIR(status.stx_mode)) {
        record.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        record.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        if (!(status.stx_mode & S_IWUSR))
            record.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
        // The 64-bit size is split in two: 5368709120 bytes give high 1 and low 1073741824. A
        // folder's size stays 0.
        record.nFileSizeHigh = static_cast<DWORD>(status.stx_size >> 32);
        record.nFileSizeLow = static_cast<DWORD>(status.stx_size);
    }
    const FileTimes times = fileTimes(status);
    record.ftCreationTime = times.creation;
    record.ftLastAccessTime = times.lastAccess;
    record.ftLastWriteTime = times.lastWrite;
    // A longer name is cut. No terminator is copied; it comes from clearing the record above.
    std::memcpy(record.cFileName, name.data(), std::min<std::size_t>(name.size(), MAX_PATH - 1));
    return true;
}

std::vector<std::string> matchingNames(DIR* directory, std::string_view pattern) {
    std::vector<std::string> names;
    // Each name is copied because the next readdir may overwrite the entry. The order readdir
    // gives is unspecified, hence the sort.
    while (const dirent* entry = readdir(directory))
        if (matches(entry->d_name, pattern))
            names.emplace_back(entry->d_name);
    std::sort(names.begin(), names.end(), listedBefore);
    return names;
}

// A search path's folder and the pattern its names are matched against.
struct SearchPath {
    std::string directory;
    std::string pattern;
};

SearchPath splitSearchPath(const std::string& path) {
    const auto separator = path.find_last_of('/');
    if (separator == std::string::npos)
        return {".", path};
    return {separator == 0 ? "/" : path.substr(0, separator), path.substr(separator + 1)};
}

// The records of the names in the folder that match; the error when there are none.
DWORD findRecords(const SearchPath& search, std::vector<WIN32_FIND_DATAA>& records) {
    const Directory directory(opendir(search.directory.c_str()));
    if (!directory)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : errorFromErrno(errno);
    try {
        for (const std::string& name : matchingNames(directory.get(), search.pattern)) {
            WIN32_FIND_DATAA record;
            if (describe(dirfd(directory.get()), name, record))
                records.push_back(record);
        }
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return records.empty() ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

} // namespace

} // namespace korvel::platform

using namespace korvel::platform;

HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findFileData) {
    if (!fileName || !findFileData)
        return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    const std::string path = toPosixPath(fileName);
    if (path.empty())
        return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    const SearchPath search = splitSearchPath(path);
    // Wildcards are accepted in the last part of the path only, since the folder is opened by its
    // literal name.
    if (search.directory.find_first_of("*?") != std::string::npos)
        return fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);

    std::vector<WIN32_FIND_DATAA> records;
    if (const DWORD error = findRecords(search, records); error != ERROR_SUCCESS)
        return fail(error, INVALID_HANDLE_VALUE);
    // Success from findRecords means at least one record, so front() is valid. The copy is taken
    // before erase removes it from the list.
    const WIN32_FIND_DATAA first = records.front();
    records.erase(records.begin());
    const HANDLE handle = createHandle<FindObject>(std::move(records));
    // createHandle has already set the last error. The caller's record is written only after this
    // check, so a failed call leaves it as it was.
    if (!handle)
        return INVALID_HANDLE_VALUE;
    *findFileData = first;
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findFileData) {
    const auto object = findObject<FindObject>(findFile);
    if (!object)
        return FALSE;
    if (!findFileData)
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    // The position stays at the end, so further calls fail the same way.
    if (!object->next(*findFileData))
        return fail(ERROR_NO_MORE_FILES, FALSE);
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE findFile) {
    // Checks the kind first, so that a mutex or thread handle passed here is refused, not closed.
    if (!findObject<FindObject>(findFile))
        return FALSE;
    return CloseHandle(findFile);
}
