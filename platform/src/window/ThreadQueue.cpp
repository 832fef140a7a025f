/*
 * Gives a thread a message queue on first use and lets other threads hand it work: posted messages
 * wait in an inbox, while sent ones are run by the owner as the sender waits for the result. The
 * registry finds queues by thread id, and shared pointers keep a queue alive for posters after its
 * thread has ended. An owner that sleeps is woken through an eventfd. `lock` guards the list of
 * sent messages and `sleeping`; `taken`, the quit state and the window state are used without it
 * and belong to the owner's thread.
 */
#include "window/ThreadQueue.h"

#include "window/Clipboard.h"
#include "window/ThreadWindows.h"

#include "platform/kernel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unordered_map>

namespace korvel::platform {

namespace {

// Never destroyed: threads may still post while the process's static objects go away.
struct QueueRegistry {
    std::mutex lock;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& registry() {
    static QueueRegistry* instance = new QueueRegistry;
    return *instance;
}

// Owns the calling thread's queue and ends it with the thread.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;

    ~QueueHolder() {
        if (!queue) {
            return;
        }
        {
            // The registry entry goes first, so that no new poster finds the queue; those that
            // still hold it are refused once end() has closed it. The registry lock is released
            // before end(), which completes messages on other queues.
            QueueRegistry& all = registry();
            std::lock_guard guard(all.lock);
            all.queues.erase(queue->threadId());
        }
        queue->end();
    }
};

thread_local QueueHolder holder;

} // namespace

bool MessageFilter::matchesMessage(UINT message) const {
    // Zero for both bounds means no filter on the message, and WM_QUIT passes whatever the range.
    return (first == 0 && last == 0) || (message >= first && message <= last) || message == WM_QUIT;
}

bool MessageFilter::matches(HWND target, UINT message) const {
    // A window of -1 asks only for messages posted to the thread itself, which carry no window.
    if (hwnd == reinterpret_cast<HWND>(-1)) {
        return target == nullptr && matchesMessage(message);
    }
    return (hwnd == nullptr || hwnd == target) && matchesMessage(message);
}

std::shared_ptr<ThreadQueue> ThreadQueue::find(DWORD thread) {
    QueueRegistry& all = registry();
    std::lock_guard guard(all.lock);
    auto found = all.queues.find(thread);
    return found == all.queues.end() ? nullptr : found->second;
}

bool ThreadQueue::postTo(DWORD thread, const MSG& message) {
    // Posters mostly keep posting to one thread; an ended queue sends them back to the
    // registry, where a new thread with the same id may have its own.
    thread_local std::shared_ptr<ThreadQueue> last;
    if (last && last->thread == thread && last->post(message)) {
        return true;
    }
    // Holding the shared pointer keeps the queue and its descriptor alive during post(), even if
    // the thread ends meanwhile.
    last = find(thread);
    return last && last->post(message);
}

ThreadQueue& ThreadQueue::current() {
    if (!holder.queue) {
        // Non-blocking, because the owner also reads the counter after waking for an X event or a
        // timeout, when it may be zero.
        int descriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadId(), descriptor);
        QueueRegistry& all = registry();
        std::lock_guard guard(all.lock);
        all.queues[queue->threadId()] = queue;
        holder.queue = std::move(queue);
    }
    return *holder.queue;
}

// Creates nothing, unlike current(): null for a thread that has not used its queue yet.
ThreadQueue* ThreadQueue::currentIfAny() {
    return holder.queue.get();
}

ThreadQueue::ThreadQueue(DWORD thread, int wakeDescriptor)
    : thread(thread), wakeDescriptor(wakeDescriptor) {}

ThreadQueue::~ThreadQueue() {
    if (wakeDescriptor >= 0) {
        close(wakeDescriptor);
    }
}

bool ThreadQueue::post(const MSG& message) {
    Inbox::Appended appended = posted.append(message);
    // Only a post that finds the owner asleep pays for the system call.
    if (appended == Inbox::Appended::OwnerAsleep) {
        signal();
    }
    return appended != Inbox::Appended::Closed;
}

