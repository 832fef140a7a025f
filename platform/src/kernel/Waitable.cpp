#include "kernel/Waitable.h"

#include <algorithm>

namespace korvel::platform {

DWORD Waitable::wait(DWORD milliseconds) {
    std::unique_lock guard(lock);
    const bool forever = milliseconds == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (const auto result = tryAcquire(now))
            return *result;
        if (!forever && now >= deadline)
            return WAIT_TIMEOUT;
        const auto change = nextChange();
        if (forever && !change)
            changed.wait(guard);
        else if (forever)
            changed.wait_until(guard, *change);
        else
            changed.wait_until(guard, change ? std::min(*change, deadline) : deadline);
    }
}

} // namespace korvel::platform
