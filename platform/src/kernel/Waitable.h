#pragma once

#include "kernel/HandleTable.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace korvel::platform {

using Clock = std::chrono::steady_clock;

// A kernel object that WaitForSingleObject can wait on. Its state is guarded by `lock` (a
// kind may keep it in atomics instead); whoever changes it notifies `changed` under `lock`.
class Waitable : public KernelObject {
public:
    using KernelObject::KernelObject;

    static bool holds(ObjectKind kind) {
        return kind != ObjectKind::File && kind != ObjectKind::Find;
    }

    // WAIT_OBJECT_0 or WAIT_ABANDONED once acquired, WAIT_TIMEOUT when the time ran out.
    virtual DWORD wait(DWORD milliseconds);

protected:
    // With `lock` held: takes the object if it is signalled.
    virtual std::optional<DWORD> tryAcquire() = 0;
    // With `lock` held: when the object will signal itself without being notified.
    virtual std::optional<Clock::time_point> nextChange() const { return std::nullopt; }

    std::mutex lock;
    std::condition_variable changed;
};

} // namespace korvel::platform
