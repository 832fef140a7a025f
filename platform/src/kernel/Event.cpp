/*
 * Implements manual-reset and auto-reset events as waitable objects. Setting the event wakes the
 * waiters, and tryAcquire decides which of them get through.
 */
#include "kernel/Waitable.h"

namespace korvel::platform {

namespace {

class EventObject : public Waitable {
public:
    EventObject(bool manualReset, bool signalled)
        : Waitable(ObjectKind::Event), manualReset(manualReset), signalled(signalled) {}

    static bool holds(ObjectKind kind) { return kind == ObjectKind::Event; }

    void set(bool state) {
        std::lock_guard guard(lock);
        signalled = state;
        // Waiters of an auto-reset event are all woken too, but the first to acquire it clears the
        // flag and the others find it unsignalled.
        if (state)
            changed.notify_all();
    }

protected:
    // Takes no lock itself, so the caller must hold it. A manual-reset event stays signalled until
    // ResetEvent.
    std::optional<DWORD> tryAcquire() override {
        if (!signalled)
            return std::nullopt;
        if (!manualReset)
            signalled = false;
        return WAIT_OBJECT_0;
    }

private:
    const bool manualReset;
    bool signalled;
};

BOOL setEvent(HANDLE event, bool state) {
    const auto object = findRecentObject<EventObject>(event);
    if (!object)
        return FALSE;
    object->set(state);
    return TRUE;
}

} // namespace

} // namespace korvel::platform

using namespace korvel::platform;

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState,
                           LPCSTR name) {
    return createUnnamed<EventObject>(name, manualReset != FALSE, initialState != FALSE);
}

BOOL WINAPI SetEvent(HANDLE event) {
    return setEvent(event, true);
}

BOOL WINAPI ResetEvent(HANDLE event) {
    return setEvent(event, false);
}
