/*
 * Blocks until tryAcquire() succeeds or the time runs out, sleeping on the condition variable and
 * waking also at the moment nextChange() gives. The object is tried before the deadline is
 * checked, so a signal arriving just at the deadline still counts.
 */
#include "kernel/Waitable.h"

#include <algorithm>

namespace korvel::platform {

DWORD Waitable::wait(DWORD milliseconds) {
    std::unique_lock guard(lock);
    if (const auto result = tryAcquire())
        return *result;
    if (milliseconds == 0)
        return WAIT_TIMEOUT;
    const bool forever = milliseconds == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Asked again on every pass, since a wake-up may mean that the moment itself has moved.
        const auto change = nextChange();
        if (forever && !change)
            changed.wait(guard);
        else if (forever)
            changed.wait_until(guard, *change);
        else
            changed.wait_until(guard, change ? std::min(*change, deadline) : deadline);
        if (const auto result = tryAcquire())
            return *result;
        if (!forever && Clock::now() >= deadline)
            return WAIT_TIMEOUT;
    }
}

} // namespace korvel::platform
