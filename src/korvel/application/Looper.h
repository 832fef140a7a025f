#pragma once

#include "korvel/application/Messenger.h"
#include "korvel/system/Signal.h"
#include "korvel/system/Thread.h"

#include "platform/user.h"

namespace korvel::application {

// A messenger with a thread of its own that runs a message loop: it dispatches the messages
// of the windows made on that thread and delivers the messages other threads post.
// A subclass that handles messages quits in its own destructor, before its part goes.
class Looper : public Messenger {
public:
    class LooperThread : public system::Thread {
    public:
        explicit LooperThread(Looper* looper) : looper(looper) {}

        bool run() override;

        types::String getClassName() const override;

    private:
        Looper* looper;
    };

    // Thread messages of the loop: a framework message (wParam) for a handler (lParam), and
    // the probe a new loop posts to itself.
    static constexpr UINT DeliverMessage = WM_USER + 100;
    static constexpr UINT QueueProbe = WM_USER + 101;

    Looper() = default;
    ~Looper() override;

    // Starts the loop thread and returns once it takes messages; false when it has one.
    bool run();
    // Ends the loop; from another thread, returns once the loop thread has ended.
    bool quit();
    // The loop itself, on the loop thread.
    bool loop();

    types::String getClassName() const override;

    bool postMessage(Handler* handler, Message* message) override;
    bool postMessage2(Handler* handler, Message* message) override;
    bool canPost() override;

private:
    static void deliver(const MSG& message);
    void discardQueued();

    system::Signal ready;
};

} // namespace korvel::application
