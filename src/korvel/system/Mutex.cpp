/*
 * Wraps a kernel mutex and keeps a side record of its owner, written only while the mutex is held.
 */
#include "korvel/system/Mutex.h"

namespace korvel::system {

Mutex::Mutex() : handle(CreateMutexA(nullptr, FALSE, nullptr)) {}

Mutex::~Mutex() {
    CloseHandle(handle);
}

void Mutex::lock() {
    WaitForSingleObject(handle, INFINITE);
    owner.store(GetCurrentThreadId(), std::memory_order_relaxed);
    locked.store(true, std::memory_order_relaxed);
}

bool Mutex::unlock() {
    if (owner.load(std::memory_order_relaxed) == GetCurrentThreadId()) {
        // The record is cleared before the release, because afterwards the next owner may already
        // be writing its own.
        owner.store(0, std::memory_order_relaxed);
        locked.store(false, std::memory_order_relaxed);
    }
    return ReleaseMutex(handle) == 1;
}

types::String Mutex::getClassName() const {
    return Object::getClassName() + ":Mutex";
}

} // namespace korvel::system
