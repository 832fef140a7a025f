/*
 * Serves a caller's vector through the InputStream interface by moving a position forward with
 * each read. The vector is held by reference and must outlive the stream.
 */
#pragma once

#include "korvel/io/InputStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace korvel::bench {

// An input stream over bytes in memory, the cheapest source a decoder can read from.
class BufferStream : public io::InputStream {
public:
    explicit BufferStream(const std::vector<std::uint8_t>& bytes) : bytes(bytes) {}

    std::int32_t read(void* buffer, std::int32_t size) override {
        // Cuts a request to what is left: with 10 bytes and position 8, a read of 4 copies 2, and
        // the next returns 0.
        auto count = std::min<std::size_t>(std::size_t(size), bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, count);
        position += count;
        return std::int32_t(count);
    }
    std::int32_t skip(std::int32_t) override { return 0; }
    std::int32_t available() override { return std::int32_t(bytes.size() - position); }
    bool close() override { return true; }

private:
    const std::vector<std::uint8_t>& bytes;
    std::size_t position = 0;
};

} // namespace korvel::bench
