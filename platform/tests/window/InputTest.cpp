/*
 * Sends pointer and key input through the X server and checks the window messages that come out,
 * along with the capture, mouse-leave tracking and key state behind them. A test acts through
 * `input`, then calls `await`, which pumps messages until the wanted one is in `messageLog`.
 * Counts in the log add up from the end of SetUp or the last clear, so the last argument of
 * `await` numbers a message since then, not since the previous call. `left` and `right` are 100
 * pixels wide and side by side in `window`, which fixes the coordinates expected below.
 */
#include "InputTest.h"

#include <functional>
#include <thread>

namespace korvel::platform::testing {
namespace {

using namespace std::chrono_literals;

TEST_F(InputTest, MotionReachesTheChildUnderThePointerInClientCoordinates) {
    input.moveTo(right, 30, 40);
    Logged move = await(right, WM_MOUSEMOVE);
    EXPECT_EQ(move.lParam, MAKELPARAM(30, 40));
    EXPECT_EQ(move.wParam, 0u);
    // SetUp parks the pointer at (1, 1), over `left`, and then clears the log, so a count of 0
    // means this move told `left` nothing.
    EXPECT_EQ(messageLog.count(left, WM_MOUSEMOVE), 0);
}

TEST_F(InputTest, PostedMessagesComeFirstThenInputThenPainting) {
    // The three are caused in the reverse of the expected order, paint first and posted message
    // last, so the order seen must come from the queue's priorities and not from arrival.
    ASSERT_TRUE(InvalidateRect(left, nullptr, FALSE));
    input.moveTo(left, 5, 5);
    ASSERT_TRUE(PostMessageA(left, WM_USER, 0, 0));
    std::vector<UINT> order;
    pumpUntil([&] {
        order = messageLog.sequence(left, {WM_USER, WM_MOUSEMOVE, WM_PAINT});
        return order.size() >= 3;
    });
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT}));
}

