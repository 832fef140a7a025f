#pragma once

// Counts the heap allocations of the whole program through operator new. Included by one
// source file of a benchmark program, which this header gives the replacement operators.

#include <atomic>
#include <cstdlib>
#include <new>

namespace korvel::bench {

inline std::atomic<long> heapAllocations{0};

} // namespace korvel::bench

[[gnu::noinline]] void* operator new(std::size_t size) {
    korvel::bench::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
