#include "korvel/system/Ticker.h"

namespace korvel::system {

bool Ticker::TickerThread::run() {
    WaitForSingleObject(ticker->timer, INFINITE);
    while (ticker->isRunning()) {
        ticker->tick();
        WaitForSingleObject(ticker->timer, INFINITE);
    }
    CancelWaitableTimer(ticker->timer);
    return true;
}

types::String Ticker::TickerThread::getClassName() const {
    return Thread::getClassName() + ":TickerThread";
}

Ticker::Ticker() : thread(this), timer(CreateWaitableTimerA(nullptr, FALSE, nullptr)) {}

// A tick that stopped the ticker leaves its thread finishing; it must be gone before the
// timer and the thread object are.
Ticker::~Ticker() {
    stop();
    thread.awaitEnd();
    CloseHandle(timer);
}

void Ticker::start() {
    running.store(true, std::memory_order_relaxed);
    if (!thread.isStarted()) {
        thread.start(true);
    }
    setTimer(period);
}

// The short timer wakes the ticker thread at once, so that it sees `running`
// cleared.
void Ticker::stop() {
    if (!thread.isStarted()) {
        return;
    }
    CancelWaitableTimer(timer);
    running.store(false, std::memory_order_relaxed);
    setTimer(1);
    thread.join();
}

void Ticker::setPeriod(int milliseconds) {
    period = milliseconds;
    if (isRunning()) {
        setTimer(period);
    }
}

types::String Ticker::getClassName() const {
    return Object::getClassName() + ":Ticker";
}

void Ticker::tick() {}

// A due time of -1 (100 ns, relative) makes the first expiry follow at once.
void Ticker::setTimer(LONG timerPeriod) {
    LARGE_INTEGER dueTime;
    dueTime.QuadPart = -1;
    SetWaitableTimer(timer, &dueTime, timerPeriod, nullptr, nullptr, FALSE);
}

} // namespace korvel::system
