/*
 * Stands in for files and streams with byte vectors, so that tests can control what a decoder
 * reads. Both classes copy from bytes at position and move position on; at the end of the data a
 * read returns 0. The public fields let a test set limits or failures beforehand and inspect the
 * counters afterwards.
 */
#pragma once

#include "korvel/io/File.h"
#include "korvel/io/IOException.h"
#include "korvel/io/InputStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace korvel::testing {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector, not an error.
inline Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An input stream over bytes in memory. It can hand out at most `chunk` bytes per read, as a
// pipe would, and throw once `failAt` bytes have been read.
class MemoryInputStream : public io::InputStream {
public:
    explicit MemoryInputStream(Bytes bytes) : bytes(std::move(bytes)) {}

    std::int32_t read(void* buffer, std::int32_t size) override {
        // Checked before any copying, so a failing read changes neither position nor the counters.
        if (position >= failAt) {
            throw io::FileReadException();
        }
        // The smallest limit wins. With 10 bytes and a chunk of 4, reads of 8 return 4, 4, 2 and
        // then 0. position must not pass bytes.size(), or the unsigned subtraction wraps.
        auto count = std::min<std::size_t>(
            {std::size_t(size), bytes.size() - position, chunk, failAt - position});
        // An empty vector may have a null data(), which memcpy must not be given even for zero
        // bytes.
        if (count > 0) {
            std::memcpy(buffer, bytes.data() + position, count);
        }
        position += count;
        // Counts what callers asked for, even when they got less.
        requested += std::size_t(size);
        ++reads;
        return std::int32_t(count);
    }
    // Skips nothing and says so, which leaves reading as the way forward.
    std::int32_t skip(std::int32_t) override { return 0; }
    std::int32_t available() override { return std::int32_t(bytes.size() - position); }
    bool close() override { return true; }

    Bytes bytes;
    std::size_t position = 0;
    std::size_t requested = 0;
    std::size_t reads = 0;
    std::size_t chunk = SIZE_MAX;
    std::size_t failAt = SIZE_MAX;
};

// A read-only file in memory, for the translator's format test.
class MemoryFile : public io::File {
public:
    explicit MemoryFile(Bytes bytes) : bytes(std::move(bytes)) {}

    std::int32_t write(const void*, std::int32_t) override { return 0; }
    std::int32_t read(void* buffer, std::int32_t size) override {
        if (failReads) {
            throw io::FileReadException();
        }
        auto count = std::min<std::size_t>(std::size_t(size), bytes.size() - position);
        if (count > 0) {
            std::memcpy(buffer, bytes.data() + position, count);
        }
        position += count;
        return std::int32_t(count);
    }
    std::int32_t seek(std::int32_t offset, std::int32_t mode) override {
        // Any mode other than the first two counts from the end: offset -8 in a 100-byte file
        // gives 92.
        std::int32_t base = mode == FromBeginning ? 0
                            : mode == FromCurrent ? std::int32_t(position)
                                                  : std::int32_t(bytes.size());
        position = std::size_t(base + offset);
        return std::int32_t(position);
    }
    std::int32_t getPosition() override { return std::int32_t(position); }
    bool rewind() override {
        position = 0;
        return true;
    }
    bool flush() override { return false; }
    std::int32_t getSize() override { return std::int32_t(bytes.size()); }
    std::int32_t setSize(std::int32_t) override { return 0; }
    bool isWritable() override { return false; }
    bool isReadable() override { return true; }
    system::Timestamp getCreationTime() override { return {}; }
    system::Timestamp getModificationTime() override { return {}; }
    system::Timestamp getAccessTime() override { return {}; }

    Bytes bytes;
    std::size_t position = 0;
    // While set, reads throw and leave position alone.
    bool failReads = false;
};

} // namespace korvel::testing
