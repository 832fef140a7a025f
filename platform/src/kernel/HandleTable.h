#pragma once

#include "platform/kernel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace korvel::platform {

enum class ObjectKind { Mutex, Event, Thread, Timer, File, Find };

// Anything a handle can stand for. Each kind says which kinds it covers in holds().
class KernelObject {
public:
    explicit KernelObject(ObjectKind kind) : kind(kind) {}
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;

    const ObjectKind kind;
};

// The calling thread's last look-up through HandleTable::findRecent(), one of those it keeps,
// so that looking the same handle up again takes a few instructions. Valid while no handle
// has been removed since.
struct LastHandle {
    HANDLE handle = nullptr;
    KernelObject* object = nullptr;
    std::uint64_t removals = 0;
};

extern constinit thread_local LastHandle lastHandle;

// Maps handle values to objects. A handle value carries its slot's generation, so a closed
// handle stays invalid even after its slot is reused.
class HandleTable {
public:
    static HandleTable& instance() {
        // Never destroyed: threads still running at exit may close their handles.
        static HandleTable* table = new HandleTable;
        return *table;
    }

    // Null, with ERROR_NOT_ENOUGH_MEMORY, when the table cannot grow.
    HANDLE add(std::shared_ptr<KernelObject> object);
    std::shared_ptr<KernelObject> find(HANDLE handle) const;
    std::shared_ptr<KernelObject> remove(HANDLE handle);

    // Like find(), but the calling thread keeps the objects of its last few look-ups, so that
    // looking one up again takes no lock. Sets `held` only when the object is not kept; the
    // pointer stays valid until the thread's next findRecent() or while `held` lives.
    KernelObject* findRecent(HANDLE handle, std::shared_ptr<KernelObject>& held);

    template <typename T>
    std::shared_ptr<T> find(HANDLE handle) const {
        auto object = find(handle);
        if (!object || !T::holds(object->kind))
            return nullptr;
        return std::static_pointer_cast<T>(std::move(object));
    }

private:
    struct Slot {
        std::shared_ptr<KernelObject> object;
        std::uint32_t generation = 0;
    };

    std::optional<std::size_t> indexOf(HANDLE handle) const;
    // findRecent() when the handle is not the thread's last look-up.
    KernelObject* findAndRemember(HANDLE handle, std::shared_ptr<KernelObject>& held);

    mutable std::mutex lock;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    // Counts removals, so that a thread's recent look-up is known to be stale.
    std::atomic<std::uint64_t> removals{0};
};

inline KernelObject* HandleTable::findRecent(HANDLE handle, std::shared_ptr<KernelObject>& held) {
    const LastHandle& last = lastHandle;
    if (last.handle == handle && last.removals == removals.load(std::memory_order_acquire))
        return last.object;
    return findAndRemember(handle, held);
}

// Makes the object and its handle; null, with the last error set, when either fails.
template <typename T, typename... Arguments>
HANDLE createHandle(Arguments&&... arguments) {
    std::shared_ptr<T> object;
    try {
        object = std::make_shared<T>(std::forward<Arguments>(arguments)...);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return HandleTable::instance().add(std::move(object));
}

// Makes an unnamed kernel object; names are not supported. Clears the last error on success.
template <typename T, typename... Arguments>
HANDLE createUnnamed(LPCSTR name, Arguments&&... arguments) {
    if (name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const HANDLE handle = createHandle<T>(std::forward<Arguments>(arguments)...);
    if (handle)
        SetLastError(ERROR_SUCCESS);
    return handle;
}

// The object behind a handle when it has the wanted kind; otherwise null and
// ERROR_INVALID_HANDLE.
template <typename T>
std::shared_ptr<T> findObject(HANDLE handle) {
    auto object = HandleTable::instance().find<T>(handle);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// An object found by findRecentObject(): borrowed from the calling thread's recent look-up,
// or held here.
template <typename T>
class RecentObject {
public:
    RecentObject(T* object, std::shared_ptr<KernelObject> held)
        : object(object), held(std::move(held)) {}

    explicit operator bool() const { return object != nullptr; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }

private:
    T* object;
    std::shared_ptr<KernelObject> held;
};

// As findObject(), for the calls that look up the same handle over and over.
template <typename T>
RecentObject<T> findRecentObject(HANDLE handle) {
    std::shared_ptr<KernelObject> held;
    KernelObject* object = HandleTable::instance().findRecent(handle, held);
    if (!object || !T::holds(object->kind)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {nullptr, nullptr};
    }
    return {static_cast<T*>(object), std::move(held)};
}

} // namespace korvel::platform
