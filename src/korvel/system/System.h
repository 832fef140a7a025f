#pragma once

#include "korvel/io/InputStream.h"
#include "korvel/io/OutputStream.h"

#include <cstdio>

namespace korvel::system {

/// The process's standard input, output and error as framework streams. The three instances
/// live for the whole run; close() leaves the underlying streams open.
class System {
public:
    /// The process's standard input as a stream.
    class StandardInputStream : public io::InputStream {
    public:
        /// The whole `size` bytes or 0: a partial read counts as none.
        std::int32_t read(void* buffer, std::int32_t size) override;
        std::int32_t skip(std::int32_t n) override;
        /// The bytes that can be read without waiting.
        std::int32_t available() override;
        /// Does nothing: the stream stays open for the process.
        bool close() override;
    };

    /// The process's standard output as a stream.
    class StandardOutputStream : public io::OutputStream {
    public:
        /// The whole `size` bytes or 0.
        std::int32_t write(const void* buffer, std::int32_t size) override;
        /// Writes out what is buffered.
        bool flush() override;
        /// Does nothing: the stream stays open for the process.
        bool close() override;
    };

    /// The process's standard error as a stream.
    class StandardErrorStream : public io::OutputStream {
    public:
        std::int32_t write(const void* buffer, std::int32_t size) override;
        /// Writes out what is buffered.
        bool flush() override;
        /// Does nothing: the stream stays open for the process.
        bool close() override;
    };

    /// The process-wide standard input.
    static StandardInputStream& in();
    /// The process-wide standard output.
    static StandardOutputStream& out();
    /// The process-wide standard error.
    static StandardErrorStream& err();

    System() = delete;
};

} // namespace korvel::system
