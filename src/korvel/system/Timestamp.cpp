/*
 * Builds a 64-bit time from the two halves of a FILETIME, widening the high one first so the shift
 * keeps its bits.
 */
#include "korvel/system/Timestamp.h"

namespace korvel::system {

Timestamp::Timestamp(const FILETIME& fileTime)
    : time(static_cast<std::uint64_t>(fileTime.dwHighDateTime) << 32 | fileTime.dwLowDateTime) {}

types::String Timestamp::getClassName() const {
    return Object::getClassName() + ":Timestamp";
}

} // namespace korvel::system
