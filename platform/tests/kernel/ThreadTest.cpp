/*
 * Checks threads made with CreateThread from start and suspension to exit code and signalled
 * handle, along with thread ids, the pseudo-handle, thread-local slots and Sleep. Several tests
 * share recordAndReturn as the thread's body; it reports through a Probe on the test's stack and
 * can be held back by an event. The test must therefore wait for the thread before it closes that
 * event or returns. Other tests use std::thread, which shows that the calls also work on threads
 * CreateThread did not make.
 */
#include "platform/windows.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Handed to the thread by pointer, so it must outlive the thread. The first two fields are atomic
// because the test may read them while the thread runs. The handle is set before the thread is
// created, and null means that the thread ends without waiting.
struct Probe {
    std::atomic<bool> ran = false;
    std::atomic<DWORD> id = 0;
    HANDLE release = nullptr;
};

DWORD WINAPI recordAndReturn(LPVOID parameter) {
    auto* probe = static_cast<Probe*>(parameter);
    probe->id = GetCurrentThreadId();
    probe->ran = true;
    if (probe->release)
        WaitForSingleObject(probe->release, INFINITE);
    // Differs from STILL_ACTIVE, so the exit code cannot be taken for that of a running thread.
    return 42;
}

TEST(Thread, RunsAndIsSignalledWhenItEnds) {
    Probe probe;
    // Holds the thread until SetEvent, so the checks for a running thread do not depend on timing.
    probe.release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    const HANDLE thread = CreateThread(nullptr, 0, recordAndReturn, &probe, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_EQ(GetExitCodeThread(thread, &code), TRUE);
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT) << "still running";
    SetEvent(probe.release);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "stays signalled";
    EXPECT_EQ(probe.id, id) << "the reported id is the thread's own";
    EXPECT_EQ(GetExitCodeThread(thread, &code), TRUE);
    EXPECT_EQ(code, 42u);
    CloseHandle(thread);
    CloseHandle(probe.release);
}

TEST(Thread, CreatedSuspendedWaitsForResume) {
    Probe probe;
    DWORD id = 0;
    const HANDLE thread =
        CreateThread(nullptr, 64 * 1024, recordAndReturn, &probe, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u) << "the id is known before the thread runs";
    EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
    EXPECT_FALSE(probe.ran);
    // ResumeThread returns the suspend count from before the call: 1 for a thread created
    // suspended, then 0 once it is no longer suspended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(probe.ran);
    EXPECT_EQ(ResumeThread(thread), 0u) << "not suspended any more";
    CloseHandle(thread);
}

TEST(Thread, KeepsRunningWhenItsHandleIsClosed) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows reuses a closed handle's value at once; the layer's handles carry "
                        "a generation";
    }
    Probe probe;
    probe.release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = CreateThread(nullptr, 0, recordAndReturn, &probe, 0, nullptr);
    HANDLE duplicate = nullptr;
    // DUPLICATE_CLOSE_SOURCE closes the original in the same call, so the duplicate is then the
    // only handle to the thread.
    ASSERT_EQ(DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &duplicate, 0,
                              FALSE, DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE),
              TRUE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED) << "the source was closed";
    SetEvent(probe.release);
    EXPECT_EQ(WaitForSingleObject(duplicate, INFINITE), WAIT_OBJECT_0);
    CloseHandle(duplicate);
    CloseHandle(probe.release);
}

// Stands for the per-thread state of other parts, such as a message queue.
struct SlowFarewell {
    std::atomic<bool>* gone = nullptr;
    ~SlowFarewell() {
        if (!gone)
            return;
        // The delay makes a wrong order visible: if the handle were signalled before the
        // destructors had run, the wait would return with the flag still false.
        Sleep(30);
        *gone = true;
    }
};

thread_local SlowFarewell farewell;

TEST(Thread, IsSignalledOnlyAfterItsThreadLocalObjectsAreGone) {
    std::atomic<bool> gone = false;
    const HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
            // Using the variable gives this thread its own instance, whose destructor runs after
            // the start routine has returned.
            farewell.gone = static_cast<std::atomic<bool>*>(parameter);
            return 0;
        },
        &gone, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(gone);
    CloseHandle(thread);
}

