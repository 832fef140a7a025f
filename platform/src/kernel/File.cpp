#include "kernel/Error.h"
#include "kernel/FileSystem.h"
#include "kernel/HandleTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace korvel::platform {

namespace {

// Sole owner of a file descriptor. A moved-from instance holds -1, so the descriptor is closed
// once, by its last owner.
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

struct OpenMode {
    DWORD access;
    DWORD share;
};

// Tests one direction only, so add calls it both ways. An opener that wants to write conflicts
// with an earlier open that shares reading alone, even if the opener itself shares everything.
bool conflicts(OpenMode opener, OpenMode other) {
    return ((opener.access & GENERIC_READ) && !(other.share & FILE_SHARE_READ)) ||
           ((opener.access & GENERIC_WRITE) && !(other.share & FILE_SHARE_WRITE));
}

// This process's open files with their access and share modes, so that opens here are checked
// against each other as Windows checks them. Other processes are kept out by flock, which knows
// only exclusive and shared.
class OpenFiles {
public:
    using FileId = std::pair<dev_t, ino_t>;
    using Entry = std::multimap<FileId, OpenMode>::iterator;

    // Never destroyed, so a Registration that ends while the process exits can still remove its
    // entry.
    static OpenFiles& instance() {
        static OpenFiles* files = new OpenFiles;
        return *files;
    }

    // Null when an open of the same file does not share with this one.
    std::optional<Entry> add(FileId id, OpenMode mode) {
        // The check and the insertion share one lock, otherwise two conflicting opens could both
        // pass. The key is device and inode, so different paths to one file meet here.
        std::lock_guard guard(lock);
        const auto [first, last] = files.equal_range(id);
        for (auto open = first; open != last; ++open)
            if (conflicts(mode, open->second) || conflicts(open->second, mode))
                return std::nullopt;
        return files.emplace(id, mode);
    }

    void remove(Entry entry) {
        std::lock_guard guard(lock);
        files.erase(entry);
    }

private:
    std::mutex lock;
    std::multimap<FileId, OpenMode> files;
};

// Keeps one entry in the registry for as long as it lives. It can hold an iterator because a
// multimap's iterators survive the insertion and removal of other entries.
class Registration {
public:
    explicit Registration(OpenFiles::Entry entry) : entry(entry) {}
    Registration(Registration&& other) noexcept : entry(std::exchange(other.entry, std::nullopt)) {}
    Registration& operator=(Registration&&) = delete;
    ~Registration() {
        if (entry)
            OpenFiles::instance().remove(*entry);
    }

private:
    std::optional<OpenFiles::Entry> entry;
};

class FileObject : public KernelObject {
public:
    static bool holds(ObjectKind kind) { return kind == ObjectKind::File; }

    FileObject(Descriptor descriptor, Registration registration, DWORD access, bool regular)
        : KernelObject(ObjectKind::File), registration(std::move(registration)),
          descriptor(std::move(descriptor)), access(access), regular(regular) {}

    int fd() const { return descriptor.get(); }
    bool allows(DWORD right) const { return (access & right) != 0; }
    // A regular file reads short only at its end, or at the kernel's limit of one transfer
    // (2 GiB less a page), so any other short read is the whole answer.
    bool endsAt(ssize_t count) const { return regular && count < 0x7FFFF000; }

private:
    // Members are destroyed in reverse order, so the descriptor and its flock go before the
    // registry entry. The other way round, a new open in this process could pass the registry and
    // still fail on the old lock.
    Registration registration;
    Descriptor descriptor;
    const DWORD access;
    const bool regular;
};

// With neither right requested the file is still opened read-only, since a POSIX open needs some
// mode; the access check in transfer then refuses ReadFile.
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
        // O_CLOEXEC also matters for sharing: a descriptor inherited by another program would keep
        // the flock alive after this process closes its own. O_NOCTTY stops a terminal from
        // becoming the controlling one.
        fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

DWORD openError(int error, const std::string& path) {
    // ENOENT does not tell a missing file from a missing directory on the way to it, so that case
    // goes to missingPathError with the path.
    return error == ENOENT ? missingPathError(path) : errorFromErrno(error);
}

// Share mode 0 takes the file alone; any sharing coexists with other sharing opens only.
bool lockForSharing(int fd, DWORD shareMode, DWORD& error) {
    // LOCK_NB makes a conflicting open fail at once with EWOULDBLOCK instead of waiting until the
    // other process closes the file.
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

// Claims the open file against the other opens of it, here and in other processes.
std::optional<Registration> claimSharing(int fd, const struct stat& status, OpenMode mode,
                                         DWORD& error) {
    std::optional<OpenFiles::Entry> entry;
    try {
        entry = OpenFiles::instance().add({status.st_dev, status.st_ino}, mode);
    } catch (const std::bad_alloc&) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        return std::nullopt;
    }
    if (!entry) {
        error = ERROR_SHARING_VIOLATION;
        return std::nullopt;
    }
    // Owns the entry from here on, so a failed lock below takes it out of the registry again.
    Registration registration(*entry);
    if (!lockForSharing(fd, mode.share, error))
        return std::nullopt;
    return registration;
}

// Opens or creates the file as the disposition says; existed tells which happened.
int openForDisposition(const std::string& path, DWORD access, DWORD disposition, DWORD attributes,
                       bool& existed) {
    const int flags = accessFlags(access);
    // Applies only if the file is created, and the umask is taken off it. The descriptor that
    // creates a 0444 file can still write to it.
    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    existed = true;
    if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)
        return openFile(path, flags, mode);
    // O_EXCL makes the kernel say in one step whether the file was created or was already there; a
    // separate check beforehand could be outdated by the time of the open. CREATE_NEW stops at
    // EEXIST, while the other dispositions open again without O_CREAT.
    const int fd = openFile(path, flags | O_CREAT | O_EXCL, mode);
    existed = fd < 0 && errno == EEXIST;
    if (existed && disposition != CREATE_NEW)
        return openFile(path, flags, mode);
    return fd;
}

