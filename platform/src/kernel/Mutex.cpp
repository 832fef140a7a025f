#include "kernel/Error.h"
#include "kernel/Thread.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <vector>

namespace korvel::platform {

namespace {

using Word = std::atomic<std::uint32_t>;

// Sleeps while `word` holds `expected`, until `deadline` of the monotonic clock when one is
// given; false once the deadline has passed.
bool futexWait(Word& word, std::uint32_t expected, const timespec* deadline) {
    const long result =
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_BITSET_PRIVATE,
                expected, deadline, nullptr, FUTEX_BITSET_MATCH_ANY);
    return result == 0 || errno != ETIMEDOUT;
}

void futexWakeOne(Word& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr,
            nullptr, 0);
}

timespec deadlineAfter(DWORD milliseconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000;
    if (deadline.tv_nsec >= 1000000000) {
        ++deadline.tv_sec;
        deadline.tv_nsec -= 1000000000;
    }
    return deadline;
}

class MutexObject;

// The mutexes a thread has owned, kept so that those it still owns are abandoned, not
// locked forever, when it ends. A mutex stays on the list after its release, so that taking
// it again costs no reference count; the ones the thread no longer owns are let go once the
// list is full.
class OwnedMutexes {
public:
    ~OwnedMutexes();

    // Called by the owner.
    static void keep(MutexObject& mutex, DWORD self);

private:
    static constexpr std::size_t kept = 8;

    static void forget(MutexObject& mutex, DWORD self);

    std::vector<std::shared_ptr<MutexObject>> mutexes;
};

thread_local OwnedMutexes ownedMutexes;
// Set once ownedMutexes is gone; locks taken later in the thread's life are not tracked.
thread_local bool ownedMutexesGone = false;

// Free or owned by one thread, recursively. `state` is the word that waiters sleep on: free,
// taken, or taken with threads that may be asleep. Taking a free mutex and releasing one that
// nobody sleeps on are one atomic operation each; a release wakes one sleeper.
class MutexObject final : public Waitable, public std::enable_shared_from_this<MutexObject> {
public:
    MutexObject() : Waitable(ObjectKind::Mutex) {}

    static bool holds(ObjectKind kind) { return kind == ObjectKind::Mutex; }

    void acquireInitially() {
        state.store(Taken);
        acquired(currentThreadId());
    }

    DWORD wait(DWORD milliseconds) override {
        if (const auto result = tryAcquire())
            return *result;
        if (milliseconds == 0)
            return WAIT_TIMEOUT;
        return sleepUntilAcquired(milliseconds);
    }

    // Only the owner ever finds its own id in `owner`.
    bool isOwnedBy(DWORD thread) const { return owner.load(std::memory_order_relaxed) == thread; }

    bool release() {
        if (!isOwnedBy(currentThreadId()))
            return false;
        if (--count == 0)
            setFree();
        return true;
    }

    // On the owning thread as it ends.
    void abandon() {
        count = 0;
        abandoned = true;
        setFree();
    }

protected:
    std::optional<DWORD> tryAcquire() override {
        const DWORD self = currentThreadId();
        if (isOwnedBy(self)) {
            ++count;
            return WAIT_OBJECT_0;
        }
        std::uint32_t seen = Free;
        if (!state.compare_exchange_strong(seen, Taken, std::memory_order_acquire,
                                           std::memory_order_relaxed))
            return std::nullopt;
        return acquired(self);
    }

private:
    friend class OwnedMutexes;

    enum : std::uint32_t { Free, Taken, TakenWithSleepers };

    DWORD acquired(DWORD self) {
        owner.store(self, std::memory_order_relaxed);
        count = 1;
        if (keptBy.load(std::memory_order_relaxed) != self)
            OwnedMutexes::keep(*this, self);
        const DWORD result = abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
        abandoned = false;
        return result;
    }

    // Marks the mutex as slept on before each sleep, and keeps the mark when it takes the
    // mutex, since others may still sleep.
    DWORD sleepUntilAcquired(DWORD milliseconds) {
        const timespec deadline =
            milliseconds == INFINITE ? timespec{} : deadlineAfter(milliseconds);
        const timespec* until = milliseconds == INFINITE ? nullptr : &deadline;
        while (state.exchange(TakenWithSleepers, std::memory_order_acquire) != Free) {
            if (!futexWait(state, TakenWithSleepers, until))
                return WAIT_TIMEOUT;
        }
        return acquired(currentThreadId());
    }

    void setFree() {
        owner.store(0, std::memory_order_relaxed);
        if (state.exchange(Free, std::memory_order_release) == TakenWithSleepers)
            futexWakeOne(state);
    }

    // Waiters read and mark `state` while the owner works; on a cache line of its own, their
    // traffic does not slow the owner's bookkeeping below.
    alignas(64) Word state{Free};
    alignas(64) std::atomic<DWORD> owner{0};
    // Touched only by the owner; taking and freeing `state` orders them between owners.
    DWORD count = 0;
    bool abandoned = false;
    // A thread whose list holds this mutex, so that taking it again skips the search. Only
    // that thread stores or clears its own id here.
    std::atomic<DWORD> keptBy{0};
};

OwnedMutexes::~OwnedMutexes() {
    ownedMutexesGone = true;
    const DWORD self = currentThreadId();
    for (const auto& mutex : mutexes) {
        // The id may go to a later thread, whose list this is not.
        forget(*mutex, self);
        if (mutex->isOwnedBy(self))
            mutex->abandon();
    }
}

void OwnedMutexes::keep(MutexObject& mutex, DWORD self) {
    if (ownedMutexesGone)
        return;
    auto& mutexes = ownedMutexes.mutexes;
    if (std::none_of(mutexes.begin(), mutexes.end(),
                     [&](const auto& owned) { return owned.get() == &mutex; })) {
        if (mutexes.size() >= kept) {
            std::erase_if(mutexes, [self](const auto& owned) {
                if (owned->isOwnedBy(self))
                    return false;
                forget(*owned, self);
                return true;
            });
        }
        mutexes.push_back(mutex.shared_from_this());
    }
    mutex.keptBy.store(self, std::memory_order_relaxed);
}

void OwnedMutexes::forget(MutexObject& mutex, DWORD self) {
    DWORD expected = self;
    mutex.keptBy.compare_exchange_strong(expected, 0, std::memory_order_relaxed);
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
