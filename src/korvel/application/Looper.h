#pragma once

#include "korvel/application/Messenger.h"
#include "korvel/system/Signal.h"
#include "korvel/system/Thread.h"

#include "platform/user.h"

#include <exception>

namespace korvel::application {

/// A messenger with a thread of its own that runs a message loop: it dispatches the messages
/// of the windows made on that thread and delivers the messages other threads post.
/// A subclass that handles messages quits in its own destructor, before its part goes.
class Looper : public Messenger {
public:
    /// The thread that runs a looper's message loop.
    class LooperThread : public system::Thread {
    public:
        /// A thread for `looper`, not yet started.
        explicit LooperThread(Looper* looper) : looper(looper) {}

        /// Runs the looper's loop.
        bool run() override;

        types::String getClassName() const override;
        /// The looper the thread runs.
        Looper* getLooper() const { return looper; }

    private:
        Looper* looper;
    };

    /// Thread messages of the loop: a framework message (wParam) for a handler (lParam), and
    /// the probe a new loop posts to itself.
    static constexpr UINT DeliverMessage = WM_USER + 100;
    /// The probe a new loop posts to itself.
    static constexpr UINT QueueProbe = WM_USER + 101;
    /// The framework message a loop ended by a failure hands its own Looper before the loop
    /// thread ends, so that it can put away what it served there.
    static constexpr int LoopFailed = 0x70000007;

    Looper() = default;
    ~Looper() override;

    /// Starts the loop thread and returns once it takes messages; false when it has one.
    bool run();
    /// Ends the loop; from another thread, returns once the loop thread has ended.
    bool quit();
    /// The loop itself, on the loop thread. An exception escaping the work of a message ends
    /// it, kept as the loop's failure.
    bool loop();
    /// Waits until the loop thread has ended, then rethrows the exception that ended the loop,
    /// if one did. False when there was no loop thread to wait for.
    bool awaitEnd();
    /// The exception that ended the last loop, or null. Read on the loop thread, or once it has
    /// told of its failure or ended.
    std::exception_ptr getFailure() const { return failure; }
    /// Keeps `exception` as the failure of the loop running on the calling thread, which ends
    /// after the current message; the first one kept stays. False on a thread without a loop.
    static bool keepFailure(std::exception_ptr exception);

    types::String getClassName() const override;

    bool postMessage(Handler* handler, Message* message) override;
    /// Queues a message for `handler` on the loop thread.
    bool postMessage2(Handler* handler, Message* message) override;
    /// Whether the loop thread takes messages.
    bool canPost() override;

private:
    static void deliver(const MSG& message);
    void dispatch(const MSG& message);
    void endFailed();
    void discardQueued();

    system::Signal ready;
    std::exception_ptr failure;
};

} // namespace korvel::application