// Moves size bytes with step(fd, offset, count) until all have moved, the file ends or it fails.
template <typename Step>
BOOL transfer(HANDLE file, DWORD right, const void* buffer, DWORD size, LPDWORD transferred,
              LPOVERLAPPED overlapped, DWORD ioFault, Step step) {
    // Cleared before any check, so a call that fails early reports 0 bytes.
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
        // Bytes moved before the failure still count: the call returns FALSE, but transferred gets
        // the total so far.
        if (count < 0)
            result = fail(errorFromErrno(errno, ioFault), FALSE);
        // A count of 0 ends the loop with TRUE, so reading at the end of a file succeeds with 0
        // bytes.
        if (count <= 0)
            break;
        total += static_cast<DWORD>(count);
        // Saves a second read at the end: asked for 4096 bytes of a 100-byte regular file, the
        // loop stops after the first 100. A complete read passes the test too, but total has then
        // reached size anyway.
        if (right == GENERIC_READ && object->endsAt(count))
            break;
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

// Returns the position that the distance counts from without moving the file. On failure errno is
// left for the caller.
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
    if (!fileName)
        return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
        return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    if (creationDisposition == TRUNCATE_EXISTING && !(desiredAccess & GENERIC_WRITE))
        return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    const std::string path = toPosixPath(fileName);
    if (path.empty())
        return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);

    bool existed = false;
    const int fd =
        openForDisposition(path, desiredAccess, creationDisposition, flagsAndAttributes, existed);
    if (fd < 0)
        return fail(openError(errno, path), INVALID_HANDLE_VALUE);
    Descriptor descriptor(fd);

    struct stat status {};
    if (fstat(fd, &status) != 0)
        return fail(errorFromErrno(errno), INVALID_HANDLE_VALUE);
    if (S_ISDIR(status.st_mode))
        return fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    DWORD error = ERROR_SUCCESS;
    auto registration = claimSharing(fd, status, {desiredAccess, shareMode}, error);
    if (!registration)
        return fail(error, INVALID_HANDLE_VALUE);
    const bool truncate = creationDisposition == TRUNCATE_EXISTING ||
                          (creationDisposition == CREATE_ALWAYS && existed);
    if (truncate && ftruncate(fd, 0) != 0)
        return fail(errorFromErrno(errno, ERROR_WRITE_FAULT), INVALID_HANDLE_VALUE);

    const HANDLE handle = createHandle<FileObject>(std::move(descriptor), std::move(*registration),
                                                   desiredAccess, S_ISREG(status.st_mode));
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

// Computes the absolute target and checks it before moving, so a failed call leaves both the
// position and the caller's high part as they were.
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
    // Without a high part the low part is signed, so -1 means one byte back. With a high part it
    // is the unsigned lower half: high 0 and low -1 mean 4294967295 forward, high -1 and low -1
    // one byte back.
    const LONGLONG distance =
        distanceToMoveHigh
            ? static_cast<LONGLONG>((ULONGLONG{static_cast<DWORD>(*distanceToMoveHigh)} << 32) |
                                    static_cast<DWORD>(distanceToMove))
            : LONGLONG{distanceToMove};
    const auto base = seekBase(object->fd(), whence);
    if (!base)
        return fail(errorFromErrno(errno), INVALID_SET_FILE_POINTER);
    // The base is not negative, so only a positive distance can overflow; the comparison is
    // arranged so that it cannot overflow itself.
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
    // With a high part, a valid position can have a low half equal to the failure value:
    // 0x1FFFFFFFF returns 0xFFFFFFFF. The cleared error is what marks that as success.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

BOOL WINAPI SetEndOfFile(HANDLE file) {
    const auto object = writableFile(file);
    if (!object)
        return FALSE;
    // The current position becomes the new size: the file is cut there, or extended with zero
    // bytes if the position lies past the end. The position itself does not move.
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
    // The empty path with AT_EMPTY_PATH asks about the descriptor itself. Unlike fstat, statx can
    // report a creation time.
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
