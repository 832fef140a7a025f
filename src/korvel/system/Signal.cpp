#include "korvel/system/Signal.h"

namespace korvel::system {

Signal::Signal() : event(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

Signal::~Signal() {
    CloseHandle(event);
}

// The flag goes first, so a thread woken by the event reads isSet() as true. Whoever reads
// the flag sees everything done before it was last set or reset.
void Signal::set() {
    signalled.store(true, std::memory_order_release);
    SetEvent(event);
}

void Signal::reset() {
    if (!isSet()) {
        return;
    }
    ResetEvent(event);
    signalled.store(false, std::memory_order_release);
}

void Signal::wait() {
    wait(INFINITE);
}

bool Signal::wait(DWORD milliseconds) {
    if (!isSet()) {
        WaitForSingleObject(event, milliseconds);
    }
    return isSet();
}

types::String Signal::getClassName() const {
    return Object::getClassName() + ":Signal";
}

} // namespace korvel::system
