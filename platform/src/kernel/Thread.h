#pragma once

#include "kernel/Waitable.h"

namespace korvel::platform {

// One thread, started by CreateThread or adopted when a handle to it is first asked for.
// Signalled once the thread has ended.
class ThreadObject : public Waitable {
public:
    explicit ThreadObject(DWORD suspendCount, DWORD id = 0);

    static bool holds(ObjectKind kind) { return kind == ObjectKind::Thread; }

    // On the new thread: makes its id known, then holds it while it is suspended.
    void begin(DWORD id);
    DWORD waitForId();
    // The previous suspend count.
    DWORD resume();
    void finish(DWORD exitCode);
    DWORD exitCode();

protected:
    std::optional<DWORD> tryAcquire() override;

private:
    DWORD suspendCount;
    DWORD id;
    DWORD code = STILL_ACTIVE;
    bool finished = false;
};

// The calling thread's object, adopting the thread when it has none yet; null, with the last
// error set, when there is no memory for it.
std::shared_ptr<ThreadObject> currentThreadObject();

// Set by GetCurrentThreadId() on each thread's first call.
extern constinit thread_local DWORD cachedThreadId;

// GetCurrentThreadId() without a call once the thread has asked before.
inline DWORD currentThreadId() {
    const DWORD id = cachedThreadId;
    return id != 0 ? id : GetCurrentThreadId();
}

} // namespace korvel::platform
