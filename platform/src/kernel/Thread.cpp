/*
 * Runs Win32 threads on pthreads. CreateThread packs the routine, its parameter and a shared
 * ThreadObject into a StartRecord; threadMain unpacks it on the new thread, publishes the thread's
 * id and waits out any suspension. The creator blocks until that id is known, so it can hand it
 * back. A thread-local CurrentThread holds the object for as long as the thread runs, and its
 * destructor stores the exit code and wakes waiters. A thread not started here gets its object the
 * first time one is asked for.
 */
#include "kernel/Thread.h"

#include "kernel/EndedThreads.h"
#include "kernel/Error.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace korvel::platform {

// Fork leaves the child with a new id on its one thread.
constinit thread_local DWORD cachedThreadId = 0;

namespace {

// Holds the calling thread's object; the thread counts as ended when this goes. On threads
// made by CreateThread it is made first, so it goes after all other thread-local objects.
struct CurrentThread {
    std::shared_ptr<ThreadObject> object;
    DWORD exitCode = 0;
    bool madeByCreateThread = false;

    // The pthread is listed with EndedThreads before finish() signals, so whoever wakes from a
    // wait on this thread finds it already listed. Adopted threads are not listed, as CreateThread
    // did not start them.
    ~CurrentThread() {
        if (madeByCreateThread)
            EndedThreads::instance().add(pthread_self());
        if (object)
            object->finish(exitCode);
    }
};

thread_local CurrentThread currentThread;

// Runs in the child after a fork; the zero makes the next GetCurrentThreadId() ask the kernel
// again.
void forgetThreadId() {
    cachedThreadId = 0;
}

struct StartRecord {
    std::shared_ptr<ThreadObject> thread;
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
};

void* threadMain(void* argument) {
    std::unique_ptr<StartRecord> start(static_cast<StartRecord*>(argument));
    currentThread.object = start->thread;
    currentThread.madeByCreateThread = true;
    start->thread->begin(GetCurrentThreadId());
    const LPTHREAD_START_ROUTINE routine = start->routine;
    const LPVOID parameter = start->parameter;
    // Routine and parameter are copied out first, so the record is freed before the routine runs,
    // however long that takes.
    start.reset();
    // The code is only parked here. Until the thread-local destructor passes it to finish(),
    // GetExitCodeThread still reports STILL_ACTIVE.
    currentThread.exitCode = routine(parameter);
    return nullptr;
}

// The pseudo handle means whichever thread is calling, so it is resolved here instead of being
// looked up as an object.
std::shared_ptr<ThreadObject> findThread(HANDLE thread) {
    if (thread == GetCurrentThread())
        return currentThreadObject();
    return findObject<ThreadObject>(thread);
}

class ThreadAttributes {
public:
    ThreadAttributes() : status(pthread_attr_init(&attributes)) {}
    ~ThreadAttributes() {
        if (status == 0)
            pthread_attr_destroy(&attributes);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    // Returns 0 or a pthread error number, including one kept from the constructor. Zero keeps the
    // default stack size; other sizes are raised to the pthread minimum and rounded up to whole
    // pages. With 4096-byte pages and a lower minimum, 100000 gives 104095 / 4096 = 25 pages, so
    // 102400.
    int prepare(SIZE_T stackSize) {
        if (status != 0)
            return status;
        if (stackSize == 0)
            return 0;
        const SIZE_T page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
        SIZE_T size = std::max<SIZE_T>(stackSize, PTHREAD_STACK_MIN);
        size = (size + page - 1) / page * page;
        return pthread_attr_setstacksize(&attributes, size);
    }

    const pthread_attr_t* get() const { return &attributes; }

private:
    pthread_attr_t attributes;
    int status;
};

} // namespace

ThreadObject::ThreadObject(DWORD suspendCount, DWORD id)
    : Waitable(ObjectKind::Thread), suspendCount(suspendCount), id(id) {}

void ThreadObject::begin(DWORD threadId) {
    std::unique_lock guard(lock);
    id = threadId;
    // The id goes out before the suspension wait. In the other order, CreateThread with
    // CREATE_SUSPENDED would block in waitForId() and never return the handle needed to resume the
    // thread.
    changed.notify_all();
    changed.wait(guard, [this] { return suspendCount == 0; });
}

DWORD ThreadObject::waitForId() {
    std::unique_lock guard(lock);
    changed.wait(guard, [this] { return id != 0; });
    return id;
}

DWORD ThreadObject::resume() {
    std::lock_guard guard(lock);
    const DWORD previous = suspendCount;
    // The count stops at zero: resuming a running thread changes nothing and returns 0, while
    // resuming one created suspended takes 1 to 0, wakes begin() and returns 1.
    if (suspendCount > 0 && --suspendCount == 0)
        changed.notify_all();
    return previous;
}

void ThreadObject::finish(DWORD exitCode) {
    std::lock_guard guard(lock);
    code = exitCode;
    finished = true;
    changed.notify_all();
}

DWORD ThreadObject::exitCode() {
    std::lock_guard guard(lock);
    return code;
}

// Leaves `finished` set, so an ended thread stays signalled for every later wait.
std::optional<DWORD> ThreadObject::tryAcquire() {
    if (!finished)
        return std::nullopt;
    return WAIT_OBJECT_0;
}

std::shared_ptr<ThreadObject> currentThreadObject() {
    if (!currentThread.object) {
        try {
            // An adopted thread is already running, so it starts with its id known and no
            // suspension, and never goes through begin(). Its exit code will be 0, as only
            // threadMain sets another.
            currentThread.object = std::make_shared<ThreadObject>(0, GetCurrentThreadId());
        } catch (const std::bad_alloc&) {
            return fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
        }
    }
    return currentThread.object;
}

} // namespace korvel::platform

