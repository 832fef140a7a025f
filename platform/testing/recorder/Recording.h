#pragma once

// What the recorders in front of the GL library share: the calls kept while a GlRecording
// exists.

#include "platform/testing/GlRecorder.h"

namespace korvel::platform::testing {

// Keeps a call of `name` when a recording is on; any thread.
void record(const char* name, std::uint32_t first = 0, std::uint32_t second = 0);

} // namespace korvel::platform::testing
