#include "kernel/Error.h"
#include "kernel/Waitable.h"

#include <algorithm>
#include <vector>

namespace korvel::platform {

namespace {

class MutexObject;

// The mutexes a thread owns, so that they are abandoned, not locked forever, when it ends.
class OwnedMutexes {
public:
    ~OwnedMutexes();

    static void add(const std::shared_ptr<MutexObject>& mutex);
    static void remove(const MutexObject* mutex);

private:
    struct Owned {
        const MutexObject* mutex;
        std::weak_ptr<MutexObject> object;
    };
    std::vector<Owned> mutexes;
};

thread_local OwnedMutexes ownedMutexes;
// Set once ownedMutexes is gone; locks taken later in the thread's life are not tracked.
thread_local bool ownedMutexesGone = false;

class MutexObject : public Waitable, public std::enable_shared_from_this<MutexObject> {
public:
    MutexObject() : Waitable(ObjectKind::Mutex) {}

    static bool holds(ObjectKind kind) { return kind == ObjectKind::Mutex; }

    void acquireInitially() {
        std::lock_guard guard(lock);
        take(GetCurrentThreadId());
    }

    bool release() {
        std::lock_guard guard(lock);
        if (count == 0 || owner != GetCurrentThreadId())
            return false;
        if (--count == 0) {
            owner = 0;
            OwnedMutexes::remove(this);
            changed.notify_all();
        }
        return true;
    }

    void abandon(DWORD thread) {
        std::lock_guard guard(lock);
        if (count == 0 || owner != thread)
            return;
        count = 0;
        owner = 0;
        abandoned = true;
        changed.notify_all();
    }

protected:
    std::optional<DWORD> tryAcquire() override {
        const DWORD self = GetCurrentThreadId();
        if (count != 0 && owner != self)
            return std::nullopt;
        if (count != 0) {
            ++count;
            return WAIT_OBJECT_0;
        }
        take(self);
        const DWORD result = abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
        abandoned = false;
        return result;
    }

private:
    void take(DWORD self) {
        owner = self;
        count = 1;
        OwnedMutexes::add(shared_from_this());
    }

    DWORD owner = 0;
    DWORD count = 0;
    bool abandoned = false;
};

OwnedMutexes::~OwnedMutexes() {
    ownedMutexesGone = true;
    const DWORD self = GetCurrentThreadId();
    for (const auto& owned : mutexes)
        if (const auto mutex = owned.object.lock())
            mutex->abandon(self);
}

void OwnedMutexes::add(const std::shared_ptr<MutexObject>& mutex) {
    if (!ownedMutexesGone)
        ownedMutexes.mutexes.push_back({mutex.get(), mutex});
}

void OwnedMutexes::remove(const MutexObject* mutex) {
    if (ownedMutexesGone)
        return;
    std::erase_if(ownedMutexes.mutexes, [mutex](const Owned& owned) {
        return owned.mutex == mutex || owned.object.expired();
    });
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
    const auto object = findObject<MutexObject>(mutex);
    if (!object)
        return FALSE;
    if (!object->release())
        return fail(ERROR_NOT_OWNER, FALSE);
    return TRUE;
}
