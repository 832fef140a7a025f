#pragma once

#include "korvel/io/Stream.h"

#include <cstdint>

namespace korvel::io {

/// A sequential source of bytes.
class InputStream : public Stream {
public:
    /// Bytes read into `buffer`, at most `size`.
    virtual std::int32_t read(void* buffer, std::int32_t size) = 0;
    /// Bytes skipped; negative when `n` moved backwards.
    virtual std::int32_t skip(std::int32_t n) = 0;
    /// The bytes that can be read now.
    virtual std::int32_t available() = 0;
    /// Closes the stream.
    virtual bool close() = 0;

    types::String getClassName() const override { return Stream::getClassName() + ":InputStream"; }
};

} // namespace korvel::io
