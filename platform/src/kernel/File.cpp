#include "kernel/Error.h"
#include "kernel/FileSystem.h"
#include "kernel/HandleTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <optional>
#include <utility>

namespace korvel::platform {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }

    int get() const { return fd; }

private:
    int fd;
};

class FileObject : public KernelObject {
public:
    FileObject(Descriptor descriptor, DWORD access)
        : descriptor(std::move(descriptor)), access(access) {}

    int fd() const { return descriptor.get(); }
    bool allows(DWORD right) const { return (access & right) != 0; }

private:
    Descriptor descriptor;
    const DWORD access;
};

int accessFlags(DWORD access) {
    const bool read = access & GENERIC_READ;
    const bool write = access & GENERIC_WRITE;
    if (read && write)
        return O_RDWR;
    return write ? O_WRONLY : O_RDONLY;
}

// Non-blocking only while opening, so that a FIFO without a writer does not hang the open.
int openFile(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

DWORD openError(int error, const std::string& path) {
    return error == ENOENT ? missingPathError(path) : errorFromErrno(error);
}

// Share mode 0 takes the file alone; any sharing coexists with other sharing opens only.
bool lockForSharing(int fd, DWORD shareMode, DWORD& error) {
    const int operation = (shareMode == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int result;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    error = errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : errorFromErrno(errno);
    return false;
}

// Moves size bytes with step(fd, offset, count) until all have moved, the file ends or it fails.
template <typename Step>
BOOL transfer(HANDLE file, DWORD right, const void* buffer, DWORD size, LPDWORD transferred,
              LPOVERLAPPED overlapped, DWORD ioFault, Step step) {
    if (transferred)
        *transferred = 0;
    const auto object = findObject<FileObject>(file);
    if (!object)
        return FALSE;
    if (overlapped || (!buffer && size > 0))
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!object->allows(right))
        return fail(ERROR_ACCESS_DENIED, FALSE);
    DWORD total = 0;
    BOOL result = TRUE;
    while (total < size) {
        const ssize_t count = step(object->fd(), total, size - total);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            result = fail(errorFromErrno(errno, ioFault), FALSE);
        if (count <= 0)
            break;
        total += static_cast<DWORD>(count);
    }
    if (transferred)
        *transferred = total;
    return result;
}

std::shared_ptr<FileObject> writableFile(HANDLE file) {
    auto object = findObject<FileObject>(file);
    if (object && !object->allows(GENERIC_WRITE))
        return fail(ERROR_ACCESS_DENIED, nullptr);
    return object;
}

std::optional<LONGLONG> seekBase(int fd, int whence) {
    if (whence == SEEK_SET)
        return 0;
    if (whence == SEEK_CUR) {
        const off_t position = lseek(fd, 0, SEEK_CUR);
        if (position < 0)
            return std::nullopt;
        return position;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return std::nullopt;
    return status.st_size;
}

} // namespace

} // namespace korvel::platform

