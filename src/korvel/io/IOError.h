#pragma once

namespace korvel::io {

// Throws the IOException family member and fixed message that match the calling thread's
// last system error. Call it right after the failed operation, on the same thread.
[[noreturn]] void raiseError();

} // namespace korvel::io
