#pragma once

#include "korvel/object/Object.h"
#include "korvel/system/Thread.h"

#include "platform/kernel.h"

#include <atomic>
#include <cstdint>

namespace korvel::system {

/// Calls tick() every period on a thread of its own, the first time at once. Ticks never
/// pile up: one that takes longer than the period is followed at once by the next.
/// A subclass stops the ticker in its own destructor, before its part of the object goes.
class Ticker : public object::Object {
public:
    /// The thread that waits for the period and calls the ticker's hook.
    class TickerThread : public Thread {
    public:
        /// A thread for `ticker`, not yet started.
        explicit TickerThread(Ticker* ticker) : ticker(ticker) {}

        /// Calls tick() every period until the ticker stops.
        bool run() override;

        types::String getClassName() const override;

    private:
        Ticker* ticker;
    };

    Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;
    ~Ticker() override;

    /// Starts calling tick() every period on the ticker's thread.
    void start();
    /// Waits for the ticker thread to end, except when called from inside tick().
    void stop();
    /// Milliseconds; takes effect at once while running.
    void setPeriod(int milliseconds);
    /// The period in milliseconds.
    int getPeriod() const { return period; }
    /// Whether the ticker has started and not stopped.
    bool isRunning() const { return running.load(std::memory_order_relaxed); }
    /// The ticker's thread.
    const TickerThread& getThread() const { return thread; }

    types::String getClassName() const override;

    /// Hook: called once a period on the ticker's thread.
    virtual void tick();

private:
    void setTimer(LONG timerPeriod);

    TickerThread thread;
    std::int32_t period = 1000;
    std::atomic<bool> running{false};
    HANDLE timer;
};

} // namespace korvel::system
