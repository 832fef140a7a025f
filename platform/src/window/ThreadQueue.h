#pragma once

// The message queue of one thread: posted messages from any thread, messages sent from other
// threads that must run on this one, and the wake-up descriptor that its waits poll beside
// the thread's X connection.

#include "window/Inbox.h"
#include "window/Ring.h"

#include "platform/user.h"

#include <X11/Xlib.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace korvel::platform {

class ThreadQueue;
class ThreadWindows;

// A call that another thread asked this thread to run; it lives on the caller's stack until
// `done` is set under the caller's queue lock.
struct SentMessage {
    LRESULT (*invoke)(void* context) = nullptr;
    void* context = nullptr;
    LRESULT result = 0;
    ThreadQueue* replyTo = nullptr;
    bool done = false;
    SentMessage* next = nullptr;
};

// Which messages a PeekMessageA or GetMessageA call asks for.
struct MessageFilter {
    HWND hwnd = nullptr; // null: all; HWND(-1): thread messages only
    UINT first = 0;
    UINT last = 0; // first and last both 0: every message

    bool matches(HWND target, UINT message) const;
    bool matchesMessage(UINT message) const;
};

class ThreadQueue {
public:
    // The queue of a live thread that has one, or null.
    static std::shared_ptr<ThreadQueue> find(DWORD thread);
    // The calling thread's queue, made on first use and ended with the thread.
    static ThreadQueue& current();
    static ThreadQueue* currentIfAny();

    ThreadQueue(DWORD thread, int wakeDescriptor);
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    DWORD threadId() const { return thread; }

    // From any thread; false once the thread has ended.
    bool post(const MSG& message);
    // Posts to the queue of `thread`; false when it has none.
    static bool postTo(DWORD thread, const MSG& message);
    bool send(SentMessage& message);
    // Makes a wait of the owner return, for example because a window needs painting.
    void wake();

    // On the owner thread only.
    enum class Next { Sent, Posted, Nothing };
    // Forgets earlier wake-ups, so that what arrives afterwards ends the next sleep; then
    // tells whether calls were sent, else takes the first posted message `filter` accepts.
    Next next(MSG& message, const MessageFilter& filter, bool remove);
    // Runs the calls other threads have sent; true when there was one.
    bool runSent();
    // Sleeps until a call is sent, a message is posted, a wake-up comes or X events wait, or
    // for at most `limit` milliseconds unless it is negative.
    void sleep(int limit);
    // Runs sent calls until the thread that `message` was sent to has replied.
    void waitForReply(const SentMessage& message);
    // The thread's windows and X connection, made with its first window; null without an X
    // display.
    ThreadWindows* windows();
    ThreadWindows* windowsIfAny() { return windowState.get(); }

    void postQuit(int exitCode);
    bool takeQuit(MSG& message, bool remove);

    // At the end of the thread: later posts fail, waiting senders are released.
    void end();

private:
    void complete(SentMessage& message, LRESULT result);
    void signal();
    // Polls the wake-up descriptor and `display`'s connection unless `ready` holds, or with
    // `forPosts` a posted message waits.
    template <typename Ready>
    void sleepUnless(Display* display, bool forPosts, int limit, Ready ready);

    const DWORD thread;
    const int wakeDescriptor;

    static bool takeFrom(Ring<MSG>& ring, MSG& message, const MessageFilter& filter, bool remove);

    Inbox posted;

    // Written by sending and waking threads; kept off the cache lines the owner reads on
    // every call.
    alignas(64) std::mutex lock;
    SentMessage* sentFirst = nullptr;
    SentMessage* sentLast = nullptr;
    bool sleeping = false;
    std::atomic<bool> woken{false}; // set under `lock`
    bool ended = false;

    alignas(64) std::atomic<bool> sentWaiting{false};
    Ring<MSG> taken; // the owner's: moved out of `posted`, not yet taken
    bool quitPending = false;
    int quitCode = 0;
    std::unique_ptr<ThreadWindows> windowState;
};

// Milliseconds of a monotonic clock, as message times report them.
DWORD messageTime();

} // namespace korvel::platform
