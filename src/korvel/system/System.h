#pragma once

#include "korvel/io/InputStream.h"
#include "korvel/io/OutputStream.h"

#include <cstdio>

namespace korvel::system {

// The process's standard input, output and error as framework streams. The three instances
// live for the whole run; close() leaves the underlying streams open.
class System {
public:
    class StandardInputStream : public io::InputStream {
    public:
        // The whole `size` bytes or 0: a partial read counts as none.
        std::int32_t read(void* buffer, std::int32_t size) override;
        std::int32_t skip(std::int32_t n) override;
        std::int32_t available() override;
        bool close() override;
    };

    class StandardOutputStream : public io::OutputStream {
    public:
        // The whole `size` bytes or 0.
        std::int32_t write(const void* buffer, std::int32_t size) override;
        bool flush() override;
        bool close() override;
    };

    class StandardErrorStream : public io::OutputStream {
    public:
        std::int32_t write(const void* buffer, std::int32_t size) override;
        bool flush() override;
        bool close() override;
    };

    static StandardInputStream& in();
    static StandardOutputStream& out();
    static StandardErrorStream& err();

    System() = delete;
};

} // namespace korvel::system
