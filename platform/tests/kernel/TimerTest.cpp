/*
 * Checks waitable timers against the Win32 contract: when they signal, what a wait does to the
 * signal, and which arguments they refuse. The fixture makes a new auto-reset timer for each of
 * its tests and closes it afterwards; the manual-reset and argument tests make their own. Elapsed
 * times are held to lower bounds, since a busy machine may wake a thread late, and the 10-second
 * waits keep a lost signal from hanging the run.
 */
#include "platform/windows.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A negative due time counts from now, in units of 100 ns, so one millisecond is 10000 units: 50
// ms becomes -500000.
LARGE_INTEGER relative(std::chrono::milliseconds delay) {
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(delay.count()) * 10000;
    return due;
}

class Timer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(timer, nullptr); }
    void TearDown() override { CloseHandle(timer); }

    bool set(LARGE_INTEGER due, LONG period = 0) {
        return SetWaitableTimer(timer, &due, period, nullptr, nullptr, FALSE) == TRUE;
    }

    void waitForSignal() { EXPECT_EQ(WaitForSingleObject(timer, 10000), WAIT_OBJECT_0); }

    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
};

TEST_F(Timer, IsNotSignalledUntilSet) {
    EXPECT_EQ(WaitForSingleObject(timer, 20), WAIT_TIMEOUT);
}

TEST_F(Timer, RelativeDueTimeSignalsOnceAndTheWaitConsumesIt) {
    const auto start = Clock::now();
    ASSERT_TRUE(set(relative(50ms)));
    EXPECT_EQ(WaitForSingleObject(timer, 10000), WAIT_OBJECT_0);
    EXPECT_GE(Clock::now() - start, 50ms);
    EXPECT_EQ(WaitForSingleObject(timer, 80), WAIT_TIMEOUT) << "a one-shot timer signals once";
}

// A period far longer than any wait here tells "at once" from "after a period" on a busy machine.
TEST_F(Timer, TheShortestRelativeDueTimeFiresAtOnce) {
    LARGE_INTEGER due;
    due.QuadPart = -1;
    ASSERT_TRUE(set(due, 60000));
    EXPECT_EQ(WaitForSingleObject(timer, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(timer, 100), WAIT_TIMEOUT) << "the next expiry is a period away";
}

TEST_F(Timer, AbsoluteDueTimeIsAFileTime) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    LARGE_INTEGER due;
    due.LowPart = now.dwLowDateTime;
    due.HighPart = static_cast<LONG>(now.dwHighDateTime);
    // 60 ms in FILETIME units of 100 ns. The check below asks for 50 ms, which leaves 10 ms for
    // differences between the system clock and the steady one.
    due.QuadPart += 60 * 10000;
    const auto start = Clock::now();
    ASSERT_TRUE(set(due));
    EXPECT_EQ(WaitForSingleObject(timer, 10000), WAIT_OBJECT_0);
    EXPECT_GE(Clock::now() - start, 50ms);

    // A positive value is absolute, so 1 lies just after the start of 1601. The wait above used up
    // the first signal, so the zero-length wait below can succeed only through this setting.
    due.QuadPart = 1;
    ASSERT_TRUE(set(due));
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_OBJECT_0) << "a due time in the past has passed";
}

TEST_F(Timer, MissedPeriodsDoNotPileUp) {
    // Expiries fall near 1, 101, 201, 301 and 401 ms, before the sleep ends at 450, with nobody
    // waiting. The last wait then catches the one near 501 ms.
    ASSERT_TRUE(set(relative(1ms), 100));
    Sleep(450);
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_TIMEOUT) << "five expiries collapsed into one";
    EXPECT_EQ(WaitForSingleObject(timer, 10000), WAIT_OBJECT_0);
}

TEST_F(Timer, CancelStopsIt) {
    ASSERT_TRUE(set(relative(30ms), 30));
    EXPECT_EQ(CancelWaitableTimer(timer), TRUE);
    EXPECT_EQ(WaitForSingleObject(timer, 100), WAIT_TIMEOUT);
}

TEST_F(Timer, SettingAgainRestartsIt) {
    if (korvel::testing::underWine) {
        GTEST_SKIP() << "Wine leaves a signalled timer signalled when it is set again";
    }
    ASSERT_TRUE(set(relative(1ms)));
    // Lets the first expiry signal the timer and leaves that signal unconsumed, so the zero-length
    // wait below can tell whether setting again cleared it.
    Sleep(20);
    const auto start = Clock::now();
    ASSERT_TRUE(set(relative(60ms)));
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_TIMEOUT) << "setting clears the signal";
    waitForSignal();
    EXPECT_GE(Clock::now() - start, 60ms);
}

TEST_F(Timer, WakesAWaiterOnAnotherThread) {
    DWORD result = WAIT_FAILED;
    const HANDLE waiter = CreateThread(
        nullptr, 0, [](LPVOID timer) -> DWORD { return WaitForSingleObject(timer, INFINITE); },
        timer, 0, nullptr);
    // Gives the thread time to block first. If it is slower than that, the auto-reset signal stays
    // until its wait takes it, so the result is the same.
    Sleep(20);
    ASSERT_TRUE(set(relative(10ms)));
    EXPECT_EQ(WaitForSingleObject(waiter, 10000), WAIT_OBJECT_0);
    GetExitCodeThread(waiter, &result);
    EXPECT_EQ(result, WAIT_OBJECT_0);
    CloseHandle(waiter);
}

TEST(ManualResetTimer, StaysSignalledForEveryWait) {
    const HANDLE timer = CreateWaitableTimerA(nullptr, TRUE, nullptr);
    const LARGE_INTEGER due = relative(1ms);
    ASSERT_EQ(SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE), TRUE);
    EXPECT_EQ(WaitForSingleObject(timer, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_OBJECT_0);
    CloseHandle(timer);
}

TEST(TimerArguments, AreChecked) {
    if (korvel::testing::underWine) {
        GTEST_SKIP() << "Wine takes a negative period, which fails on Windows";
    }
    const HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    const LARGE_INTEGER due = relative(1ms);
    SetLastError(0);
    EXPECT_EQ(SetWaitableTimer(timer, nullptr, 0, nullptr, nullptr, FALSE), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetWaitableTimer(timer, &due, -1, nullptr, nullptr, FALSE), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(timer);
    EXPECT_EQ(SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CancelWaitableTimer(timer), FALSE);
}

} // namespace
