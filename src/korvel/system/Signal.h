#pragma once

#include "korvel/object/Object.h"

#include "platform/kernel.h"

#include <atomic>

namespace korvel::system {

/// An unnamed manual-reset kernel event: once set, every waiter returns until reset().
class Signal : public object::Object {
public:
    Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() override;

    /// Signals, waking every waiter.
    void set();
    /// Makes the signal unsignalled again.
    void reset();
    /// Waits until the signal is set.
    void wait();
    /// Waits at most `milliseconds`; whether the signal is set afterwards.
    bool wait(DWORD milliseconds);
    /// Whether the signal is set.
    bool isSet() const { return signalled.load(std::memory_order_acquire); }

    types::String getClassName() const override;

private:
    std::atomic<bool> signalled{false};
    HANDLE event;
};

} // namespace korvel::system
