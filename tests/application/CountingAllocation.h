#pragma once

#include <cstdint>

namespace korvel::testing {

// Heap allocations made through operator new by any thread of this test program so far.
std::uint64_t heapAllocations();

} // namespace korvel::testing