bool ThreadQueue::send(SentMessage& message) {
    bool wasSleeping;
    {
        std::lock_guard guard(lock);
        // Tested under the lock that end() takes, so a message is either refused here or found and
        // completed by end().
        if (ended) {
            return false;
        }
        // The list links the sender's own object instead of a copy, so it must stay in place until
        // it is completed.
        message.next = nullptr;
        if (sentLast != nullptr) {
            sentLast->next = &message;
        } else {
            sentFirst = &message;
        }
        sentLast = &message;
        sentWaiting.store(true, std::memory_order_release);
        wasSleeping = sleeping;
        // Whoever finds `sleeping` set clears it, so that of several senders only one writes to
        // the descriptor.
        sleeping = false;
    }
    if (wasSleeping) {
        signal();
    }
    return true;
}

void ThreadQueue::wake() {
    bool wasSleeping;
    {
        std::lock_guard guard(lock);
        // Set even when the owner is awake: if it is about to sleep, the check in sleep() sees the
        // flag and it stays up.
        woken.store(true, std::memory_order_relaxed);
        wasSleeping = sleeping;
        sleeping = false;
    }
    if (wasSleeping) {
        signal();
    }
}

void ThreadQueue::signal() {
    const std::uint64_t one = 1;
    // A full counter already wakes the thread, so a failed write loses nothing.
    [[maybe_unused]] ssize_t written = write(wakeDescriptor, &one, sizeof one);
}

bool ThreadQueue::takeFrom(Ring<MSG>& ring, MSG& message, const MessageFilter& filter,
                           bool remove) {
    // An open filter accepts the front message, so the search can be skipped.
    if (filter.hwnd == nullptr && filter.first == 0 && filter.last == 0 && !ring.empty()) {
        message = remove ? ring.take(0) : ring[0];
        return true;
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (filter.matches(ring[i].hwnd, ring[i].message)) {
            message = remove ? ring.take(i) : ring[i];
            return true;
        }
    }
    return false;
}

ThreadQueue::Next ThreadQueue::next(MSG& message, const MessageFilter& filter, bool remove) {
    // Sent messages go before posted ones. The caller has to run them with runSent() and then ask
    // again.
    if (sentWaiting.load(std::memory_order_acquire)) {
        return Next::Sent;
    }
    // Messages already moved out of the inbox are older than any still in it.
    if (takeFrom(taken, message, filter, remove)) {
        return Next::Posted;
    }
    // Cleared before the inbox is looked at, so that a wake() arriving during the look still stops
    // the next sleep.
    woken.store(false, std::memory_order_relaxed);
    bool takesAny = filter.hwnd == nullptr && filter.first == 0 && filter.last == 0;
    // A message can come straight from the inbox only if it is to be removed and the filter
    // accepts anything. Otherwise all arrivals move to `taken`, where those passed over or only
    // looked at remain: with a filter for the second of three messages, the first and third stay
    // there.
    if (taken.empty() && takesAny && remove) {
        return posted.take(message) ? Next::Posted : Next::Nothing;
    }
    MSG arrived;
    while (posted.take(arrived)) {
        taken.push(arrived);
    }
    return takeFrom(taken, message, filter, remove) ? Next::Posted : Next::Nothing;
}

bool ThreadQueue::runSent() {
    bool ran = false;
    for (;;) {
        SentMessage* message;
        {
            std::lock_guard guard(lock);
            message = sentFirst;
            if (message == nullptr) {
                return ran;
            }
            // Unlinked before it runs, and run without the lock, so the called code may itself
            // send messages or enter runSent() again.
            sentFirst = message->next;
            if (sentFirst == nullptr) {
                sentLast = nullptr;
                sentWaiting.store(false, std::memory_order_relaxed);
            }
        }
        LRESULT result = message->invoke(message->context);
        // The sender may return as soon as this marks the message done, so nothing may touch
        // `message` afterwards.
        message->replyTo->complete(*message, result);
        ran = true;
    }
}

// Runs on the sender's queue but is called by the receiving thread. `done` changes under the lock
// that waitForReply() checks it with, so the wake-up cannot fall between its check and its sleep.
void ThreadQueue::complete(SentMessage& message, LRESULT result) {
    bool wasSleeping;
    {
        std::lock_guard guard(lock);
        message.result = result;
        message.done = true;
        wasSleeping = sleeping;
        sleeping = false;
    }
    // The sender may already have returned: `message` is gone from here on.
    if (wasSleeping) {
        signal();
    }
}

