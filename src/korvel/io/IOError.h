#pragma once

namespace korvel::io {

/// Throws the IOException family member and fixed message that match the calling thread's
/// last system error; an error without a row of its own is a plain IOException with the
/// system's text for it. Call it right after the failed operation, on the same thread.
[[noreturn]] void raiseError();

} // namespace korvel::io
