/*
 * Runs the calling thread's message loop for tests. Each round empties the queue, then asks
 * `done`, then checks the deadline, so the condition is asked at least once even with a zero
 * timeout.
 */
#include "platform/testing/XInput.h"

#include <thread>

namespace korvel::platform::testing {

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void pumpFor(std::chrono::milliseconds duration) {
    // Since the condition never holds, only the deadline ends the pump.
    pumpUntil([] { return false; }, duration);
}

} // namespace korvel::platform::testing
