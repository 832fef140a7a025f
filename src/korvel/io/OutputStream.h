#pragma once

#include "korvel/io/Stream.h"

#include <cstdint>

namespace korvel::io {

/// A sequential sink of bytes.
class OutputStream : public Stream {
public:
    /// Bytes of `buffer` written, at most `size`.
    virtual std::int32_t write(const void* buffer, std::int32_t size) = 0;
    /// Writes out what is buffered.
    virtual bool flush() = 0;
    /// Closes the stream.
    virtual bool close() = 0;

    types::String getClassName() const override { return Stream::getClassName() + ":OutputStream"; }
};

} // namespace korvel::io
