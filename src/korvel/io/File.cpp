/*
 * Implements the two streams of a file as thin adapters that forward to the file's own virtual
 * operations. Both work at the file's single position, so reading from one moves where the other
 * writes.
 */
#include "korvel/io/File.h"

namespace korvel::io {

std::int32_t File::FileInputStream::read(void* buffer, std::int32_t size) {
    return file->read(buffer, size);
}

std::int32_t File::FileInputStream::skip(std::int32_t n) {
    // The difference in position is reported, not `n` itself: from position 10, a skip of -4 that
    // succeeds ends at 6 and returns -4.
    std::int32_t before = file->getPosition();
    file->seek(n, FromCurrent);
    return file->getPosition() - before;
}

std::int32_t File::FileInputStream::available() {
    return file->getSize() - file->getPosition();
}

// The stream is part of its file and lives exactly as long as it; closing it never
// destroys it.
bool File::FileInputStream::close() {
    return true;
}

types::String File::FileInputStream::getClassName() const {
    return InputStream::getClassName() + ":FileInputStream";
}

std::int32_t File::FileOutputStream::write(const void* buffer, std::int32_t size) {
    return file->write(buffer, size);
}

bool File::FileOutputStream::flush() {
    return file->flush();
}

bool File::FileOutputStream::close() {
    return true;
}

types::String File::FileOutputStream::getClassName() const {
    return OutputStream::getClassName() + ":FileOutputStream";
}

// The streams only store the pointer here, since the derived file is not constructed yet.
File::File() : inputStream(this), outputStream(this) {}

InputStream* File::getInputStream() {
    return &inputStream;
}

OutputStream* File::getOutputStream() {
    return &outputStream;
}

types::String File::getClassName() const {
    return StreamFactory::getClassName() + ":File";
}

} // namespace korvel::io