TEST_F(InputTest, ButtonsCarryTheirMouseKeyFlags) {
    input.moveTo(left, 10, 20);
    struct Case {
        unsigned button;
        UINT down;
        UINT up;
        WPARAM flag;
    };
    // X numbers the buttons 1, 2 and 3 for left, middle and right. The flags describe the state
    // after the event: a press includes its own button, and a release no longer does.
    for (Case c : {Case{1, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
                   Case{2, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON},
                   Case{3, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON}}) {
        input.press(c.button);
        Logged down = await(left, c.down);
        EXPECT_EQ(down.wParam, c.flag) << c.button;
        EXPECT_EQ(down.lParam, MAKELPARAM(10, 20));
        input.release(c.button);
        Logged up = await(left, c.up);
        EXPECT_EQ(up.wParam, 0u) << c.button;
    }
    input.keyDown(KeyShiftLeft);
    input.keyDown(KeyControlLeft);
    input.press(3);
    // The loop has already logged one right press, so this one is the second. TearDown releases
    // the button and both keys.
    EXPECT_EQ(await(left, WM_RBUTTONDOWN, 2).wParam, MK_RBUTTON | MK_SHIFT | MK_CONTROL);
}

TEST_F(InputTest, AReleaseOutsideThePressedWindowGoesToTheWindowUnderThePointer) {
    input.moveTo(left, 10, 10);
    input.press(1);
    await(left, WM_LBUTTONDOWN);
    // No capture is set, so the held button must not tie the pointer to `left`, although X itself
    // goes on reporting to the window where a press began.
    input.moveTo(right, 30, 40);
    Logged move = await(right, WM_MOUSEMOVE);
    EXPECT_EQ(move.wParam, MK_LBUTTON);
    EXPECT_EQ(move.lParam, MAKELPARAM(30, 40));
    input.release(1);
    Logged up = await(right, WM_LBUTTONUP);
    EXPECT_EQ(up.lParam, MAKELPARAM(30, 40));
    EXPECT_EQ(messageLog.count(left, WM_LBUTTONUP), 0);
}

TEST_F(InputTest, CaptureTakesThePointerWhereverItIs) {
    input.moveTo(left, 10, 10);
    await(left, WM_MOUSEMOVE);
    EXPECT_EQ(SetCapture(left), nullptr);
    EXPECT_EQ(GetCapture(), left);
    input.moveTo(right, 30, 40);
    // The move before SetCapture was the first that `left` logged, so the captured one is the
    // second.
    Logged move = await(left, WM_MOUSEMOVE, 2);
    // `right` starts 100 pixels into the parent, so its x of 30 is 130 in the client coordinates
    // of `left`.
    EXPECT_EQ(move.lParam, MAKELPARAM(130, 40));
    EXPECT_EQ(messageLog.count(right, WM_MOUSEMOVE), 0);
    ASSERT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // One pixel further than the last position, so that the pointer really moves and a message is
    // due.
    input.moveTo(right, 31, 40);
    await(right, WM_MOUSEMOVE);
}

// With a button held the capture window hears the pointer beyond its own and the thread's
// windows, in its client coordinates, until the release.
TEST_F(InputTest, ACaptureHeldWithAButtonFollowsThePointerOutOfTheWindow) {
    // Moves the window away from the screen's corner, so that the pointer can go above and to the
    // left of it later. SWP_NOSIZE makes the call ignore the zero width and height.
    SetWindowPos(window, nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pumpFor(20ms);
    input.moveTo(left, 10, 10);
    input.press(1);
    await(left, WM_LBUTTONDOWN);
    SetCapture(left);
    // The parent's client area is 200 by 100, so (260, 150) lies outside `left` and its parent
    // alike.
    input.moveTo(left, 260, 150);
    Logged outside = await(left, WM_MOUSEMOVE, 2);
    EXPECT_EQ(outside.lParam, MAKELPARAM(260, 150));
    EXPECT_EQ(outside.wParam, MK_LBUTTON);
    input.moveTo(left, -20, -5);
    Logged beforeTheOrigin = await(left, WM_MOUSEMOVE, 3);
    // Each half of lParam must be read as a signed 16-bit number. LOWORD would turn -20 into
    // 65516.
    EXPECT_EQ(GET_X_LPARAM(beforeTheOrigin.lParam), -20);
    EXPECT_EQ(GET_Y_LPARAM(beforeTheOrigin.lParam), -5);
    input.release(1);
    Logged up = await(left, WM_LBUTTONUP);
    EXPECT_EQ(GET_X_LPARAM(up.lParam), -20);
    EXPECT_EQ(up.wParam, 0u);
    EXPECT_EQ(GetCapture(), left) << "a release does not end the capture";
    ReleaseCapture();
}

// The window losing the capture is told, with the window that takes it or null.
TEST_F(InputTest, LosingTheCaptureSendsCaptureChanged) {
    struct Case {
        const char* name;
        std::function<void()> loseIt;
        // The lParam expected in WM_CAPTURECHANGED: the window that gains the capture, or 0 when
        // none does.
        LPARAM taker;
        // Windows documents no WM_CAPTURECHANGED for a destroyed window (Wine sends none).
        bool onWindowsToo = true;
    };
    const Case cases[] = {
        {"released", [] { ReleaseCapture(); }, 0},
        {"taken by another window", [&] { SetCapture(right); }, reinterpret_cast<LPARAM>(right)},
        {"its window destroyed", [&] { DestroyWindow(left); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (korvel::testing::onWindows && !c.onWindowsToo) {
            continue;
        }
        // The previous case may have left the capture with `right`, and SetCapture below must find
        // none.
        ReleaseCapture();
        // Lets a case follow one that destroyed `left`. The lambdas read the member when they run,
        // so they act on the new window.
        if (!IsWindow(left)) {
            left = child(window, 0, 0, 100, 100);
        }
        EXPECT_EQ(SetCapture(left), nullptr);
        EXPECT_EQ(SetCapture(left), left) << "taking it again tells nobody";
        // Drops what the set-up of this case logged, so that the count of 1 below covers the loss
        // alone.
        messageLog.clear();
        c.loseIt();
        // For the destroyed window this also fixes the order: it hears of the lost capture before
        // its WM_DESTROY.
        EXPECT_EQ(messageLog.sequence(left, {WM_CAPTURECHANGED, WM_DESTROY}).front(),
                  WM_CAPTURECHANGED);
        ASSERT_EQ(messageLog.count(left, WM_CAPTURECHANGED), 1);
        EXPECT_EQ(messageLog.of(left, WM_CAPTURECHANGED)[0].lParam, c.taker);
        EXPECT_EQ(GetCapture(), reinterpret_cast<HWND>(c.taker));
    }
    ReleaseCapture();
}

// When the window goes out of view its grab ends, and with it the capture.
TEST_F(InputTest, HidingTheCaptureWindowEndsTheCapture) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "the capture is the layer's X pointer grab, which an unmap ends; Windows "
                        "keeps the capture of a hidden window";
    }
    SetCapture(right);
    messageLog.clear();
    // Only the parent is hidden. `right` goes out of view with it and must lose the capture all
    // the same.
    ShowWindow(window, SW_HIDE);
    Logged changed = await(right, WM_CAPTURECHANGED);
    EXPECT_EQ(changed.lParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The capture is the calling thread's: another thread sees none and cannot take it.
TEST_F(InputTest, TheCaptureBelongsToTheThread) {
    SetCapture(left);
    // Both start as `left`, so a null afterwards can only have been written by the thread.
    HWND seen = left;
    HWND taken = left;
    std::thread other([&] {
        seen = GetCapture();
        taken = SetCapture(right);
    });
    other.join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(taken, nullptr);
    // The other thread's attempt must leave this thread's capture as it was.
    EXPECT_EQ(GetCapture(), left);
    ReleaseCapture();
}

TEST_F(InputTest, TheWheelTurnsInNotchesOfWheelDelta) {
    input.moveTo(right, 5, 5);
    await(right, WM_MOUSEMOVE);
    // A positive turn is away from the user and gives +120, one WHEEL_DELTA. The next turn gives
    // -120.
    input.wheel(1);
    Logged away = await(right, WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(away.wParam), WHEEL_DELTA);
    input.wheel(-1);
    Logged towards = await(right, WM_MOUSEWHEEL, 2);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(towards.wParam), -WHEEL_DELTA);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(towards.wParam), 0);
    // Unhandled, the wheel goes on to the parent.
    EXPECT_EQ(messageLog.count(window, WM_MOUSEWHEEL), 2);
}

TEST_F(InputTest, MouseLeaveComesOnceAfterTracking) {
    input.moveTo(left, 10, 10);
    await(left, WM_MOUSEMOVE);
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, left, 0};
    ASSERT_TRUE(_TrackMouseEvent(&track));
    input.moveTo(left, 20, 20);
    await(left, WM_MOUSEMOVE, 2);
    // Moving about inside the window must not use up the tracking request.
    EXPECT_EQ(messageLog.count(left, WM_MOUSELEAVE), 0);
    input.moveTo(right, 10, 10);
    await(left, WM_MOUSELEAVE);
    // The first leave has spent the request, so a second visit without a new one gives no notice.
    // Waiting for the second move over `right` makes sure the pointer has left `left` again before
    // the count is taken.
    input.moveTo(left, 10, 10);
    input.moveTo(right, 20, 20);
    await(right, WM_MOUSEMOVE, 2);
    EXPECT_EQ(messageLog.count(left, WM_MOUSELEAVE), 1);
}

TEST_F(InputTest, MovingOntoAChildLeavesTheParent) {
    input.moveTo(window, 150, 50);
    HWND inner = child(right, 10, 10, 30, 30);
    ASSERT_NE(inner, nullptr);
    pumpFor(20ms);
    input.moveTo(right, 50, 50);
    await(right, WM_MOUSEMOVE);
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, right, 0};
    ASSERT_TRUE(_TrackMouseEvent(&track));
    // This is (15, 15) in `right`, still inside its rectangle, but the child now lies under the
    // pointer and so the parent counts as left.
    input.moveTo(inner, 5, 5);
    await(inner, WM_MOUSEMOVE);
    await(right, WM_MOUSELEAVE);
}

