/*
 * Keeps waitable timers without a thread or system timer behind them. Setting one turns the Win32
 * due time into a delay and stores a due time on the steady clock; waiters sleep until then and
 * detect the expiry themselves in tryAcquire(). Because the delay is worked out once, later
 * changes to the system clock do not move a timer already set.
 */
#include "kernel/Error.h"
#include "kernel/FileTime.h"
#include "kernel/Waitable.h"

#include <time.h>

#include <algorithm>
#include <limits>

namespace korvel::platform {

namespace {

using Ticks = std::chrono::duration<LONGLONG, std::ratio<1, 10000000>>;

// Keeps due times far inside the clock's range.
constexpr Ticks longestDelay = std::chrono::duration_cast<Ticks>(std::chrono::years(100));

LONGLONG systemTimeTicks() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return fileTimeTicks(now.tv_sec, now.tv_nsec);
}

Ticks delayUntil(LONGLONG dueTime) {
    // The smallest value has no positive counterpart, so negating it below would overflow.
    if (dueTime == std::numeric_limits<LONGLONG>::min())
        return longestDelay;
    // Units are 100 ns: -15000000 means 1.5 seconds from now. An absolute time already past gives
    // 0, so the timer is due at once.
    const Ticks delay(dueTime < 0 ? -dueTime : std::max<LONGLONG>(dueTime - systemTimeTicks(), 0));
    return std::min(delay, longestDelay);
}

class TimerObject : public Waitable {
public:
    explicit TimerObject(bool manualReset)
        : Waitable(ObjectKind::Timer), manualReset(manualReset) {}

    static bool holds(ObjectKind kind) { return kind == ObjectKind::Timer; }

    // dueTime as SetWaitableTimer takes it: negative is relative, otherwise an absolute file time.
    void set(LONGLONG dueTime, LONG periodMilliseconds) {
        // Read before taking the lock, so time spent waiting for the lock does not push the due
        // time back.
        const Clock::time_point now = Clock::now();
        const Ticks delay = delayUntil(dueTime);
        std::lock_guard guard(lock);
        due = now + std::chrono::duration_cast<Clock::duration>(delay);
        period = std::chrono::milliseconds(periodMilliseconds);
        active = true;
        // Setting a timer again discards a signal that nobody has taken yet.
        signalled = false;
        // Waiters may be sleeping towards the old due time; waking them makes them ask
        // nextChange() for the new one.
        changed.notify_all();
    }

    void cancel() {
        std::lock_guard guard(lock);
        // No wake-up is needed: a waiter that sleeps on to the old due time finds the timer
        // inactive and goes back to waiting. A signal already recorded stays.
        active = false;
    }

protected:
    std::optional<DWORD> tryAcquire() override {
        expire();
        if (!signalled)
            return std::nullopt;
        // An auto-reset timer releases one waiter per signal; a manual-reset one stays signalled
        // until it is set again.
        if (!manualReset)
            signalled = false;
        return WAIT_OBJECT_0;
    }

    std::optional<Clock::time_point> nextChange() const override {
        if (!active)
            return std::nullopt;
        return due;
    }

private:
    // Expiries that passed unobserved collapse into one signal.
    void expire() {
        if (!active)
            return;
        const Clock::time_point now = Clock::now();
        if (now < due)
            return;
        signalled = true;
        if (period == Clock::duration::zero()) {
            active = false;
            return;
        }
        // Moves to the first period boundary after now, keeping the original rhythm. With due at
        // 100 ms, a period of 30 ms and now at 175 ms, 75 / 30 = 2 whole periods have passed, so
        // due becomes 100 + 60 + 30 = 190 ms.
        due += (now - due) / period * period + period;
    }

    const bool manualReset;
    bool active = false;
    bool signalled = false;
    Clock::time_point due;
    Clock::duration period{};
};

} // namespace

} // namespace korvel::platform

using namespace korvel::platform;

HANDLE WINAPI CreateWaitableTimerA(LPSECURITY_ATTRIBUTES, BOOL manualReset, LPCSTR name) {
    return createUnnamed<TimerObject>(name, manualReset != FALSE);
}

BOOL WINAPI SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, LONG period,
                             PTIMERAPCROUTINE completionRoutine, LPVOID, BOOL) {
    const auto object = findObject<TimerObject>(timer);
    if (!object)
        return FALSE;
    if (!dueTime || period < 0)
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    // Refused outright, because nothing here would ever call the routine.
    if (completionRoutine)
        return fail(ERROR_NOT_SUPPORTED, FALSE);
    object->set(dueTime->QuadPart, period);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI CancelWaitableTimer(HANDLE timer) {
    const auto object = findObject<TimerObject>(timer);
    if (!object)
        return FALSE;
    object->cancel();
    return TRUE;
}

VOID WINAPI GetSystemTimeAsFileTime(LPFILETIME systemTime) {
    *systemTime = toFileTime(systemTimeTicks());
}
