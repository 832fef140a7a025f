#pragma once

#include "korvel/io/InputStream.h"
#include "korvel/io/OutputStream.h"
#include "korvel/io/StreamFactory.h"
#include "korvel/system/Timestamp.h"

#include <cstdint>

namespace korvel::io {

/// A random-access file that also offers its contents as two streams. The streams are part
/// of the file and share its position.
class File : public StreamFactory {
public:
    /// The reading side of a file, at the file's position.
    class FileInputStream : public InputStream {
    public:
        /// A stream over `file`, which must outlive it.
        explicit FileInputStream(File* file) : file(file) {}

        std::int32_t read(void* buffer, std::int32_t size) override;
        std::int32_t skip(std::int32_t n) override;
        /// The bytes from the file's position to its end.
        std::int32_t available() override;
        /// Does nothing: the file belongs to its owner.
        bool close() override;

        types::String getClassName() const override;

    private:
        File* file;
    };

    /// The writing side of a file, at the file's position.
    class FileOutputStream : public OutputStream {
    public:
        /// A stream over `file`, which must outlive it.
        explicit FileOutputStream(File* file) : file(file) {}

        std::int32_t write(const void* buffer, std::int32_t size) override;
        /// Flushes the file.
        bool flush() override;
        /// Does nothing: the file belongs to its owner.
        bool close() override;

        types::String getClassName() const override;

    private:
        File* file;
    };

    /// Position modes of seek().
    enum : std::int32_t { FromBeginning = 1, FromCurrent = 2, FromEnd = 3 };

    File();
    // A memberwise copy would leave the new file's streams pointing at the original, so copying is
    // ruled out.
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// The file's own streams; no reference is taken.
    InputStream* getInputStream() override;
    /// The file's writing stream, owned by the file.
    OutputStream* getOutputStream() override;

    /// Writes up to `size` bytes at the position; the count written.
    virtual std::int32_t write(const void* buffer, std::int32_t size) = 0;
    /// Reads up to `size` bytes at the position; the count read, 0 at the end.
    virtual std::int32_t read(void* buffer, std::int32_t size) = 0;
    /// Moves the position by `offset` from where `mode` says; the new position.
    virtual std::int32_t seek(std::int32_t offset, std::int32_t mode) = 0;
    /// The position, in bytes from the start.
    virtual std::int32_t getPosition() = 0;
    /// Moves the position to the start.
    virtual bool rewind() = 0;
    /// Writes out what is buffered.
    virtual bool flush() = 0;
    /// The file's size in bytes.
    virtual std::int32_t getSize() = 0;
    /// Cuts or extends the file to `size` bytes; the new size.
    virtual std::int32_t setSize(std::int32_t size) = 0;
    /// Whether the file was opened for writing.
    virtual bool isWritable() = 0;
    /// Whether the file was opened for reading.
    virtual bool isReadable() = 0;
    /// When the file was made.
    virtual system::Timestamp getCreationTime() = 0;
    /// When the file was last written.
    virtual system::Timestamp getModificationTime() = 0;
    /// When the file was last read or written.
    virtual system::Timestamp getAccessTime() = 0;

    types::String getClassName() const override;

private:
    FileInputStream inputStream;
    FileOutputStream outputStream;
};

} // namespace korvel::io
