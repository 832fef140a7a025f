/*
 * Defines the interface of a random-access file and the two stream adapters embedded in it. A
 * concrete file implements the pure virtual operations, and the streams reach them through a back
 * pointer to their owner. Since the streams keep no position of their own, seeks, reads and writes
 * made directly on the file also move the streams.
 */
#pragma once

#include "korvel/io/InputStream.h"
#include "korvel/io/OutputStream.h"
#include "korvel/io/StreamFactory.h"
#include "korvel/system/Timestamp.h"

#include <cstdint>

namespace korvel::io {

// A random-access file that also offers its contents as two streams. The streams are part
// of the file and share its position.
class File : public StreamFactory {
public:
    class FileInputStream : public InputStream {
    public:
        explicit FileInputStream(File* file) : file(file) {}

        std::int32_t read(void* buffer, std::int32_t size) override;
        std::int32_t skip(std::int32_t n) override;
        std::int32_t available() override;
        bool close() override;

        types::String getClassName() const override;

    private:
        // Not owned: the stream is a member of the file it points to.
        File* file;
    };

    class FileOutputStream : public OutputStream {
    public:
        explicit FileOutputStream(File* file) : file(file) {}

        std::int32_t write(const void* buffer, std::int32_t size) override;
        bool flush() override;
        bool close() override;

        types::String getClassName() const override;

    private:
        File* file;
    };

    // Position modes of seek().
    enum : std::int32_t { FromBeginning = 1, FromCurrent = 2, FromEnd = 3 };

    File();
    // A memberwise copy would leave the new file's streams pointing at the original, so copying is
    // ruled out.
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // The file's own streams; no reference is taken.
    InputStream* getInputStream() override;
    OutputStream* getOutputStream() override;

    virtual std::int32_t write(const void* buffer, std::int32_t size) = 0;
    virtual std::int32_t read(void* buffer, std::int32_t size) = 0;
    // Takes one of the modes above and returns the new position from the beginning.
    virtual std::int32_t seek(std::int32_t offset, std::int32_t mode) = 0;
    virtual std::int32_t getPosition() = 0;
    virtual bool rewind() = 0;
    virtual bool flush() = 0;
    virtual std::int32_t getSize() = 0;
    // Cuts or extends the file; the result is the new size.
    virtual std::int32_t setSize(std::int32_t size) = 0;
    virtual bool isWritable() = 0;
    virtual bool isReadable() = 0;
    virtual system::Timestamp getCreationTime() = 0;
    virtual system::Timestamp getModificationTime() = 0;
    virtual system::Timestamp getAccessTime() = 0;

    types::String getClassName() const override;

private:
    FileInputStream inputStream;
    FileOutputStream outputStream;
};

} // namespace korvel::io
