#pragma once

#include "korvel/object/Object.h"

#include "platform/base.h"

#include <cstdint>

namespace korvel::system {

/// A point in time as 100-nanosecond intervals since 1 January 1601, 00:00 UTC.
class Timestamp : public object::Object {
public:
    Timestamp() = default;
    /// The time of a file time: 100 ns intervals since 1601.
    explicit Timestamp(const FILETIME& fileTime);

    /// The time in 100 ns intervals since 1601.
    std::uint64_t getTime() const { return time; }

    types::String getClassName() const override;

private:
    std::uint64_t time = 0;
};

} // namespace korvel::system
