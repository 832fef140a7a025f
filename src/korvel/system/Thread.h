#pragma once

#include "korvel/container/Chainable.h"
#include "korvel/object/Object.h"
#include "korvel/system/Signal.h"

#include "platform/kernel.h"

#include <atomic>

namespace korvel::system {

/// One operating-system thread. start() runs run() on a new thread; current() names the
/// Thread of any calling thread, adopting threads the framework did not start. Every running
/// or adopted Thread is kept in a process-wide registry; a thread adopted by current() leaves
/// it when that thread ends, its id then 0.
class Thread : public object::Object, public container::Chainable<Thread> {
public:
    Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    ~Thread() override;

    /// Always true; with `wait`, returns once the new thread has begun. Starts nothing while
    /// a thread runs; a run that has returned is first let finish its clean-up.
    bool start(bool wait);
    /// False at once on the thread's own object or when it is not running.
    bool join();
    /// Waits until the thread last run by this object has ended, its clean-up included, so
    /// that an owner may destroy the object; false at once on that thread itself or when
    /// there never was one.
    bool awaitEnd();
    /// Whether the thread has started.
    bool isStarted() const { return started.isSet(); }
    /// The operating-system identifier; 0 while no thread runs.
    DWORD getId() const { return id.load(std::memory_order_relaxed); }

    /// Never null.
    static Thread* current();
    /// The record of the calling thread, made on first call for a thread the framework did not
    /// start.
    static Thread* adopt();

    types::String getClassName() const override;

    /// Hook: what the thread does; it ends when this returns.
    virtual bool run();

private:
    struct AdoptionEnd;

    static DWORD WINAPI threadEntry(LPVOID parameter);

    Signal started;
    // The thread of the last start, kept open so that a join racing with the thread's end
    // still has something to wait on; closed by the next start or the destructor.
    std::atomic<HANDLE> handle{nullptr};
    std::atomic<DWORD> id{0};
};

} // namespace korvel::system