TEST_F(InputTest, TrackingWhileOutsideLeavesAtOnce) {
    input.moveTo(right, 10, 10);
    await(right, WM_MOUSEMOVE);
    // The pointer is over `right` when tracking of `left` is asked for, so the notice is due
    // without any further motion.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, left, 0};
    ASSERT_TRUE(_TrackMouseEvent(&track));
    await(left, WM_MOUSELEAVE);
}

TEST_F(InputTest, TrackingRefusesWhatItCannotDo) {
    // With 8-byte handles the structure takes 24 bytes, so a cbSize of 16 does not match and the
    // call is refused.
    TRACKMOUSEEVENT track{16, TME_LEAVE, left, 0};
    EXPECT_FALSE(_TrackMouseEvent(&track));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    if (korvel::testing::onWindows) {
        // Windows gives hover notices.
        return;
    }
    track = TRACKMOUSEEVENT{sizeof track, TME_HOVER, left, 10};
    EXPECT_FALSE(_TrackMouseEvent(&track));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST_F(InputTest, KeysGiveKeyDownWithRepeatKeyUpAndCharacters) {
    input.keyDown(KeyA);
    Logged first = await(window, WM_KEYDOWN);
    EXPECT_EQ(first.wParam, static_cast<WPARAM>('A'));
    // Bit 30 tells whether the key was already down, and the low 16 bits hold the repeat count.
    EXPECT_EQ(first.lParam & (1 << 30), 0);
    EXPECT_EQ(first.lParam & 0xFFFF, 1);
    // A second press with no release between them stands for the keyboard's auto-repeat.
    input.keyDown(KeyA);
    Logged repeat = await(window, WM_KEYDOWN, 2);
    EXPECT_NE(repeat.lParam & (1 << 30), 0);
    input.keyUp(KeyA);
    Logged up = await(window, WM_KEYUP);
    EXPECT_EQ(up.wParam, static_cast<WPARAM>('A'));
    EXPECT_NE(up.lParam & (1 << 30), 0);
    // Bit 31 marks a release. The cast keeps the low 32 bits of lParam and makes the test
    // unsigned.
    EXPECT_NE(static_cast<DWORD>(up.lParam) & 0x80000000u, 0u);
    Logged character = await(window, WM_CHAR);
    // The key messages carry the virtual key 'A' whatever the shift state, while the character is
    // lower case because Shift is up.
    EXPECT_EQ(character.wParam, static_cast<WPARAM>('a'));
    // The repeated press gives a character as well, so there are two.
    EXPECT_EQ(messageLog.count(window, WM_CHAR), 2);
}

// At namespace scope because a window procedure is a plain function and cannot reach the fixture's
// members.
SHORT shiftDuringKeyDown = 0;

// Notes the Shift state at the moment the A key's message is handled, then passes everything on to
// recordingProcedure, without which the log would stay empty and `await` would time out.
LRESULT CALLBACK keyStateProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == 'A') {
        shiftDuringKeyDown = GetKeyState(VK_SHIFT);
    }
    return recordingProcedure(hwnd, message, wParam, lParam);
}

