/*
 * Sends Win32 input messages to the procedures of a window and its view, then checks both the
 * number each procedure answers and the hooks it called. The fixture opens a recording window with
 * one recording view; the view's `answer` decides whether its hooks accept, and `calls` keeps what
 * ran. Messages go through sendOnLoop, and recorded state is read or changed inside onLoop, so
 * that the test thread does not race the loop thread. The last test counts heap allocations
 * instead of calls.
 */
#include "CountingAllocation.h"
#include "GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel::gui {
namespace {

using testing::Call;
using testing::RecordingView;

class GuiInputTest : public testing::RecordingWindowFixture {
protected:
    void SetUp() override { setUpOpen({300.0f, 200.0f}, {20.0f, 30.0f, 120.0f, 100.0f}); }
};

// A view procedure answers 0 for a hook that accepted and -1 for one that declined.
TEST_F(GuiInputTest, ViewProcedureResultsFollowTheHooks) {
    // `accepted` and `declined` are the expected results for the two values of `view->answer`.
    // `called` tells whether the hook named by `call` runs at all; where it is false, the
    // procedure settles the message by itself and both results are equal.
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT accepted;
        LRESULT declined;
        const char* call;
        bool called;
    };
    // Bit 30 of a key message's lParam says that the key was already down. It turns the second
    // WM_KEYDOWN into a repeat, which is declined without a call; a key up carries bits 30 and 31.
    const Case cases[] = {
        {"key down", WM_KEYDOWN, 'A', 1, 0, -1, "keyDown", true},
        {"key repeat", WM_KEYDOWN, 'A', 1 | (1 << 30), -1, -1, "keyDown", false},
        {"key up", WM_KEYUP, 'A', 1 | (3 << 30), 0, -1, "keyUp", true},
        {"char", WM_CHAR, 'a', 1, 0, -1, "char", true},
        {"char beyond ISO 8859-1", WM_UNICHAR, 0x3B1, 1, 0, -1, "char", true},
        {"whether characters beyond it are taken", WM_UNICHAR, UNICODE_NOCHAR, 1, 0, 0, "char",
         false},
        {"move", WM_MOUSEMOVE, 0, MAKELPARAM(3, 4), 0, -1, "moved", true},
        {"left up", WM_LBUTTONUP, 0, MAKELPARAM(3, 4), 0, -1, "button", true},
        {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, 1, 0, "wheel", true},
        {"leave", WM_MOUSELEAVE, 0, 0, 0, 0, "left", true},
        {"erase", WM_ERASEBKGND, 0, 0, 1, 1, "draw", false},
    };
    for (const Case& c : cases) {
        for (bool answer : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (answer ? ", accepted" : ", declined"));
            // Clearing the record before every send makes the count below belong to this message
            // alone.
            window.onLoop([&] {
                view->answer = answer;
                view->calls.clear();
            });
            EXPECT_EQ(sendOnLoop(viewHwnd, c.message, c.wParam, c.lParam),
                      answer ? c.accepted : c.declined);
            window.onLoop([&] { EXPECT_EQ(view->callsOf(c.call).size(), c.called ? 1u : 0u); });
        }
    }
    // The table's last pass left `answer` false, so the accepting state is restored before the
    // button word is looked at.
    window.onLoop([&] {
        view->answer = true;
        view->calls.clear();
    });
    sendOnLoop(viewHwnd, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(3, 4));
    window.onLoop([&] {
        std::vector<Call> buttons = view->callsOf("button");
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0].word, 0x10000u) << "one button bit and no modifier bits";
        EXPECT_EQ(buttons[0].point.x, 3.0f);
        EXPECT_EQ(buttons[0].point.y, 4.0f);
    });
}

