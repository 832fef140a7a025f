#include "kernel/Error.h"
#include "kernel/Waitable.h"

#include <atomic>
#include <vector>

namespace korvel::platform {

namespace {

class MutexObject;

// The mutexes a thread owns, so that they are abandoned, not locked forever, when it ends.
class OwnedMutexes {
public:
    ~OwnedMutexes();

    static void add(std::shared_ptr<MutexObject> mutex);
    // Hands back the thread's reference, so that the mutex outlives the caller's use of it.
    static std::shared_ptr<MutexObject> remove(const MutexObject* mutex);

private:
    std::vector<std::shared_ptr<MutexObject>> mutexes;
};

thread_local OwnedMutexes ownedMutexes;
// Set once ownedMutexes is gone; locks taken later in the thread's life are not tracked.
thread_local bool ownedMutexesGone = false;

// Free or owned by one thread, recursively. Taking a free mutex and releasing it when nobody
// waits touch only atomics; `lock` and `changed` serve the threads that have to sleep.
class MutexObject : public Waitable, public std::enable_shared_from_this<MutexObject> {
public:
    MutexObject() : Waitable(ObjectKind::Mutex) {}

    static bool holds(ObjectKind kind) { return kind == ObjectKind::Mutex; }

    void acquireInitially() {
        owner.store(GetCurrentThreadId());
        take();
    }

    DWORD wait(DWORD milliseconds) override {
        if (const auto result = tryAcquire())
            return *result;
        sleepers.fetch_add(1);
        const DWORD result = Waitable::wait(milliseconds);
        sleepers.fetch_sub(1);
        return result;
    }

    bool release() {
        if (owner.load(std::memory_order_relaxed) != GetCurrentThreadId())
            return false;
        if (--count == 0) {
            const auto reference = OwnedMutexes::remove(this);
            setFree();
        }
        return true;
    }

    // On the owning thread as it ends.
    void abandon() {
        count = 0;
        abandoned = true;
        setFree();
    }

protected:
    // Safe with or without `lock` held.
    std::optional<DWORD> tryAcquire() override {
        const DWORD self = GetCurrentThreadId();
        if (owner.load(std::memory_order_relaxed) == self) {
            ++count;
            return WAIT_OBJECT_0;
        }
        DWORD expected = 0;
        if (!owner.compare_exchange_strong(expected, self))
            return std::nullopt;
        take();
        const DWORD result = abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
        abandoned = false;
        return result;
    }

private:
    void take() {
        count = 1;
        OwnedMutexes::add(shared_from_this());
    }

    // A sleeper counts itself before it tries to take the mutex, so either it sees the mutex
    // free or this sees the sleeper.
    void setFree() {
        owner.store(0);
        if (sleepers.load() != 0) {
            std::lock_guard guard(lock);
            changed.notify_all();
        }
    }

    std::atomic<DWORD> owner{0};
    std::atomic<int> sleepers{0};
    // Touched only by the owner; taking and freeing `owner` orders them between owners.
    DWORD count = 0;
    bool abandoned = false;
};

OwnedMutexes::~OwnedMutexes() {
    ownedMutexesGone = true;
    for (const auto& mutex : mutexes)
        mutex->abandon();
}

void OwnedMutexes::add(std::shared_ptr<MutexObject> mutex) {
    if (!ownedMutexesGone)
        ownedMutexes.mutexes.push_back(std::move(mutex));
}

std::shared_ptr<MutexObject> OwnedMutexes::remove(const MutexObject* mutex) {
    if (ownedMutexesGone)
        return nullptr;
    auto& mutexes = ownedMutexes.mutexes;
    for (auto owned = mutexes.rbegin(); owned != mutexes.rend(); ++owned) {
        if (owned->get() == mutex) {
            auto reference = std::move(*owned);
            mutexes.erase(std::next(owned).base());
            return reference;
        }
    }
    return nullptr;
}

} // namespace

} // namespace korvel::platform

using namespace korvel::platform;

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
    const HANDLE handle = createUnnamed<MutexObject>(name);
    if (const auto mutex = HandleTable::instance().find<MutexObject>(handle); mutex && initialOwner)
        mutex->acquireInitially();
    return handle;
}

BOOL WINAPI ReleaseMutex(HANDLE mutex) {
    const auto object = findRecentObject<MutexObject>(mutex);
    if (!object)
        return FALSE;
    if (!object->release())
        return fail(ERROR_NOT_OWNER, FALSE);
    return TRUE;
}
