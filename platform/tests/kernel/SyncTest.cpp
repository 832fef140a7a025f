/*
 * Checks mutexes, events, timed waits, handle lifetimes and the per-thread last error. Each test
 * makes its own kernel objects, and second threads are joined before the test ends, which also
 * fixes the point at which a thread is known to be over. A timeout of 0 asks for an object's state
 * at once, while a long one such as 10000 ms is a limit that keeps a missed wake-up from hanging
 * the test. Several handle tests skip on Windows, because they rely on a closed handle's value not
 * coming back.
 */
#include "platform/windows.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Runs body on a thread of its own and waits for it.
void onOtherThread(const std::function<void()>& body) {
    // Once join returns, the thread has ended and its thread-local destructors have run. The
    // abandonment tests need this before they look at the mutex.
    std::thread(body).join();
}

HANDLE newMutex(BOOL initialOwner = FALSE) {
    return CreateMutexA(nullptr, initialOwner, nullptr);
}

TEST(Mutex, IsRecursiveForItsOwner) {
    const HANDLE mutex = newMutex();
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    // The two waits above took the mutex twice, so one release leaves it owned and the other
    // thread's wait times out. Only the second release frees it.
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    onOtherThread([&] { EXPECT_EQ(WaitForSingleObject(mutex, 20), WAIT_TIMEOUT); });
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    onOtherThread([&] {
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    });
    EXPECT_EQ(CloseHandle(mutex), TRUE);
}

TEST(Mutex, ReleaseByANonOwnerFails) {
    // Being created as owner counts as one acquisition, so this thread can release once without
    // having waited.
    const HANDLE mutex = newMutex(TRUE);
    onOtherThread([&] {
        SetLastError(0);
        EXPECT_EQ(ReleaseMutex(mutex), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    });
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    SetLastError(0);
    EXPECT_EQ(ReleaseMutex(mutex), FALSE) << "released once too often";
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    CloseHandle(mutex);
}

TEST(Mutex, AThreadEndingWhileOwningItAbandonsIt) {
    const HANDLE mutex = newMutex();
    onOtherThread([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); });
    EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED);
    // An abandoned wait still hands over ownership, so the mutex must be released as after a
    // normal wait.
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "abandonment is reported once";
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TEST(Mutex, AThreadEndingAbandonsEveryMutexItStillOwnsAmongMany) {
    HANDLE mutexes[20];
    for (auto& mutex : mutexes)
        mutex = newMutex();
    onOtherThread([&] {
        for (int round = 0; round < 3; ++round)
            for (std::size_t i = 0; i < std::size(mutexes); ++i) {
                EXPECT_EQ(WaitForSingleObject(mutexes[i], 0), WAIT_OBJECT_0);
                // Rounds 0 and 1 release everything. Round 2 keeps the mutexes whose index divides
                // by 3, which are 0, 3, 6, 9, 12, 15 and 18, so the thread ends owning seven of
                // the twenty after many have come and gone.
                if (round < 2 || i % 3 != 0) {
                    EXPECT_EQ(ReleaseMutex(mutexes[i]), TRUE);
                }
            }
    });
    for (std::size_t i = 0; i < std::size(mutexes); ++i) {
        // Both results mean that this thread now owns the mutex, so the release below suits either
        // case.
        EXPECT_EQ(WaitForSingleObject(mutexes[i], 0), i % 3 == 0 ? WAIT_ABANDONED : WAIT_OBJECT_0)
            << "mutex " << i;
        ReleaseMutex(mutexes[i]);
        CloseHandle(mutexes[i]);
    }
}

