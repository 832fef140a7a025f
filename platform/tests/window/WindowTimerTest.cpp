/*
 * Checks how window timers behave through the Win32 calls: repeating, waking a waiting thread,
 * merging, restarting, calling a function, and ending with a kill or with the window. SetUp()
 * gives each test a shown window and clears the two records the tests share, messageLog for what
 * reached a window and lastTimerCall for what reached timerFunction. Tests either pump messages
 * and read those records, or take the WM_TIMER from the queue themselves and look at the MSG.
 * Where the system's own behaviour differs or is left open, onWindows selects what is expected.
 */
#include "RecordingWindowClass.h"

#include <chrono>
#include <thread>

namespace korvel::platform::testing {
namespace {

using namespace std::chrono_literals;

constexpr UINT Probe = WM_USER + 7;

// What the timer function was called with.
struct TimerCall {
    HWND hwnd = nullptr;
    UINT message = 0;
    UINT_PTR id = 0;
    int calls = 0;
};
// Global because a timer function gets no pointer of the caller's through which it could reach the
// fixture.
TimerCall lastTimerCall;

VOID CALLBACK timerFunction(HWND hwnd, UINT message, UINT_PTR id, DWORD) {
    // The old count is read before the assignment replaces the whole record, so calls goes up by
    // one while the other fields hold the latest call.
    lastTimerCall = {hwnd, message, id, lastTimerCall.calls + 1};
}

VOID CALLBACK strayFunction(HWND, UINT, UINT_PTR, DWORD) {
    ADD_FAILURE() << "a function no timer names was called";
}

class WindowTimerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp() only leaves that function, so it has to be
        // asked for here before a window is made.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        hwnd = topLevel();
        ASSERT_NE(hwnd, nullptr);
        showAndSettle(hwnd);
        // Cleared after the window is shown, so that a test counts only what it causes itself.
        messageLog.clear();
        lastTimerCall = {};
    }

    // Takes the WM_TIMER that waits, if one does.
    bool takeTimer(MSG& msg, UINT remove = PM_REMOVE) {
        // Never waits: with nothing queued for this window it returns false at once. PM_NOREMOVE
        // looks without taking.
        return PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, remove) != FALSE;
    }

    HWND hwnd = nullptr;
};

TEST_F(WindowTimerTest, ATimerRepeatsWithItsIdUntilKilled) {
    ASSERT_NE(SetTimer(hwnd, 7, 20, nullptr), 0u);
    ASSERT_TRUE(pumpUntil([&] { return messageLog.count(hwnd, WM_TIMER) >= 3; }));
    for (const Logged& entry : messageLog.of(hwnd, WM_TIMER)) {
        EXPECT_EQ(entry.wParam, 7u);
        // lParam carries the timer's function, and this timer was set without one.
        EXPECT_EQ(entry.lParam, 0);
    }
    EXPECT_TRUE(KillTimer(hwnd, 7));
    messageLog.clear();
    // Four periods of 20 ms, long enough for a timer that survived the kill to show up.
    pumpFor(80ms);
    EXPECT_EQ(messageLog.count(hwnd, WM_TIMER), 0);
    // Cleared first, so the code read below can only come from the failing KillTimer.
    SetLastError(0);
    EXPECT_FALSE(KillTimer(hwnd, 7)) << "killed already";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(WindowTimerTest, AWaitingGetMessageWakesForTheTimerAndNoSooner) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NE(SetTimer(hwnd, 3, 60, nullptr), 0u);
    MSG msg{};
    // GetMessageA gives -1 for an error and 0 for WM_QUIT, hence the comparison with 0 instead of
    // a truth test.
    ASSERT_GT(GetMessageA(&msg, hwnd, WM_TIMER, WM_TIMER), 0);
    // The message clock counts in coarse steps of a few milliseconds.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 3u);
    KillTimer(hwnd, 3);
}

