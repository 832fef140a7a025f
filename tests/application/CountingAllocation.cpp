/*
 * Replaces the global operator new and delete so that each request for heap memory through them is
 * counted before malloc is tried. Plain requests go straight to malloc and free, while those with
 * an explicit alignment get a block that freeAligned alone can undo, so each delete form must
 * match its new. The nothrow forms wrap the throwing helpers, and heapAllocations reads the shared
 * counter, which only grows: a caller compares two readings.
 */
#include "CountingAllocation.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations made by other files' static constructors are counted too.
// Relaxed order is enough because the counter guards no other data.
std::atomic<std::uint64_t> allocations{0};

// malloc(0) may return null, which would look like running out of memory, so an empty request
// takes one byte.
void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

// Aligned blocks are carved out of plain ones, the plain block's address kept just before the
// aligned one: not every C library has aligned_alloc (Windows' has none).
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // At least pointer alignment, so that the slot before the aligned block can itself hold a
    // pointer.
    const auto align = std::max(static_cast<std::size_t>(alignment), alignof(void*));
    void* block = std::malloc(size + align + sizeof(void*));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
    // With 8-byte pointers, size 100, alignment 64 and a block at 0x1010, 172 bytes are taken,
    // start is 0x1018 and the result rounds up to 0x1040. The slot lies at 0x1038, inside the
    // block, and the data ends at 0x10A4, before the block's end at 0x10BC.
    auto* aligned = reinterpret_cast<void**>((start + align - 1) / align * align);
    aligned[-1] = block;
    return aligned;
}

void freeAligned(void* aligned) {
    // Deleting null is legal, and there is no slot before it to read.
    if (aligned != nullptr) {
        std::free(static_cast<void**>(aligned)[-1]);
    }
}

} // namespace

std::uint64_t korvel::testing::heapAllocations() {
    return allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}

// The forms that return null instead of throwing are counted too, and must free what the
// deletes above free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    // Forwards to the single-object form, so an array request is counted once.
    return operator new(size, tag);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& tag) noexcept {
    return operator new(size, alignment, tag);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete(void* block, std::align_val_t) noexcept {
    freeAligned(block);
}

void operator delete[](void* block, std::align_val_t) noexcept {
    freeAligned(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    freeAligned(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    freeAligned(block);
}

// What a throwing constructor of a nothrow new-expression gives back.
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    freeAligned(block);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    freeAligned(block);
}