// Sleeps up to `limit` milliseconds, or without end when it is negative. `ready` is tested and
// `sleeping` set under one lock: work handed over earlier is seen by the test, and work handed
// over later finds `sleeping` set and writes to the descriptor. It may return with nothing to do,
// so callers look again.
template <typename Ready>
void ThreadQueue::sleepUnless(Display* display, bool forPosts, int limit, Ready ready) {
    {
        std::lock_guard guard(lock);
        if (ready()) {
            return;
        }
        sleeping = true;
    }
    // post() does not take `lock`, so the inbox keeps a sleep mark of its own. If that mark is
    // declined, the owner stays awake and `sleeping` is taken back.
    if (forPosts && !posted.markAsleep()) {
        std::lock_guard guard(lock);
        sleeping = false;
        return;
    }
    pollfd descriptors[2] = {{wakeDescriptor, POLLIN, 0}, {-1, POLLIN, 0}};
    if (display != nullptr) {
        descriptors[1].fd = ConnectionNumber(display);
    }
    // Without a wake-up descriptor (none could be made) the owner looks again every
    // millisecond rather than sleeping through what other threads hand it.
    int timeout = wakeDescriptor >= 0 ? limit : limit < 0 ? 1 : std::min(limit, 1);
    while (poll(descriptors, display != nullptr ? 2 : 1, timeout) < 0 && errno == EINTR) {
    }
    std::uint64_t count;
    // Resets the counter, which may stand for several signals. Left as it is, it would end the
    // next poll() at once.
    [[maybe_unused]] ssize_t got = read(wakeDescriptor, &count, sizeof count);
    if (forPosts) {
        posted.clearAsleep();
    }
    std::lock_guard guard(lock);
    // Still set when a timeout or an X event ended the wait; a later sender would then write for
    // nothing.
    sleeping = false;
}

void ThreadQueue::sleep(int limit) {
    Display* display = windowState ? windowState->display() : nullptr;
    // Events that Xlib has already read from the connection would not make poll() return.
    if (windowState && windowState->eventsWaiting()) {
        return;
    }
    sleepUnless(display, true, limit, [this] {
        return sentFirst != nullptr || woken.load(std::memory_order_relaxed) || quitPending;
    });
}

void ThreadQueue::waitForReply(const SentMessage& message) {
    for (;;) {
        // Two threads that send to each other at the same time would both wait forever if neither
        // ran what it was sent.
        runSent();
        bool done = false;
        // Neither posted messages nor X events end this wait: only a reply, or a sent message to
        // run.
        sleepUnless(nullptr, false, -1, [&] {
            done = message.done;
            return done || sentFirst != nullptr;
        });
        if (done) {
            return;
        }
    }
}

ThreadWindows* ThreadQueue::windows() {
    if (!windowState) {
        windowState = ThreadWindows::open(*this);
    }
    return windowState.get();
}

// Kept as a flag, not as a message in the queue: next() does not report it, and a second call
// before it is taken replaces the exit code.
void ThreadQueue::postQuit(int exitCode) {
    quitPending = true;
    quitCode = exitCode;
}

bool ThreadQueue::takeQuit(MSG& message, bool remove) {
    if (!quitPending) {
        return false;
    }
    message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, messageTime(), {}};
    // A caller that only looks leaves the quit pending for the next one.
    quitPending = !remove;
    return true;
}

void ThreadQueue::end() {
    // The clipboard and the windows are dealt with while the queue still accepts messages; it is
    // closed only after that.
    closeClipboardOf(thread);
    windowState.reset();
    taken.clear();
    SentMessage* waiting;
    {
        std::lock_guard guard(lock);
        ended = true;
        posted.close();
        waiting = sentFirst;
        sentFirst = sentLast = nullptr;
        sentWaiting.store(false, std::memory_order_relaxed);
    }
    while (waiting != nullptr) {
        // Read before completing, because the sender may then return and its message be gone.
        SentMessage* next = waiting->next;
        // Senders still waiting get 0 as their result; without this they would never wake.
        waiting->replyTo->complete(*waiting, 0);
        waiting = next;
    }
}

DWORD messageTime() {
    timespec now{};
    // Tick counts need no finer grain, and the coarse clock is cheaper to read.
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // Wraps after about 49.7 days, so two times should be compared by their difference, not by
    // their size.
    return static_cast<DWORD>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

} // namespace korvel::platform