using namespace korvel::platform;

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                          DWORD flagsAndAttributes, HANDLE) {
    if (!fileName || creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
        return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    if (creationDisposition == TRUNCATE_EXISTING && !(desiredAccess & GENERIC_WRITE))
        return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    const std::string path = toPosixPath(fileName);
    if (path.empty())
        return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);

    const int flags = accessFlags(desiredAccess);
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    bool existed = true;
    int fd;
    if (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING) {
        fd = openFile(path, flags, mode);
    } else {
        fd = openFile(path, flags | O_CREAT | O_EXCL, mode);
        existed = fd < 0 && errno == EEXIST;
        if (existed && creationDisposition != CREATE_NEW)
            fd = openFile(path, flags, mode);
    }
    if (fd < 0)
        return fail(openError(errno, path), INVALID_HANDLE_VALUE);
    Descriptor descriptor(fd);

    struct stat status {};
    if (fstat(fd, &status) != 0)
        return fail(errorFromErrno(errno), INVALID_HANDLE_VALUE);
    if (S_ISDIR(status.st_mode))
        return fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    DWORD error = ERROR_SUCCESS;
    if (!lockForSharing(fd, shareMode, error))
        return fail(error, INVALID_HANDLE_VALUE);
    const bool truncate = creationDisposition == TRUNCATE_EXISTING ||
                          (creationDisposition == CREATE_ALWAYS && existed);
    if (truncate && ftruncate(fd, 0) != 0)
        return fail(errorFromErrno(errno, ERROR_WRITE_FAULT), INVALID_HANDLE_VALUE);

    const HANDLE handle = createHandle<FileObject>(std::move(descriptor), desiredAccess);
    if (!handle)
        return INVALID_HANDLE_VALUE;
    const bool reportExisting =
        existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD numberOfBytesToRead,
                     LPDWORD numberOfBytesRead, LPOVERLAPPED overlapped) {
    return transfer(file, GENERIC_READ, buffer, numberOfBytesToRead, numberOfBytesRead, overlapped,
                    ERROR_READ_FAULT, [buffer](int fd, DWORD offset, DWORD count) {
                        return read(fd, static_cast<char*>(buffer) + offset, count);
                    });
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD numberOfBytesToWrite,
                      LPDWORD numberOfBytesWritten, LPOVERLAPPED overlapped) {
    return transfer(file, GENERIC_WRITE, buffer, numberOfBytesToWrite, numberOfBytesWritten,
                    overlapped, ERROR_WRITE_FAULT, [buffer](int fd, DWORD offset, DWORD count) {
                        return write(fd, static_cast<const char*>(buffer) + offset, count);
                    });
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh,
                            DWORD moveMethod) {
    const auto object = findObject<FileObject>(file);
    if (!object)
        return INVALID_SET_FILE_POINTER;
    int whence;
    switch (moveMethod) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        return fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    }
    const LONGLONG distance =
        distanceToMoveHigh
            ? static_cast<LONGLONG>((ULONGLONG{static_cast<DWORD>(*distanceToMoveHigh)} << 32) |
                                    static_cast<DWORD>(distanceToMove))
            : LONGLONG{distanceToMove};
    const auto base = seekBase(object->fd(), whence);
    if (!base)
        return fail(errorFromErrno(errno), INVALID_SET_FILE_POINTER);
    if (distance > 0 && *base > std::numeric_limits<LONGLONG>::max() - distance)
        return fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    const LONGLONG target = *base + distance;
    if (target < 0)
        return fail(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
    // Without a high part the position must fit, and differ from the failure value.
    if (!distanceToMoveHigh && target >= LONGLONG{INVALID_SET_FILE_POINTER})
        return fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    if (lseek(object->fd(), target, SEEK_SET) < 0)
        return fail(errorFromErrno(errno), INVALID_SET_FILE_POINTER);
    if (distanceToMoveHigh)
        *distanceToMoveHigh = static_cast<LONG>(target >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

BOOL WINAPI SetEndOfFile(HANDLE file) {
    const auto object = writableFile(file);
    if (!object)
        return FALSE;
    const off_t position = lseek(object->fd(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(object->fd(), position) != 0)
        return fail(errorFromErrno(errno, ERROR_WRITE_FAULT), FALSE);
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE file) {
    const auto object = writableFile(file);
    if (!object)
        return FALSE;
    if (fsync(object->fd()) != 0)
        return fail(errorFromErrno(errno, ERROR_WRITE_FAULT), FALSE);
    return TRUE;
}

BOOL WINAPI GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime,
                        LPFILETIME lastWriteTime) {
    const auto object = findObject<FileObject>(file);
    if (!object)
        return FALSE;
    struct statx status {};
    if (statx(object->fd(), "", AT_EMPTY_PATH, fileTimesMask, &status) != 0)
        return fail(errorFromErrno(errno), FALSE);
    const FileTimes times = fileTimes(status);
    if (creationTime)
        *creationTime = times.creation;
    if (lastAccessTime)
        *lastAccessTime = times.lastAccess;
    if (lastWriteTime)
        *lastWriteTime = times.lastWrite;
    return TRUE;
}
