/*
 * Runs a Win32 message loop on a thread of its own and lets other threads hand it work as posted
 * thread messages. run() starts the thread and waits on `ready`, which loop() sets once its queue
 * exists. loop() then passes window messages to their procedures and posted ones through deliver()
 * to their handler. The first exception kept in `failure` ends the loop, and awaitEnd() rethrows
 * it.
 */
#include "korvel/application/Looper.h"

namespace korvel::application {

bool Looper::LooperThread::run() {
    looper->loop();
    return true;
}

types::String Looper::LooperThread::getClassName() const {
    return Thread::getClassName() + ":LooperThread";
}

Looper::~Looper() {
    quit();
}

bool Looper::run() {
    if (getThread() != nullptr) {
        return false;
    }
    ready.reset();
    failure = nullptr;
    auto* thread = new LooperThread(this);
    setThread(thread);
    thread->start(false);
    ready.wait();
    return true;
}

bool Looper::quit() {
    system::Thread* thread = getThread();
    if (thread == nullptr) {
        return false;
    }
    PostThreadMessageA(thread->getId(), WM_QUIT, 0, 0);
    // From another thread this waits for the loop thread's end, also when that came before
    // the call; on the loop thread itself the loop ends at its next message.
    if (thread->awaitEnd()) {
        clearThread();
        thread->release();
    }
    return true;
}

bool Looper::loop() {
    DWORD self = getThread()->getId();
    // Posting fails while a thread has no message queue, so a probe that goes through shows that
    // posts from other threads can arrive. dispatch() ignores the probe.
    while (PostThreadMessageA(self, QueueProbe, 0, 0) == 0) {
        Sleep(5);
    }
    ready.set();
    MSG message;
    // `failure` is tested before GetMessageA can block, so one kept by keepFailure() inside a
    // window procedure ends the loop without another message. GetMessageA returns 0 for WM_QUIT
    // and -1 for an error.
    while (failure == nullptr && GetMessageA(&message, nullptr, 0, 0) > 0) {
        try {
            dispatch(message);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure != nullptr) {
        endFailed();
    }
    discardQueued();
    return true;
}

void Looper::dispatch(const MSG& message) {
    if (message.hwnd != nullptr) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    } else if (message.message == DeliverMessage) {
        deliver(message);
    }
}

// The failure that ended the loop is the one kept; what goes wrong while putting things away
// after it adds nothing to it.
void Looper::endFailed() {
    // This message lives on the stack and goes straight to handleMessage(), not through deliver(),
    // which would recycle it into the pool.
    Message ended{LoopFailed, nullptr, nullptr};
    try {
        handleMessage(&ended);
    } catch (...) {
    }
}

bool Looper::awaitEnd() {
    system::Thread* thread = getThread();
    if (thread != nullptr) {
        thread->awaitEnd();
    }
    // Read after the wait, when the loop thread no longer writes it. It stays set until the next
    // run().
    if (failure != nullptr) {
        std::rethrow_exception(failure);
    }
    return thread != nullptr;
}

bool Looper::keepFailure(std::exception_ptr exception) {
    auto* thread = dynamic_cast<LooperThread*>(system::Thread::current());
    if (thread == nullptr) {
        return false;
    }
    Looper* looper = thread->getLooper();
    if (looper->failure == nullptr) {
        looper->failure = std::move(exception);
    }
    return true;
}

types::String Looper::getClassName() const {
    return Messenger::getClassName() + ":Looper";
}

bool Looper::postMessage(Handler* handler, Message* message) {
    system::Thread* thread = getThread();
    if (thread != nullptr &&
        PostThreadMessageA(thread->getId(), DeliverMessage, reinterpret_cast<WPARAM>(message),
                           reinterpret_cast<LPARAM>(handler)) != 0) {
        return true;
    }
    // The caller gives up the message either way: a failed post recycles it here.
    Message::recycle(message);
    return false;
}

bool Looper::postMessage2(Handler* handler, Message* message) {
    return postMessage(handler, message);
}

bool Looper::canPost() {
    return true;
}

void Looper::deliver(const MSG& message) {
    auto* delivered = reinterpret_cast<Message*>(message.wParam);
    auto* handler = reinterpret_cast<Handler*>(message.lParam);
    try {
        handler->handleMessage(delivered);
    } catch (...) {
        // Recycled before the exception goes on to loop(), which keeps it as the failure.
        Message::recycle(delivered);
        throw;
    }
    Message::recycle(delivered);
}

// Messages still queued behind WM_QUIT would never be handled; they go back to
// the pool.
void Looper::discardQueued() {
    MSG message;
    while (PeekMessageA(&message, nullptr, DeliverMessage, DeliverMessage, PM_REMOVE) != 0) {
        // A window's own message may have the same number, and its wParam is then no Message.
        if (message.hwnd == nullptr) {
            Message::recycle(reinterpret_cast<Message*>(message.wParam));
        }
    }
}

} // namespace korvel::application
