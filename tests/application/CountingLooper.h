#pragma once

#include "korvel/application/Looper.h"
#include "korvel/system/Signal.h"

#include <atomic>

namespace korvel::testing {

// A looper that counts what it handles and sets `handled` once `expected` messages arrived.
// Handling allocates nothing.
class CountingLooper : public application::Looper {
public:
    ~CountingLooper() override { quit(); }

    bool handleMessage(application::Message* message) override {
        if (message->what == firstHold || message->what == secondHold) {
            int hold = message->what == firstHold ? 0 : 1;
            holding[hold].set();
            resume[hold].wait();
            return true;
        }
        if (message->parameters != nullptr) {
            ++withParameters;
        }
        if (++count == expected.load(std::memory_order_relaxed)) {
            handled.set();
        }
        return true;
    }

    // Sends `messages` from the calling thread, every other one with a parameter, and waits
    // until all have been handled. Each half is queued in full while the loop is held, so
    // that every round reaches the same depth of queue and pools.
    void sendAndWait(int messages) {
        handled.reset();
        count = 0;
        withParameters = 0;
        expected.store(messages, std::memory_order_relaxed);
        for (int hold = 0; hold < 2; ++hold) {
            holding[hold].reset();
            resume[hold].reset();
        }
        send(firstHold);
        holding[0].wait();
        sendSome(0, messages / 2);
        send(secondHold);
        resume[0].set();
        holding[1].wait();
        sendSome(messages / 2, messages);
        resume[1].set();
        handled.wait();
    }

    int count = 0;
    int withParameters = 0;
    std::atomic<int> expected{-1};
    system::Signal handled;

private:
    static constexpr int firstHold = -1;
    static constexpr int secondHold = -2;

    void sendSome(int first, int end) {
        for (int i = first; i < end; ++i) {
            if (i % 2 == 0) {
                send(i);
            } else {
                auto* message = new application::Message{i, nullptr, this};
                message->addParameter("view", this);
                postMessage(this, message);
            }
        }
    }

    system::Signal holding[2];
    system::Signal resume[2];
};

} // namespace korvel::testing
