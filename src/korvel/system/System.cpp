/*
 * Adapts the C library's stdin, stdout and stderr to the framework's stream interfaces through
 * three file-scope instances, which System hands out by reference. Transfers are all or nothing: a
 * request goes to C as one item of `size` bytes, so the result is either `size` or 0.
 */
#include "korvel/system/System.h"

#include "korvel/object/StartupOrder.h"

namespace korvel::system {

namespace {

System::StandardInputStream standardInput
    __attribute__((init_priority(object::startup::standardStreams)));
System::StandardOutputStream standardOutput
    __attribute__((init_priority(object::startup::standardStreams)));
System::StandardErrorStream standardError
    __attribute__((init_priority(object::startup::standardStreams)));

std::int32_t writeItem(std::FILE* stream, const void* buffer, std::int32_t size) {
    // Also keeps a negative size from turning into a huge std::size_t.
    if (size <= 0) {
        return 0;
    }
    return std::fwrite(buffer, static_cast<std::size_t>(size), 1, stream) == 1 ? size : 0;
}

} // namespace

std::int32_t System::StandardInputStream::read(void* buffer, std::int32_t size) {
    if (size <= 0) {
        return 0;
    }
    // With 10 bytes left before the end, a request for 16 returns 0, yet those 10 bytes are
    // already consumed.
    return std::fread(buffer, static_cast<std::size_t>(size), 1, stdin) == 1 ? size : 0;
}

std::int32_t System::StandardInputStream::skip(std::int32_t n) {
    // Relies on stdin being seekable; when fseek fails, the result is 0.
    return std::fseek(stdin, n, SEEK_CUR) == 0 ? n : 0;
}

std::int32_t System::StandardInputStream::available() {
    // A constant, not a count of waiting bytes: the next read may still block or return 0.
    return 1;
}

bool System::StandardInputStream::close() {
    return false;
}

std::int32_t System::StandardOutputStream::write(const void* buffer, std::int32_t size) {
    return writeItem(stdout, buffer, size);
}

bool System::StandardOutputStream::flush() {
    std::fflush(stdout);
    return true;
}

bool System::StandardOutputStream::close() {
    return false;
}

std::int32_t System::StandardErrorStream::write(const void* buffer, std::int32_t size) {
    return writeItem(stderr, buffer, size);
}

bool System::StandardErrorStream::flush() {
    std::fflush(stderr);
    return true;
}

bool System::StandardErrorStream::close() {
    return false;
}

System::StandardInputStream& System::in() {
    return standardInput;
}

System::StandardOutputStream& System::out() {
    return standardOutput;
}

System::StandardErrorStream& System::err() {
    return standardError;
}

} // namespace korvel::system
