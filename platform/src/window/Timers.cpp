/*
 * Keeps a list of timers and turns an expired one into a WM_TIMER message on demand. SetTimer and
 * KillTimer first require a window that ownWindow accepts, then change the calling thread's list.
 * Nothing fires by itself: take looks for due timers when asked, and untilNext tells how long a
 * wait may last before take has something to give.
 */
#include "window/Timers.h"

#include "window/ThreadWindows.h"
#include "window/WindowTable.h"

#include <algorithm>
#include <cstdint>

namespace korvel::platform {

namespace {

// How long until `due` from `now`, on a clock that wraps; negative once it has passed.
std::int32_t remaining(DWORD due, DWORD now) {
    // The unsigned difference wraps and the cast gives it a sign: due 0x10 and now 0xFFFFFFF0 give
    // 32, not a huge negative number.
    return static_cast<std::int32_t>(due - now);
}

} // namespace

void Timers::set(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC function) {
    const Timer timer{hwnd, id, elapse, function, messageTime() + elapse};
    for (Timer& existing : timers) {
        if (existing.hwnd == hwnd && existing.id == id) {
            existing = timer;
            return;
        }
    }
    timers.push_back(timer);
}

bool Timers::kill(HWND hwnd, UINT_PTR id) {
    return std::erase_if(timers, [&](const Timer& timer) {
               return timer.hwnd == hwnd && timer.id == id;
           }) > 0;
}

void Timers::discard(HWND hwnd) {
    std::erase_if(timers, [&](const Timer& timer) { return timer.hwnd == hwnd; });
}

bool Timers::take(MSG& message, const MessageFilter& filter, bool remove) {
    const DWORD now = messageTime();
    Timer* chosen = nullptr;
    for (Timer& timer : timers) {
        // Due times are compared by difference, since a plain less-than would fail across the
        // wrap. On a tie the timer earlier in the list stays chosen.
        if (remaining(timer.due, now) <= 0 && filter.matches(timer.hwnd, WM_TIMER) &&
            (chosen == nullptr || remaining(timer.due, chosen->due) < 0)) {
            chosen = &timer;
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    message = MSG{chosen->hwnd, WM_TIMER, chosen->id, reinterpret_cast<LPARAM>(chosen->function),
                  now,          {}};
    if (remove) {
        // The period restarts from now, not from the old due time. A 50 ms timer due at 100 and
        // taken at 230 is next due at 280.
        chosen->due = now + chosen->elapse;
    }
    return true;
}

int Timers::untilNext(const MessageFilter& filter) const {
    const DWORD now = messageTime();
    int soonest = -1;
    for (const Timer& timer : timers) {
        if (filter.matches(timer.hwnd, WM_TIMER)) {
            // An overdue timer counts as 0, so its negative remainder cannot be mistaken for the
            // -1 that means no timer.
            int wait = std::max(remaining(timer.due, now), std::int32_t{0});
            soonest = soonest < 0 ? wait : std::min(soonest, wait);
        }
    }
    return soonest;
}

bool Timers::calls(HWND hwnd, UINT_PTR id, TIMERPROC function) const {
    return std::ranges::any_of(timers, [&](const Timer& timer) {
        return timer.hwnd == hwnd && timer.id == id && timer.function == function;
    });
}

} // namespace korvel::platform

using namespace korvel::platform;

// Timers belong to windows of the calling thread; a thread timer (no window) is not offered.
UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC function) {
    if (ownWindow(hwnd) == nullptr) {
        return 0;
    }
    currentWindows()->timers().set(
        hwnd, id, std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM), function);
    return 1;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
    if (ownWindow(hwnd) == nullptr) {
        return FALSE;
    }
    if (!currentWindows()->timers().kill(hwnd, id)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