TEST(Thread, ANullStartRoutineIsRefused) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows makes the thread, which faults as it starts";
    }
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// GetCurrentThread gives a pseudo-handle that means whichever thread uses it. Duplicating it
// yields a real handle tied to the calling thread, which the caller must close.
HANDLE duplicateCurrentThread() {
    HANDLE handle = nullptr;
    EXPECT_EQ(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle,
                              0, FALSE, DUPLICATE_SAME_ACCESS),
              TRUE);
    return handle;
}

TEST(Thread, DuplicatingThePseudoHandleGivesAWaitableHandleToAnyThread) {
    EXPECT_NE(GetCurrentThread(), GetCurrentProcess());
    const HANDLE main = duplicateCurrentThread();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main, GetCurrentThread());
    EXPECT_EQ(WaitForSingleObject(main, 0), WAIT_TIMEOUT) << "the main thread is running";
    CloseHandle(main);

    HANDLE foreign = nullptr;
    const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const HANDLE proceed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        foreign = duplicateCurrentThread();
        SetEvent(ready);
        WaitForSingleObject(proceed, INFINITE);
    });
    // The other thread writes its handle before it sets this event, and it is read here only after
    // the wait, so a plain variable is enough.
    WaitForSingleObject(ready, INFINITE);
    EXPECT_EQ(WaitForSingleObject(foreign, 0), WAIT_TIMEOUT);
    SetEvent(proceed);
    other.join();
    // Allows up to a second, since join by itself says nothing about when the handle is signalled.
    EXPECT_EQ(WaitForSingleObject(foreign, 1000), WAIT_OBJECT_0)
        << "signalled when the thread ended";
    CloseHandle(foreign);
    CloseHandle(ready);
    CloseHandle(proceed);
}

TEST(Thread, IdsDifferBetweenThreads) {
    const DWORD self = GetCurrentThreadId();
    EXPECT_EQ(GetCurrentThreadId(), self);
    DWORD other = 0;
    // The join comes before the checks, so the plain variable is written before it is read.
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, self);
}

TEST(ThreadLocalStorage, SlotsStartNullOnEveryThreadAndHoldPerThreadValues) {
    const DWORD index = TlsAlloc();
    ASSERT_NE(index, TLS_OUT_OF_INDEXES);
    // Null is also a valid slot value, so the last error is what tells success from failure.
    // Starting from another code shows that the call resets it.
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "a successful get clears the last error";
    int mine = 1;
    int theirs = 2;
    EXPECT_EQ(TlsSetValue(index, &mine), TRUE);
    std::thread([&] {
        // The index is shared by the threads but the value is not: the pointer stored by the main
        // thread must not show here, nor this thread's value there afterwards.
        EXPECT_EQ(TlsGetValue(index), nullptr);
        TlsSetValue(index, &theirs);
        EXPECT_EQ(TlsGetValue(index), &theirs);
    }).join();
    EXPECT_EQ(TlsGetValue(index), &mine);
    EXPECT_EQ(TlsFree(index), TRUE);
}

TEST(ThreadLocalStorage, AFreedIndexComesBackNull) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows checks a slot index against its range only";
    }
    const DWORD index = TlsAlloc();
    int value = 0;
    TlsSetValue(index, &value);
    TlsFree(index);
    SetLastError(0);
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(TlsSetValue(index, &value), FALSE);
    EXPECT_EQ(TlsFree(index), FALSE);
    // The slot still held a pointer when it was freed. Getting the same index back shows that the
    // old value is gone, not merely that a different slot is empty.
    const DWORD again = TlsAlloc();
    EXPECT_EQ(again, index) << "the lowest free index is reused";
    EXPECT_EQ(TlsGetValue(again), nullptr);
    TlsFree(again);
}

TEST(Sleep, SleepsAtLeastTheTimeAsked) {
    const auto start = std::chrono::steady_clock::now();
    Sleep(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    // A time of zero only has to return; nothing is measured.
    Sleep(0);
}

} // namespace
