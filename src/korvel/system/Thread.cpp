#include "korvel/system/Thread.h"

#include "korvel/container/Chain.h"
#include "korvel/object/StartupOrder.h"
#include "korvel/system/Mutex.h"

#include "platform/user.h"

namespace korvel::system {

namespace {

struct ThreadSlot {
    ThreadSlot() : index(TlsAlloc()) {}
    DWORD index;
};

struct MainThreadAdoption {
    MainThreadAdoption() { Thread::adopt(); }
};

container::Chain<Thread> threads __attribute__((init_priority(object::startup::threadRegistry)));
Mutex threadsLock __attribute__((init_priority(object::startup::threadRegistry)));
ThreadSlot threadSlot __attribute__((init_priority(object::startup::threadRegistry)));
MainThreadAdoption mainThreadAdoption
    __attribute__((init_priority(object::startup::threadRegistry)));

void registerThread(Thread* thread) {
    threadsLock.lock();
    threads.append(thread);
    threadsLock.unlock();
}

void unregisterThread(Thread* thread) {
    threadsLock.lock();
    threads.remove(thread);
    threadsLock.unlock();
}

Thread* findThread(DWORD id) {
    Thread* found = nullptr;
    threadsLock.lock();
    for (Thread* thread : threads) {
        if (thread->getId() == id) {
            found = thread;
            break;
        }
    }
    threadsLock.unlock();
    return found;
}

} // namespace

// Drops the registry's reference to the calling thread's adopted Thread when the thread's
// thread-local objects go, so that an ended thread leaves nothing behind and a later thread
// given the same system id is adopted afresh.
struct Thread::AdoptionEnd {
    Thread* thread = nullptr;

    ~AdoptionEnd() {
        adoptionEnded = true;
        if (thread != nullptr) {
            TlsSetValue(threadSlot.index, nullptr);
            thread->id.store(0, std::memory_order_relaxed);
            unregisterThread(thread);
        }
    }

    static thread_local AdoptionEnd ofThisThread;
    // Set once the record has gone: a thread that asks again while it ends is adopted for
    // the rest of the process, as the main thread is.
    static thread_local bool adoptionEnded;
};

thread_local Thread::AdoptionEnd Thread::AdoptionEnd::ofThisThread;
thread_local bool Thread::AdoptionEnd::adoptionEnded = false;

Thread::Thread() = default;

Thread::~Thread() {
    if (HANDLE last = handle.load(); last != nullptr) {
        CloseHandle(last);
    }
}

bool Thread::start(bool wait) {
    if (getId() != 0) {
        return true;
    }
    // The last run may still be in its clean-up, which touches this object's count and link.
    if (HANDLE last = handle.exchange(nullptr); last != nullptr) {
        WaitForSingleObject(last, INFINITE);
        CloseHandle(last);
    }
    acquire();
    registerThread(this);
    started.reset();
    DWORD newId = 0;
    HANDLE created = CreateThread(nullptr, 0, threadEntry, this, CREATE_SUSPENDED, &newId);
    id.store(newId, std::memory_order_relaxed);
    handle.store(created);
    ResumeThread(created);
    // A short run may end, and clear `started`, before this thread looks; the wait then
    // ends with the thread instead of waiting for a signal that has come and gone.
    while (wait && !started.wait(1) && WaitForSingleObject(created, 0) == WAIT_TIMEOUT) {
    }
    return true;
}

bool Thread::join() {
    if (current() == this || !isStarted()) {
        return false;
    }
    return WaitForSingleObject(handle.load(), INFINITE) == WAIT_OBJECT_0;
}

bool Thread::awaitEnd() {
    HANDLE last = handle.load();
    if (last == nullptr || current() == this) {
        return false;
    }
    return WaitForSingleObject(last, INFINITE) == WAIT_OBJECT_0;
}

Thread* Thread::current() {
    if (auto* thread = static_cast<Thread*>(TlsGetValue(threadSlot.index)); thread != nullptr) {
        return thread;
    }
    if (Thread* thread = findThread(GetCurrentThreadId()); thread != nullptr) {
        TlsSetValue(threadSlot.index, thread);
        return thread;
    }
    Thread* thread = adopt();
    if (!AdoptionEnd::adoptionEnded) {
        AdoptionEnd::ofThisThread.thread = thread;
    }
    return thread;
}

// The registry holds the only reference to an adopted Thread, so dropping it when the thread
// ends, or clearing the registry at exit, destroys the object instead of leaking it.
Thread* Thread::adopt() {
    auto* thread = new Thread();
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    thread->handle.store(self);
    thread->id.store(GetCurrentThreadId(), std::memory_order_relaxed);
    registerThread(thread);
    thread->release();
    TlsSetValue(threadSlot.index, thread);
    return thread;
}

types::String Thread::getClassName() const {
    return Object::getClassName() + ":Thread";
}

bool Thread::run() {
    return true;
}

DWORD WINAPI Thread::threadEntry(LPVOID parameter) {
    auto* thread = static_cast<Thread*>(parameter);
    MSG message;
    PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    TlsSetValue(threadSlot.index, thread);
    thread->started.set();
    try {
        thread->run();
    } catch (...) {
        // A thread's failure ends its run; the clean-up below still happens.
    }
    // The id goes first: whoever sees `started` cleared finds the object ready to start.
    thread->id.store(0, std::memory_order_relaxed);
    thread->started.reset();
    unregisterThread(thread);
    thread->release();
    return 0;
}

} // namespace korvel::system
