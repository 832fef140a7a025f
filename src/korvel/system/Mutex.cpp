#include "korvel/system/Mutex.h"

namespace korvel::system {

Mutex::Mutex() : handle(CreateMutexA(nullptr, FALSE, nullptr)) {}

Mutex::~Mutex() {
    CloseHandle(handle);
}

void Mutex::lock() {
    WaitForSingleObject(handle, INFINITE);
    locked.store(true, std::memory_order_relaxed);
}

bool Mutex::unlock() {
    locked.store(false, std::memory_order_relaxed);
    return ReleaseMutex(handle) == 1;
}

types::String Mutex::getClassName() const {
    return Object::getClassName() + ":Mutex";
}

} // namespace korvel::system