TEST_F(GuiInputTest, WindowProcedureRoutesKeysToTheFocusAndAnswersTheWheel) {
    EXPECT_EQ(sendOnLoop(hwnd, WM_KEYDOWN, 'B', 1), 0);
    EXPECT_EQ(sendOnLoop(hwnd, WM_KEYDOWN, 'B', 1 | (1 << 30)), 0);
    // The wheel distance travels in the high word as a signed 16-bit value: -120 is sent as 0xFF88
    // and must come back as -120.
    EXPECT_EQ(sendOnLoop(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0), 1);
    EXPECT_EQ(sendOnLoop(hwnd, WM_ERASEBKGND, 0, 0), 1);
    window.onLoop([&] {
        EXPECT_EQ(window.callsOf("keyDown").size(), 1u) << "a repeat calls nothing";
        ASSERT_EQ(window.callsOf("wheel").size(), 1u);
        EXPECT_EQ(window.callsOf("wheel")[0].distance, -120.0f);
        EXPECT_TRUE(view->calls.empty());
        // Until here no view had the focus and the window's own hooks took the input. From now on
        // the focus view gets it, and its refusal shows in the wheel's answer but not in those of
        // the keys, which stay 0.
        window.setFocus(view);
        view->answer = false;
    });
    EXPECT_EQ(sendOnLoop(hwnd, WM_KEYDOWN, 'C', 1), 0);
    EXPECT_EQ(sendOnLoop(hwnd, WM_KEYUP, 'C', 1 | (3 << 30)), 0);
    EXPECT_EQ(sendOnLoop(hwnd, WM_CHAR, 'c', 1), 0);
    EXPECT_EQ(sendOnLoop(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 0)
        << "the focus view declined the wheel";
    window.onLoop([&] {
        EXPECT_EQ(view->operations(),
                  (std::vector<std::string>{"focusGained", "keyDown", "keyUp", "char", "wheel"}));
        // Still the one call for 'B': the view declined 'C', yet the key was not passed on to the
        // window.
        EXPECT_EQ(window.callsOf("keyDown").size(), 1u);
        EXPECT_EQ(view->callsOf("wheel")[0].distance, 120.0f);
    });
}

TEST_F(GuiInputTest, ActivationReachesEveryView) {
    // The low word of wParam selects the hook: WA_INACTIVE deactivates, while activation by click
    // and by other means both count as activated.
    sendOnLoop(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    sendOnLoop(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0);
    sendOnLoop(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    window.onLoop([&] {
        EXPECT_EQ(view->operations(),
                  (std::vector<std::string>{"deactivated", "activated", "activated"}));
    });
}

// Once the first round has set up what the platform keeps, routing input to a view's hooks
// takes nothing from the heap.
TEST_F(GuiInputTest, RoutedInputTakesNothingFromTheHeap) {
    // A plain View keeps the recording view's own bookkeeping out of the count.
    auto* plain = new View({150.0f, 30.0f, 60.0f, 60.0f});
    ASSERT_TRUE(window.addView(plain));
    plain->release();
    struct Input {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Input inputs[] = {
        {WM_MOUSEMOVE, 0, MAKELPARAM(3, 4)},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)},
        {WM_LBUTTONUP, 0, MAKELPARAM(3, 4)},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0},
        {WM_KEYDOWN, VK_LEFT, 1},
        {WM_KEYDOWN, VK_LEFT, 1 | (1 << 30)},
        {WM_KEYUP, VK_LEFT, 1 | (3u << 30)},
        {WM_CHAR, 'a', 1},
        {WM_MOUSELEAVE, 0, 0},
    };
    // Running both rounds on the loop thread lets SendMessageA call the view's procedure directly,
    // without a switch between threads.
    window.onLoop([&] {
        HWND target = plain->getHwnd();
        for (int round = 0; round < 2; ++round) {
            std::uint64_t before = korvel::testing::heapAllocations();
            for (const Input& input : inputs) {
                SendMessageA(target, input.message, input.wParam, input.lParam);
            }
            // Round 0 may allocate while things are set up; only round 1 has to leave the counter
            // unchanged.
            if (round == 1) {
                EXPECT_EQ(korvel::testing::heapAllocations() - before, 0u);
            }
        }
    });
}

} // namespace
} // namespace korvel::gui
