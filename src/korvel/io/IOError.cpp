#include "korvel/io/IOError.h"

#include "korvel/io/IOException.h"

#include "platform/kernel.h"

namespace korvel::io {

namespace {

// Each instantiation is an ordinary function with the same signature, which lets the table choose
// an exception type through a function pointer.
template <typename E>
[[noreturn]] void throwError(const char* message) {
    throw E(message);
}

struct ErrorEntry {
    DWORD code;
    void (*raise)(const char* message);
    const char* message;
};

// Codes are unique here, and the search stops at the first match because raising does not return.
constexpr ErrorEntry errorTable[] = {
    {ERROR_FILE_NOT_FOUND, throwError<FileNotFoundException>,
     "The system cannot find the file specified."},
    {ERROR_TOO_MANY_OPEN_FILES, throwError<FileOpenException>, "The system cannot open the file."},
    {ERROR_WRITE_PROTECT, throwError<FileWriteException>, "The media is write protected."},
    {ERROR_SEEK, throwError<IOException>,
     "The drive cannot locate a specific area or track on the disk."},
    {ERROR_WRITE_FAULT, throwError<FileWriteException>,
     "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, throwError<FileReadException>,
     "The system cannot read from the specified device."},
    {ERROR_SHARING_VIOLATION, throwError<IOException>,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_WRONG_DISK, throwError<IOException>, "The wrong diskette is in the drive."},
    {ERROR_FILE_EXISTS, throwError<FileExistsException>, "The file exists."},
    {ERROR_OPEN_FAILED, throwError<FileOpenException>,
     "The system cannot open the device or file specified."},
    {ERROR_DISK_FULL, throwError<DiskFullException>, "There is not enough space on the disk."},
    {ERROR_SEEK_ON_DEVICE, throwError<FileSeekException>,
     "The file pointer cannot be set on the specified device or file."},
    {ERROR_UNRECOGNIZED_VOLUME, throwError<IOException>,
     "The volume does not contain a recognized file system."},
    {ERROR_FILE_INVALID, throwError<IOException>,
     "The volume for a file has been externally altered so that the opened file is no longer "
     "valid."},
    {ERROR_UNRECOGNIZED_MEDIA, throwError<IOException>,
     "The disk media is not recognized. It may not be formatted."},
};

// A failure without a class of its own still says what went wrong, in the system's words.
[[noreturn]] void raiseUnlisted(DWORD code) {
    char text[256];
    DWORD length = code == ERROR_SUCCESS
                       ? 0
                       : FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) {
        --length;
    }
    if (length == 0) {
        throw IOException();
    }
    text[length] = '\0';
    throw IOException(text);
}

} // namespace

void raiseError() {
    DWORD code = GetLastError();
    for (const ErrorEntry& entry : errorTable) {
        if (entry.code == code) {
            entry.raise(entry.message);
        }
    }
    raiseUnlisted(code);
}

} // namespace korvel::io
