/*
 * Hands out handles built from a slot number and a generation, with one lock guarding the slots
 * and the free list. On top of that, findAndRemember keeps a small cache of objects per thread.
 * remove() raises the shared removal count, and a thread that sees a new count drops its whole
 * cache at its next findRecent(). A cached object can therefore outlive its handle until then, or
 * until the thread ends.
 */
#include "kernel/HandleTable.h"

#include <algorithm>
#include <array>

namespace korvel::platform {

namespace {

// Keeps (index + 1) << 2 at 2^31 or less, so it never spills into the generation in the upper 32
// bits.
constexpr std::uint64_t maximumSlots = std::uint64_t{1} << 29;

// Bits 0 and 1 stay clear, so no handle equals a pseudo handle or INVALID_HANDLE_VALUE.
HANDLE encode(std::uint64_t index, std::uint32_t generation) {
    // Slot 0 with generation 1 becomes 0x100000004.
    return reinterpret_cast<HANDLE>((std::uint64_t{generation} << 32) | ((index + 1) << 2));
}

// The calling thread's last few look-ups through findRecent(), valid while no handle has been
// removed since.
struct RecentHandles {
    struct Entry {
        HANDLE handle = nullptr;
        std::shared_ptr<KernelObject> object;
    };

    std::array<Entry, 4> entries;
    std::size_t next = 0;
    std::uint64_t removals = 0;

    ~RecentHandles();
};

thread_local RecentHandles recentHandles;
// Set once recentHandles is gone; look-ups later in the thread's life hold their object.
thread_local bool recentHandlesGone = false;

RecentHandles::~RecentHandles() {
    // Set before the entries are destroyed, so that a look-up made by an object's destructor no
    // longer touches them.
    recentHandlesGone = true;
    // Its raw pointer is kept valid by the entries, so it must not outlast them.
    lastHandle = {};
}

} // namespace

constinit thread_local LastHandle lastHandle;

HANDLE HandleTable::add(std::shared_ptr<KernelObject> object) {
    std::lock_guard guard(lock);
    std::size_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        try {
            if (slots.size() >= maximumSlots)
                throw std::bad_alloc();
            // Reserved here so that remove() never allocates.
            freeSlots.reserve(slots.size() + 1);
            slots.emplace_back();
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        index = slots.size() - 1;
    }
    Slot& slot = slots[index];
    slot.object = std::move(object);
    // Wraps to 1, not 0, so the upper half of a handle is never zero.
    slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
    return encode(index, slot.generation);
}

std::optional<std::size_t> HandleTable::indexOf(HANDLE handle) const {
    const auto value = reinterpret_cast<std::uint64_t>(handle);
    const std::uint64_t low = value & 0xFFFFFFFF;
    // A zero low half would underflow in the index computed next.
    if (low == 0 || (low & 3) != 0)
        return std::nullopt;
    const std::uint64_t index = (low >> 2) - 1;
    if (index >= slots.size() || !slots[index].object || slots[index].generation != value >> 32)
        return std::nullopt;
    return index;
}

std::shared_ptr<KernelObject> HandleTable::find(HANDLE handle) const {
    std::lock_guard guard(lock);
    const auto index = indexOf(handle);
    return index ? slots[*index].object : nullptr;
}

std::shared_ptr<KernelObject> HandleTable::remove(HANDLE handle) {
    std::lock_guard guard(lock);
    const auto index = indexOf(handle);
    if (!index)
        return nullptr;
    freeSlots.push_back(static_cast<std::uint32_t>(*index));
    removals.fetch_add(1, std::memory_order_release);
    // Moving the object out empties the slot, which makes indexOf refuse the handle. The caller
    // receives the reference, so a destructor it triggers runs after the lock is released.
    return std::move(slots[*index].object);
}

KernelObject* HandleTable::findAndRemember(HANDLE handle, std::shared_ptr<KernelObject>& held) {
    if (recentHandlesGone) {
        held = find(handle);
        return held.get();
    }
    RecentHandles& recent = recentHandles;
    // Read before find(): if a handle is removed in between, the entry carries the older count and
    // is dropped next time.
    const std::uint64_t removed = removals.load(std::memory_order_acquire);
    if (recent.removals != removed) {
        lastHandle = {};
        recent.entries = {};
        recent.removals = removed;
    }
    auto found = std::find_if(recent.entries.begin(), recent.entries.end(), [&](const auto& entry) {
        return entry.handle == handle && entry.object;
    });
    if (found == recent.entries.end()) {
        auto object = find(handle);
        if (!object)
            return nullptr;
        // Replaces the entries in turn, so the one stored longest ago goes first.
        found = recent.entries.begin() + static_cast<std::ptrdiff_t>(recent.next);
        recent.next = (recent.next + 1) % recent.entries.size();
        *found = {handle, std::move(object)};
    }
    lastHandle = {handle, found->object.get(), removed};
    return found->object.get();
}

} // namespace korvel::platform
