#include "window/ConnectionLoss.h"

#include <atomic>
#include <mutex>

namespace korvel::platform {

namespace {

std::atomic<bool> lost{false};

// Called on the thread whose Xlib call found the connection broken, inside that call: it
// only marks the loss, as the thread may hold any of the platform's locks.
int markLost(Display*) {
    lost.store(true);
    return 0;
}

// Called instead of exit() once the handler above has returned. Xlib then fails every later
// call on the connection at once, so the platform's code runs on until its next message
// retrieval, which reports the loss.
void keepRunning(Display* display, void*) {
    markLost(display);
}

} // namespace

void watchConnection(Display* display) {
    static std::once_flag once;
    std::call_once(once, [] { XSetIOErrorHandler(markLost); });
    XSetIOErrorExitHandler(display, keepRunning, nullptr);
}

bool connectionLost() {
    return lost.load();
}

} // namespace korvel::platform