TEST_F(InputTest, KeyStateFollowsTheMessagesTaken) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(keyStateProcedure));
    // All four key events are sent before any message is taken, so both keys are physically up
    // again when the first one is handled. GetKeyState must still show Shift as down at that
    // point, because it follows the messages and not the keyboard.
    input.keyDown(KeyShiftLeft);
    input.keyDown(KeyA);
    input.keyUp(KeyA);
    input.keyUp(KeyShiftLeft);
    await(window, WM_KEYUP, 2);
    // The high bit of the result means down, so a held key reads as a negative SHORT and a
    // released one as 0 or more.
    EXPECT_LT(shiftDuringKeyDown, 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
    Logged character = await(window, WM_CHAR);
    EXPECT_EQ(character.wParam, static_cast<WPARAM>('A'));
    auto shiftDown = messageLog.of(window, WM_KEYDOWN);
    ASSERT_FALSE(shiftDown.empty());
    // The message names the general VK_SHIFT. The side can be told only through GetKeyState with
    // VK_LSHIFT.
    EXPECT_EQ(shiftDown[0].wParam, static_cast<WPARAM>(VK_SHIFT));

    input.keyDown(KeyControlLeft);
    // Shift and A were the first two key presses, so Control is the third.
    await(window, WM_KEYDOWN, 3);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetKeyState(VK_LCONTROL), 0);
    EXPECT_GE(GetKeyState(VK_RCONTROL), 0);
    // Starts at -1 so that the 0 must come from the thread, which has taken no key messages and so
    // sees Control as up.
    SHORT elsewhere = -1;
    std::thread([&] { elsewhere = GetKeyState(VK_CONTROL); }).join();
    EXPECT_EQ(elsewhere, 0);
}

} // namespace
} // namespace korvel::platform::testing
