#pragma once

#include "korvel/io/File.h"

#include "platform/kernel.h"

namespace korvel::io {

/// A file of the file system. Opens for reading alone share the file with each other; an open
/// for writing is exclusive: no other open of the same file can coexist with it. Positions and
/// sizes are 32-bit. Releasing the last reference closes it.
class SystemFile : public File {
public:
    /// Mode bits of open().
    enum : std::int32_t { Read = 1, Write = 2 };

    /// Opens an existing file; throws the matching IOException when that fails.
    static SystemFile* open(const char* path, std::int32_t mode);

    ~SystemFile() override;

    std::int32_t write(const void* buffer, std::int32_t size) override;
    std::int32_t read(void* buffer, std::int32_t size) override;
    std::int32_t seek(std::int32_t offset, std::int32_t mode) override;
    std::int32_t getPosition() override;
    bool rewind() override;
    bool flush() override;
    std::int32_t getSize() override;
    /// `size`, or 0 when the file is not writable or cannot take that size.
    std::int32_t setSize(std::int32_t size) override;
    bool isWritable() override;
    bool isReadable() override;
    system::Timestamp getCreationTime() override;
    system::Timestamp getModificationTime() override;
    system::Timestamp getAccessTime() override;

    types::String getClassName() const override;

private:
    SystemFile(HANDLE handle, std::int32_t mode);

    DWORD moveTo(std::int32_t offset, DWORD method);

    HANDLE handle;
    bool writable;
    bool readable;
};

} // namespace korvel::io