TEST_F(WindowTimerTest, ExpiriesNobodyTookComeAsOneAfterPostedMessages) {
    ASSERT_NE(SetTimer(hwnd, 1, 10, nullptr), 0u);
    // Sleeps without pumping, so the 10 ms timer expires again and again while nobody takes its
    // message.
    std::this_thread::sleep_for(80ms);
    ASSERT_TRUE(PostMessageA(hwnd, Probe, 0, 0));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, Probe) << "a posted message comes before the timer";
    ASSERT_TRUE(takeTimer(msg, PM_NOREMOVE));
    ASSERT_TRUE(takeTimer(msg, PM_NOREMOVE)) << "looking leaves it waiting";
    ASSERT_TRUE(takeTimer(msg));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_FALSE(takeTimer(msg)) << "eight periods passed, one message";
    KillTimer(hwnd, 1);
}

TEST_F(WindowTimerTest, SettingATimerAgainRestartsItWithTheNewTime) {
    ASSERT_NE(SetTimer(hwnd, 2, 10, nullptr), 0u);
    // The same window and id replace the first timer instead of adding a second one.
    ASSERT_NE(SetTimer(hwnd, 2, 100000, nullptr), 0u);
    // Timer 5 serves as the clock: by its second message, timer 2 would have come too had it kept
    // its 10 ms.
    ASSERT_NE(SetTimer(hwnd, 5, 10, nullptr), 0u);
    ASSERT_TRUE(pumpUntil([&] { return messageLog.count(hwnd, WM_TIMER) >= 2; }));
    for (const Logged& entry : messageLog.of(hwnd, WM_TIMER)) {
        EXPECT_EQ(entry.wParam, 5u) << "timer 2 waits its new time";
    }
    EXPECT_TRUE(KillTimer(hwnd, 2));
    EXPECT_TRUE(KillTimer(hwnd, 5));
}

TEST_F(WindowTimerTest, DispatchCallsTheTimersFunctionAndNoForgedOne) {
    ASSERT_NE(SetTimer(hwnd, 4, 10, &timerFunction), 0u);
    MSG msg{};
    ASSERT_TRUE(pumpUntil([&] { return lastTimerCall.calls >= 2; }));
    EXPECT_EQ(lastTimerCall.hwnd, hwnd);
    EXPECT_EQ(lastTimerCall.message, WM_TIMER);
    EXPECT_EQ(lastTimerCall.id, 4u);
    EXPECT_EQ(messageLog.count(hwnd, WM_TIMER), 0) << "the function takes the window's place";
    // Killed before the next part, so that no timer 4 is left to account for the message posted
    // there.
    EXPECT_TRUE(KillTimer(hwnd, 4));

    if (korvel::testing::onWindows) {
        // Windows documents calling whatever function a WM_TIMER names.
        return;
    }
    // The message names strayFunction in lParam, as a real timer's would. Following it would fail
    // the test through ADD_FAILURE; instead the window's count goes from 0 to 1.
    ASSERT_TRUE(PostMessageA(hwnd, WM_TIMER, 4, reinterpret_cast<LPARAM>(&strayFunction)));
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE));
    DispatchMessageA(&msg);
    EXPECT_EQ(messageLog.count(hwnd, WM_TIMER), 1) << "a forged one goes to the window";
}

TEST_F(WindowTimerTest, TimersBelongToWindowsOfTheCallingThread) {
    // Windows itself accepts a null window and makes a timer for the thread, so this refusal is
    // expected elsewhere only.
    if (!korvel::testing::onWindows) {
        SetLastError(0);
        EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u) << "no thread timers";
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    }
    // Joined at once, so the window and the fixture captured by reference outlive the thread.
    std::thread([&] {
        SetLastError(0);
        EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
        if (!korvel::testing::onWindows) {
            EXPECT_EQ(GetLastError(), ERROR_WINDOW_OF_OTHER_THREAD);
        }
        EXPECT_FALSE(KillTimer(hwnd, 1));
    }).join();
}

TEST_F(WindowTimerTest, TimersGoWithTheirWindow) {
    HWND doomed = topLevel();
    ASSERT_NE(SetTimer(doomed, 1, 10, nullptr), 0u);
    ASSERT_TRUE(DestroyWindow(doomed));
    // Cleared after the destruction, so only a WM_TIMER arriving during the six periods pumped
    // next would count.
    messageLog.clear();
    pumpFor(60ms);
    EXPECT_EQ(messageLog.count(doomed, WM_TIMER), 0) << "its timers went with the window";
    EXPECT_FALSE(KillTimer(doomed, 1));
}

} // namespace
} // namespace korvel::platform::testing