TEST(Mutex, ExcludesOtherThreads) {
    const HANDLE mutex = newMutex();
    // A plain int with the mutex as its only protection: if two threads overlapped, increments
    // could be lost and the total fall short of 4 times 10000.
    int counter = 0;
    std::thread workers[4];
    for (auto& worker : workers)
        worker = std::thread([&] {
            for (int i = 0; i < 10000; ++i) {
                WaitForSingleObject(mutex, INFINITE);
                ++counter;
                ReleaseMutex(mutex);
            }
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(counter, 40000);
    CloseHandle(mutex);
}

TEST(Mutex, TimedWaitersSleepUntilReleasedAndRecurseUnderContention) {
    const HANDLE mutex = newMutex();
    int counter = 0;
    // Atomic, unlike counter, because it is also raised when the mutex is not held.
    std::atomic<int> failures = 0;
    std::thread workers[4];
    for (auto& worker : workers)
        worker = std::thread([&] {
            for (int i = 0; i < 2000; ++i) {
                // The second wait has a timeout of 0, so the owner must get the mutex again at
                // once, even while other threads sleep on it.
                if (WaitForSingleObject(mutex, 10000) != WAIT_OBJECT_0 ||
                    WaitForSingleObject(mutex, 0) != WAIT_OBJECT_0) {
                    ++failures;
                    return;
                }
                ++counter;
                // Both acquisitions must be undone, or the other workers would wait until their
                // timeout.
                if (!ReleaseMutex(mutex) || !ReleaseMutex(mutex))
                    ++failures;
            }
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(counter, 8000);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "left free";
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TEST(Mutex, ASleepingWaiterLearnsOfAbandonment) {
    const HANDLE mutex = newMutex();
    const HANDLE taken = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread owner([&] {
        WaitForSingleObject(mutex, 0);
        SetEvent(taken);
        // Gives the main thread time to fall asleep in its wait. The owner then returns without a
        // release, so the waiter has to be woken by the abandonment itself.
        Sleep(20);
    });
    // Without this wait the main thread could take the mutex before the owner does, and nothing
    // would be abandoned.
    ASSERT_EQ(WaitForSingleObject(taken, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mutex, 10000), WAIT_ABANDONED);
    owner.join();
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    CloseHandle(taken);
    CloseHandle(mutex);
}

TEST(Mutex, AThreadMayCloseAMutexItOwnsAndEnd) {
    onOtherThread([] {
        const HANDLE mutex = newMutex(TRUE);
        // The thread now owns the mutex twice, by creation and by this wait. Closing must still
        // succeed and make the handle invalid at once, and the thread then ends with nothing
        // released.
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        EXPECT_EQ(CloseHandle(mutex), TRUE);
        SetLastError(0);
        EXPECT_EQ(ReleaseMutex(mutex), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    });
}

// Made before the thread's first wait, so destroyed after whatever that wait set up.
struct LastWords {
    HANDLE mutex = nullptr;
    std::atomic<bool>* spoken = nullptr;

    ~LastWords() {
        // With a null mutex the destructor does nothing. The flag behind spoken belongs to the
        // test and outlives the thread, as onOtherThread joins it.
        if (mutex && WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0 && ReleaseMutex(mutex))
            *spoken = true;
    }
};

thread_local LastWords lastWords;

TEST(Mutex, WorksInAThreadLocalDestructor) {
    const HANDLE mutex = newMutex();
    std::atomic<bool> spoken = false;
    onOtherThread([&] {
        lastWords = {mutex, &spoken};
        WaitForSingleObject(mutex, INFINITE);
        ReleaseMutex(mutex);
    });
    EXPECT_TRUE(spoken);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "released";
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TEST(Event, ManualResetReleasesEveryWaiterUntilReset) {
    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    std::atomic<int> woken = 0;
    std::thread waiters[3];
    for (auto& waiter : waiters)
        waiter = std::thread([&] {
            if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0)
                ++woken;
        });
    // Some waiters may not have begun to wait yet. The event stays set, so they pass when they get
    // there and the count is 3 either way.
    EXPECT_EQ(SetEvent(event), TRUE);
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, 3);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "stays set";
    EXPECT_EQ(ResetEvent(event), TRUE);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Event, AutoResetReleasesOneWaitPerSet) {
    const HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "initially set";
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    // The event is either set or not, so the second call changes nothing and only one of the two
    // waits below succeeds.
    SetEvent(event);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "sets do not count up";
    CloseHandle(event);
}

TEST(Event, WaitReturnsWhenSetFromAnotherThread) {
    const HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread setter([&] {
        // The pause makes it likely that the main thread is already asleep. If the set came first,
        // the event would stay set and the wait would still succeed.
        Sleep(20);
        SetEvent(event);
    });
    EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(event);
}

TEST(Wait, TimesOutNoSoonerThanAsked) {
    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_TIMEOUT);
    // Only the lower bound is checked, since a busy machine may wake the thread much later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    CloseHandle(event);
}

TEST(Handles, ClosedAndBogusHandlesFailEveryCall) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows reuses a closed handle's value at once; the layer's handles carry "
                        "a generation";
    }
    // One handle each of a mutex, an event and a timer, so that closing is checked for different
    // kinds of object.
    const HANDLE closed[] = {newMutex(), CreateEventA(nullptr, TRUE, TRUE, nullptr),
                             CreateWaitableTimerA(nullptr, FALSE, nullptr)};
    for (const HANDLE handle : closed)
        ASSERT_EQ(CloseHandle(handle), TRUE);
    const HANDLE bogus[] = {
        nullptr,  INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x12345678), closed[0], closed[1],
        closed[2]};
    for (const HANDLE handle : bogus) {
        SCOPED_TRACE(handle);
        SetLastError(0);
        // An invalid handle must fail at once, even when the wait has no time limit.
        EXPECT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(SetEvent(handle), FALSE);
        EXPECT_EQ(ReleaseMutex(handle), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    for (const HANDLE handle : closed)
        EXPECT_EQ(CloseHandle(handle), FALSE) << "closed twice";
}

// Handles in use are looked up again and again; closing one must still end it at once, on
// the thread that closed it and on every other.
TEST(Handles, AHandleInUseFailsOnceClosed) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows reuses a closed handle's value at once; the layer's handles carry "
                        "a generation";
    }
    const HANDLE mutex = newMutex();
    const HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    const HANDLE other = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    const auto use = [&] {
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        EXPECT_EQ(ReleaseMutex(mutex), TRUE);
        EXPECT_EQ(SetEvent(event), TRUE);
        EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);
    };
    use();
    onOtherThread(use);
    // The mutex is closed on this thread and the event on another, so this thread must notice both
    // a handle it closed itself and one closed elsewhere. The third handle shows that unrelated
    // ones go on working.
    ASSERT_EQ(CloseHandle(mutex), TRUE);
    onOtherThread([&] { ASSERT_EQ(CloseHandle(event), TRUE); });
    const auto expectClosed = [&] {
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_FAILED);
        EXPECT_EQ(ReleaseMutex(mutex), FALSE);
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
        EXPECT_EQ(SetEvent(event), FALSE);
        EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0) << "still open";
    };
    expectClosed();
    onOtherThread(expectClosed);
    CloseHandle(other);
}

