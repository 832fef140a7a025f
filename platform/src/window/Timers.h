#pragma once

// The timers of one thread's windows (SetTimer): each gives its window a WM_TIMER once its
// time has come and the queue holds nothing more urgent, and again a period after that one
// is taken; expiries nobody took collapse into one.

#include "window/ThreadQueue.h"

#include "platform/user.h"

#include <vector>

namespace korvel::platform {

class Timers {
public:
    // Sets or resets the timer `id` of `hwnd`, the first WM_TIMER due `elapse` ms from now.
    void set(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC function);
    // False when `hwnd` has no timer `id`.
    bool kill(HWND hwnd, UINT_PTR id);
    // The window goes, and its timers with it.
    void discard(HWND hwnd);
    // The WM_TIMER of the timer that has waited longest past its time, among those `filter`
    // accepts; taking it starts the next period.
    bool take(MSG& message, const MessageFilter& filter, bool remove);
    // Milliseconds until the next timer `filter` accepts is due, 0 when one is; -1 for none.
    int untilNext(const MessageFilter& filter) const;
    // Whether `function` is what the live timer `id` of `hwnd` calls.
    bool calls(HWND hwnd, UINT_PTR id, TIMERPROC function) const;

private:
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT elapse;
        TIMERPROC function;
        DWORD due;
    };

    std::vector<Timer> timers;
};

} // namespace korvel::platform
