#pragma once

#include "korvel/application/Handler.h"
#include "korvel/container/Chain.h"
#include "korvel/system/Thread.h"

#include <atomic>

namespace korvel::application {

/// A handler bound to one thread that owns other handlers. send() hands a message over at
/// once on that thread and queues it through postMessage() from any other.
class Messenger : public Handler {
public:
    Messenger();
    ~Messenger() override;

    /// False for the messenger itself and for a handler attached anywhere already.
    bool attach(Handler* handler);
    /// False unless the handler is attached to this messenger; the release may destroy it.
    bool detach(Handler* handler);
    /// Delivers a message with code `what` and no parameters to the messenger itself.
    bool send(int what);

    /// Makes `newThread` the thread that handles the messenger's messages.
    void setThread(system::Thread* newThread) { thread.store(newThread); }
    /// Leaves the messenger without a thread.
    void clearThread() { thread.store(nullptr); }
    /// The thread that handles the messenger's messages, or null.
    system::Thread* getThread() const { return thread.load(); }

    /// The attached handlers, the messenger itself first.
    const container::Chain<Handler>& getHandlers() const { return handlers; }

    types::String getClassName() const override;

    /// Queues `message`, taken from the message pool, for `handler` on the messenger's
    /// thread. The messenger takes the message either way: when it cannot queue it, it
    /// returns the message to the pool and reports false.
    virtual bool postMessage(Handler* handler, Message* message) = 0;
    /// Queues a message for `handler` on the messenger's thread.
    virtual bool postMessage2(Handler* handler, Message* message) = 0;
    /// Whether the messenger takes queued messages.
    virtual bool canPost() = 0;

private:
    std::atomic<system::Thread*> thread{nullptr};
    container::Chain<Handler> handlers;
};

} // namespace korvel::application
