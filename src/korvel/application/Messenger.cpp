/*
 * Keeps a chain of handlers, headed by the messenger, and holds a reference to each of the others.
 * A handler's messenger pointer is set and cleared together with its place in the chain. Sending
 * compares threads: the bound thread handles a stack message at once, another one passes a pooled
 * message on, and with no thread set nothing is sent.
 */
#include "korvel/application/Messenger.h"

namespace korvel::application {

// The messenger heads its own chain without holding itself alive.
Messenger::Messenger() {
    handlers.append(this);
    Handler::messenger = this;
    release();
}

Messenger::~Messenger() {
    // The constructor already gave up the chain's reference to this object, so one is taken for
    // remove() to drop.
    acquire();
    handlers.remove(this);
    Handler::messenger = nullptr;
    while (handlers.count() > 0) {
        Handler* handler = *handlers.begin();
        handler->messenger = nullptr;
        handlers.remove(handler);
    }
}

bool Messenger::attach(Handler* handler) {
    if (handler == nullptr || handler == this || handler->messenger != nullptr) {
        return false;
    }
    handlers.append(handler);
    handler->messenger = this;
    return true;
}

bool Messenger::detach(Handler* handler) {
    if (handler == nullptr || handler == this || handler->messenger != this) {
        return false;
    }
    // Cleared before remove(), whose release may destroy the handler.
    handler->messenger = nullptr;
    handlers.remove(handler);
    return true;
}

bool Messenger::send(int what) {
    system::Thread* target = getThread();
    if (target == nullptr) {
        return false;
    }
    if (system::Thread::current() == target) {
        Message message{what, nullptr, nullptr};
        handleMessage(&message);
        message.releaseParameters();
        return true;
    }
    return postMessage(this, new Message{what, nullptr, this});
}

types::String Messenger::getClassName() const {
    return Handler::getClassName() + ":Messenger";
}

} // namespace korvel::application