using namespace korvel::platform;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize,
                           LPTHREAD_START_ROUTINE startAddress, LPVOID parameter,
                           DWORD creationFlags, LPDWORD threadId) {
    if (!startAddress)
        return fail(ERROR_INVALID_PARAMETER, HANDLE{});
    std::unique_ptr<StartRecord> start;
    try {
        start.reset(new StartRecord{
            std::make_shared<ThreadObject>((creationFlags & CREATE_SUSPENDED) ? 1 : 0),
            startAddress, parameter});
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, HANDLE{});
    }
    // A reference of its own is needed, because the new thread may free the start record before
    // waitForId() is called below.
    const std::shared_ptr<ThreadObject> thread = start->thread;
    // The handle comes before the thread, so a failure here leaves no running thread behind; if
    // pthread_create fails instead, the handle is simply removed.
    const HANDLE handle = HandleTable::instance().add(thread);
    if (!handle)
        return nullptr;

    EndedThreads::instance().reap();
    ThreadAttributes attributes;
    int error = attributes.prepare(stackSize);
    pthread_t posixThread;
    if (error == 0)
        error = pthread_create(&posixThread, attributes.get(), threadMain, start.get());
    if (error != 0) {
        HandleTable::instance().remove(handle);
        return fail(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : errorFromErrno(error), HANDLE{});
    }
    // From a successful pthread_create on, threadMain owns the record and may already have deleted
    // it; release() only drops the pointer.
    start.release();
    const DWORD id = thread->waitForId();
    if (threadId)
        *threadId = id;
    SetLastError(ERROR_SUCCESS);
    return handle;
}

DWORD WINAPI ResumeThread(HANDLE thread) {
    const auto object = findThread(thread);
    if (!object)
        return static_cast<DWORD>(-1);
    return object->resume();
}

BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    if (!exitCode)
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    const auto object = findThread(thread);
    if (!object)
        return FALSE;
    *exitCode = object->exitCode();
    return TRUE;
}

DWORD WINAPI GetCurrentThreadId() {
    if (cachedThreadId == 0) {
        static std::once_flag registered;
        // The fork handler is registered once per process, before any id is cached.
        std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, forgetThreadId); });
        cachedThreadId = static_cast<DWORD>(gettid());
    }
    return cachedThreadId;
}

HANDLE WINAPI GetCurrentThread() {
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));
}

HANDLE WINAPI GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}

VOID WINAPI Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            pause();
    }
    // 1500 ms becomes 1 s and 500000000 ns, which keeps the nanosecond part below one second as
    // nanosleep requires.
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000};
    // An interrupted nanosleep writes back the time left, so signals do not cut the sleep short or
    // start it over.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}