TEST(Handles, AClosedHandleStaysInvalidWhenItsSlotIsReused) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows reuses a closed handle's value at once; the layer's handles carry "
                        "a generation";
    }
    const HANDLE first = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(first);
    const HANDLE second = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    EXPECT_NE(first, second);
    // The new event is created set, so if the old handle reached it, this wait would succeed
    // instead of failing.
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    CloseHandle(second);
}

TEST(Handles, ObjectsOfTheWrongKindAreRejected) {
    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const HANDLE mutex = newMutex();
    SetLastError(0);
    EXPECT_EQ(ReleaseMutex(event), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetEvent(mutex), FALSE);
    // A close call meant for searches must leave the event alone; the wait below shows that its
    // handle still works.
    EXPECT_EQ(FindClose(event), FALSE);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "still open";
    CloseHandle(event);
    CloseHandle(mutex);
}

TEST(Handles, ADuplicateKeepsTheObjectAfterTheOriginalIsClosed) {
    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE duplicate = nullptr;
    ASSERT_EQ(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &duplicate, 0, FALSE,
                              DUPLICATE_SAME_ACCESS),
              TRUE);
    // Set through the original and seen through the duplicate: both handles mean the same object,
    // and closing one of them does not end it.
    SetEvent(event);
    CloseHandle(event);
    EXPECT_EQ(WaitForSingleObject(duplicate, 0), WAIT_OBJECT_0);
    CloseHandle(duplicate);
}

TEST(Handles, NamedObjectsAreNotSupported) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows names kernel objects; the layer does not";
    }
    SetLastError(0);
    // The call fails outright; it does not ignore the name and return an unnamed event.
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "shared"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, "shared"), nullptr);
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    onOtherThread([] {
        // A new thread starts without an error and does not inherit its creator's.
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        SetLastError(ERROR_ACCESS_DENIED);
    });
    EXPECT_NE(GetLastError(), ERROR_ACCESS_DENIED) << "the other thread's error stays there";
    if (!korvel::testing::onWindows) {
        // Windows' successful calls may clear it, as Wine's thread calls do.
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
}

} // namespace
