#pragma once

#include "platform/kernel.h"

#include <cstdint>

namespace korvel::platform {

// 100 ns intervals since 1601-01-01 UTC for a time since 1970-01-01 UTC.
constexpr LONGLONG fileTimeTicks(std::int64_t seconds, std::int64_t nanoseconds) {
    constexpr LONGLONG unixEpochTicks = 116444736000000000;
    return unixEpochTicks + seconds * 10000000 + nanoseconds / 100;
}

constexpr FILETIME toFileTime(LONGLONG ticks) {
    const auto value = static_cast<ULONGLONG>(ticks);
    return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

} // namespace korvel::platform
