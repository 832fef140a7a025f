#include "korvel/io/SystemFile.h"

#include "korvel/io/IOError.h"
#include "korvel/io/IOException.h"

namespace korvel::io {

namespace {

// The order matches the output parameters of GetFileTime, because the value is used as an index
// into `times`.
enum class FileTime { Creation, LastAccess, LastWrite };

system::Timestamp fileTime(HANDLE handle, FileTime which) {
    FILETIME times[3] = {};
    if (GetFileTime(handle, &times[0], &times[1], &times[2]) == 0) {
        return system::Timestamp();
    }
    return system::Timestamp(times[static_cast<int>(which)]);
}

} // namespace

SystemFile* SystemFile::open(const char* path, std::int32_t mode) {
    DWORD access = 0;
    if ((mode & Read) != 0) {
        access |= GENERIC_READ;
    }
    if ((mode & Write) != 0) {
        access |= GENERIC_WRITE;
    }
    // Readers share with readers, so that two programs can load the same installed font at
    // once; a writer still has the file to itself.
    const DWORD share = access == GENERIC_READ ? FILE_SHARE_READ : 0;
    HANDLE handle =
        CreateFileA(path, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        raiseError();
    }
    return new SystemFile(handle, mode);
}

SystemFile::SystemFile(HANDLE handle, std::int32_t mode)
    : handle(handle), writable((mode & Write) != 0), readable((mode & Read) != 0) {}

// A destructor has nobody to report a failed close to, so its result is not examined.
SystemFile::~SystemFile() {
    CloseHandle(handle);
}

std::int32_t SystemFile::write(const void* buffer, std::int32_t size) {
    if (!writable || size <= 0) {
        return 0;
    }
    DWORD written = 0;
    // The result is not tested: a failed write leaves `written` at 0, which the caller sees as the
    // count.
    WriteFile(handle, buffer, static_cast<DWORD>(size), &written, nullptr);
    return static_cast<std::int32_t>(written);
}

std::int32_t SystemFile::read(void* buffer, std::int32_t size) {
    if (!readable || size <= 0) {
        return 0;
    }
    DWORD bytesRead = 0;
    // A count of 0 can mean the end of the file as well as a failure.
    ReadFile(handle, buffer, static_cast<DWORD>(size), &bytesRead, nullptr);
    return static_cast<std::int32_t>(bytesRead);
}

std::int32_t SystemFile::seek(std::int32_t offset, std::int32_t mode) {
    DWORD method = 0;
    switch (mode) {
    case FromBeginning:
        method = FILE_BEGIN;
        break;
    case FromCurrent:
        method = FILE_CURRENT;
        break;
    case FromEnd:
        method = FILE_END;
        break;
    default:
        throw IllegalPositionModeException();
    }
    DWORD position = moveTo(offset, method);
    if (position == INVALID_SET_FILE_POINTER) {
        raiseError();
    }
    return static_cast<std::int32_t>(position);
}

std::int32_t SystemFile::getPosition() {
    return static_cast<std::int32_t>(moveTo(0, FILE_CURRENT));
}

bool SystemFile::rewind() {
    // The start is position 0, so any other result, including INVALID_SET_FILE_POINTER, is a
    // failure.
    if (moveTo(0, FILE_BEGIN) != 0) {
        raiseError();
    }
    return true;
}

bool SystemFile::flush() {
    return FlushFileBuffers(handle) != 0;
}

std::int32_t SystemFile::getSize() {
    // The size is the position reached by moving to the end; the old position is saved first and
    // restored, so a reader does not notice.
    std::int32_t position = getPosition();
    auto size = static_cast<std::int32_t>(moveTo(0, FILE_END));
    moveTo(position, FILE_BEGIN);
    return size;
}

// A move that fails leaves the position where it was: cutting there would lose data.
std::int32_t SystemFile::setSize(std::int32_t size) {
    if (!writable) {
        return 0;
    }
    // SetEndOfFile cuts or extends at the current position, hence the move. With position 250,
    // setSize(100) cuts at 100, then returns the pointer to 250, now beyond the end.
    std::int32_t position = getPosition();
    bool cut = moveTo(size, FILE_BEGIN) != INVALID_SET_FILE_POINTER && SetEndOfFile(handle) != 0;
    moveTo(position, FILE_BEGIN);
    return cut ? size : 0;
}

bool SystemFile::isWritable() {
    return writable;
}

bool SystemFile::isReadable() {
    return readable;
}

system::Timestamp SystemFile::getCreationTime() {
    return fileTime(handle, FileTime::Creation);
}

system::Timestamp SystemFile::getModificationTime() {
    return fileTime(handle, FileTime::LastWrite);
}

system::Timestamp SystemFile::getAccessTime() {
    return fileTime(handle, FileTime::LastAccess);
}

types::String SystemFile::getClassName() const {
    return File::getClassName() + ":SystemFile";
}

DWORD SystemFile::moveTo(std::int32_t offset, DWORD method) {
    // Without a high half, the offset is a signed 32-bit distance, which matches the 32-bit
    // positions used throughout.
    return SetFilePointer(handle, offset, nullptr, method);
}

} // namespace korvel::io
