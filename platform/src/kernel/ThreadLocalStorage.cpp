/*
 * Gives each thread its own value per index through the Win32 Tls calls. One process-wide table of
 * generation counters says which indices are allocated, and each thread's array tags a value with
 * the generation it was stored under. TlsGetValue compares the two, so freeing an index never has
 * to touch other threads' arrays.
 */
#include "kernel/Error.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace korvel::platform {

namespace {

constexpr DWORD slotCount = 1088;

// A slot's generation is odd while the index is allocated; a value stored under another
// generation reads as null, so a reallocated index starts null on every thread.
class TlsIndices {
public:
    // Allocated once and never deleted, so the table can still be used while static and
    // thread-local objects are being destroyed.
    static TlsIndices& instance() {
        static TlsIndices* indices = new TlsIndices;
        return *indices;
    }

    DWORD allocate() {
        std::lock_guard guard(lock);
        for (DWORD index = 0; index < slotCount; ++index) {
            const std::uint32_t generation = generations[index].load(std::memory_order_relaxed);
            if (generation % 2 == 0) {
                // Counters only go up: an index starts at 0, becomes 1 when allocated, 2 when
                // freed and 3 when allocated again, so a value tagged 1 no longer matches.
                generations[index].store(generation + 1, std::memory_order_release);
                return index;
            }
        }
        return TLS_OUT_OF_INDEXES;
    }

    bool free(DWORD index) {
        std::lock_guard guard(lock);
        // Without this check, freeing an index twice would make its counter odd again and mark it
        // allocated.
        if (!isAllocated(index))
            return false;
        generations[index].fetch_add(1, std::memory_order_release);
        return true;
    }

    bool isAllocated(DWORD index) const { return index < slotCount && generation(index) % 2 == 1; }

    std::uint32_t generation(DWORD index) const {
        return generations[index].load(std::memory_order_acquire);
    }

private:
    std::mutex lock;
    std::array<std::atomic<std::uint32_t>, slotCount> generations{};
};

struct TlsValue {
    std::uint32_t generation;
    LPVOID value;
};

// Trivially destructible, so it stays readable while the thread's other objects are destroyed.
thread_local std::array<TlsValue, slotCount> tlsValues{};

} // namespace

} // namespace korvel::platform

using namespace korvel::platform;

DWORD WINAPI TlsAlloc() {
    const DWORD index = TlsIndices::instance().allocate();
    if (index == TLS_OUT_OF_INDEXES)
        SetLastError(ERROR_NO_MORE_ITEMS);
    return index;
}

BOOL WINAPI TlsFree(DWORD index) {
    if (!TlsIndices::instance().free(index))
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    return TRUE;
}

LPVOID WINAPI TlsGetValue(DWORD index) {
    const TlsIndices& indices = TlsIndices::instance();
    if (!indices.isAllocated(index))
        return fail(ERROR_INVALID_PARAMETER, LPVOID{});
    // Null is also a valid stored value, so the last error is cleared to let callers tell it from
    // a failure.
    SetLastError(ERROR_SUCCESS);
    const TlsValue& slot = tlsValues[index];
    return slot.generation == indices.generation(index) ? slot.value : nullptr;
}

BOOL WINAPI TlsSetValue(DWORD index, LPVOID value) {
    const TlsIndices& indices = TlsIndices::instance();
    if (!indices.isAllocated(index))
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    tlsValues[index] = {indices.generation(index), value};
    return TRUE;
}
