#pragma once

#include "korvel/object/Object.h"

#include "platform/kernel.h"

#include <atomic>

namespace korvel::system {

/// An unnamed kernel mutex. It belongs to the thread that locked it; only that thread can
/// unlock it.
class Mutex : public object::Object {
public:
    Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    ~Mutex() override;

    /// Takes the mutex, waiting while another thread holds it.
    void lock();
    /// False when the calling thread does not hold the mutex.
    bool unlock();
    /// A record for readers only; other threads may read it at any time.
    bool isLocked() const { return locked.load(std::memory_order_relaxed); }

    types::String getClassName() const override;

private:
    std::atomic<bool> locked{false};
    HANDLE handle;
    // Lets an unlock the kernel refuses leave the owner's record alone. Written only by the
    // owner, so another thread never finds its own id here.
    std::atomic<DWORD> owner{0};
};

} // namespace korvel::system
