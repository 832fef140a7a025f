#include "GuiTest.h"

#include "platform/testing/XInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel::gui {
namespace {

using testing::Call;
using testing::CallLog;

// X key symbols, as the X protocol numbers them.
constexpr unsigned long KeyA = 0x61;
constexpr unsigned long ShiftLeft = 0xFFE1;
constexpr unsigned long ShiftRight = 0xFFE2;
constexpr unsigned long ControlLeft = 0xFFE3;
constexpr unsigned long ControlRight = 0xFFE4;
constexpr unsigned long AltLeft = 0xFFE9;
constexpr unsigned long AltRight = 0xFFEA;
constexpr unsigned long SuperLeft = 0xFFEB;
constexpr unsigned long SuperRight = 0xFFEC;
constexpr unsigned long MenuKey = 0xFF67;

// Input that goes through the X server to a window with one view at (20, 30, 120, 100).
class GuiRealInputTest : public testing::RecordingWindowFixture {
protected:
    void SetUp() override {
        RecordingWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(input.available()) << "no X connection for input";
        // Off the window first, where no earlier test left it, so that the move below moves.
        input.parkPointer();
        open({300.0f, 200.0f}, {20.0f, 30.0f, 120.0f, 100.0f});
        // The pointer rests on the window outside the view, which gives it the keyboard too.
        input.moveTo(hwnd, 200, 150);
        ASSERT_TRUE(waitForCall(window, "moved"));
        // The last move that SetUp waited for, which Windows may send again.
        window.onLoop([&] {
            resting = window.calls.back();
            window.calls.clear();
        });
    }

    // The calls of `log` (of `operation`, when given) that a test judges. Windows may send a
    // move again where the pointer already is, and Wine does after its own moves, at times once
    // the test's next step has begun; there a move like the one before it in `log` (or, for the
    // first, like `before`) is left out. Elsewhere every call counts.
    static std::vector<Call> judged(const CallLog& log, const std::string& operation = {},
                                    const Call* before = nullptr) {
        const Call* previous = before;
        std::vector<Call> kept;
        for (const Call& call : log.calls) {
            bool repeat = korvel::testing::onWindows && previous != nullptr &&
                          call.operation == "moved" && previous->operation == "moved" &&
                          call.point.x == previous->point.x && call.point.y == previous->point.y &&
                          call.word == previous->word;
            if (!repeat && (operation.empty() || call.operation == operation)) {
                kept.push_back(call);
            }
            previous = &call;
        }
        return kept;
    }

    // Waits on the loop thread until `log` holds `count` calls of `operation`.
    bool waitForCall(const CallLog& log, const std::string& operation, std::size_t count = 1) {
        input.sync();
        return window.waitFor([&] { return judged(log, operation).size() >= count; });
    }

    std::vector<Call> callsOnLoop(const CallLog& log, const std::string& operation) {
        std::vector<Call> calls;
        window.onLoop([&] { calls = judged(log, operation); });
        return calls;
    }

    // Modifiers go down in order and come up in reverse, so all are held around the letter. For
    // ControlLeft and AltLeft the sequence is Control down, Alt down, A down, A up, Alt up,
    // Control up.
    void typeA(const std::vector<unsigned long>& modifiers) {
        for (unsigned long key : modifiers) {
            input.keyDown(key);
        }
        input.keyDown(KeyA);
        input.keyUp(KeyA);
        for (auto key = modifiers.rbegin(); key != modifiers.rend(); ++key) {
            input.keyUp(*key);
        }
    }

    platform::testing::XInput input;
    Call resting;
};

TEST_F(GuiRealInputTest, ViewsSeeThePointerEnterMoveAndLeave) {
    input.moveTo(hwnd, 50, 60);
    ASSERT_TRUE(waitForCall(*view, "moved"));
    input.moveTo(hwnd, 60, 70);
    ASSERT_TRUE(waitForCall(*view, "moved", 2));
    input.moveTo(hwnd, 200, 150);
    ASSERT_TRUE(waitForCall(*view, "left"));
    input.moveTo(hwnd, 50, 60);
    ASSERT_TRUE(waitForCall(*view, "moved", 3));

    window.onLoop([&] {
        std::vector<Call> calls = judged(*view);
        std::vector<std::string> operations;
        for (const Call& call : calls) {
            operations.push_back(call.operation);
        }
        EXPECT_EQ(operations, (std::vector<std::string>{"entered", "moved", "moved", "left",
                                                        "entered", "moved"}));
        ASSERT_EQ(calls.size(), 6u);
        const Call& entered = calls[0];
        EXPECT_EQ(entered.point.x, 30.0f) << "in the view's own coordinates";
        EXPECT_EQ(entered.point.y, 30.0f);
        EXPECT_EQ(entered.word, 0x70000u) << "every button up";
        EXPECT_EQ(calls[2].point.x, 40.0f);
        EXPECT_TRUE(view->isMouseInside());
        EXPECT_FALSE(judged(window, "moved").empty()) << "the window sees moves outside views";
    });
}

// A view holding the capture follows a drag out of itself and its window until the release.
TEST_F(GuiRealInputTest, AViewWithTheCaptureFollowsADragOutOfTheWindow) {
    input.moveTo(hwnd, 50, 60);
    ASSERT_TRUE(waitForCall(*view, "moved"));
    input.press(1);
    ASSERT_TRUE(waitForCall(*view, "button"));
    window.onLoop([&] { SetCapture(viewHwnd); });
    input.moveTo(hwnd, 420, 330);
    ASSERT_TRUE(waitForCall(*view, "moved", 2));
    input.release(1);
    ASSERT_TRUE(waitForCall(*view, "button", 2));
    window.onLoop([&] {
        const Call outside = judged(*view, "moved")[1];
        EXPECT_EQ(outside.point.x, 400.0f) << "in the view's coordinates, past the window";
        EXPECT_EQ(outside.point.y, 300.0f);
        EXPECT_EQ(outside.word & 0x1000u, 0x1000u);
        EXPECT_EQ(view->callsOf("button")[1].word, 0x10000u);
        EXPECT_TRUE(judged(window, "moved", &resting).empty()) << "nor where SetUp left it";
        ReleaseCapture();
    });
}

TEST_F(GuiRealInputTest, ButtonsCarryOneStateBitEach) {
    input.moveTo(hwnd, 50, 60);
    ASSERT_TRUE(waitForCall(*view, "moved"));
    struct Case {
        unsigned button;
        unsigned down;
        unsigned up;
    };
    // X numbers the buttons left, middle, right from 1. Each up bit is the down bit shifted by
    // four, as 0x2000 becomes 0x20000 for the middle button.
    const Case cases[] = {{1, 0x1000, 0x10000}, {2, 0x2000, 0x20000}, {3, 0x4000, 0x40000}};
    std::size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "button " << c.button);
        input.press(c.button);
        input.release(c.button);
        // A press and a release add two events, and the log is not cleared between buttons. For
        // the second button expected is 4, so its events are at indices 2 and 3.
        expected += 2;
        ASSERT_TRUE(waitForCall(*view, "button", expected));
        std::vector<Call> buttons = callsOnLoop(*view, "button");
        EXPECT_EQ(buttons[expected - 2].word, c.down);
        EXPECT_EQ(buttons[expected - 1].word, c.up);
        EXPECT_EQ(buttons[expected - 1].point.x, 30.0f);
        EXPECT_EQ(buttons[expected - 1].point.y, 30.0f);
    }
    EXPECT_TRUE(callsOnLoop(window, "button").empty()) << "the view took every click";

    window.onLoop([&] { view->calls.clear(); });
    input.keyDown(ShiftLeft);
    input.press(1);
    input.moveTo(hwnd, 55, 65);
    // The move is awaited before the button is released, so it is recorded while Shift and the
    // left button are still held.
    ASSERT_TRUE(waitForCall(*view, "moved"));
    input.release(1);
    input.keyUp(ShiftLeft);
    ASSERT_TRUE(waitForCall(*view, "button", 2));
    std::vector<Call> moves = callsOnLoop(*view, "moved");
    // 0x1000 for left down, 0x20000 and 0x40000 for the other two up, and 0x3 for Shift. Mouse
    // messages do not tell the left Shift from the right one, so both bits are set.
    EXPECT_EQ(moves.back().word, 0x61003u) << "Shift, left down, middle and right up";
    std::vector<Call> buttons = callsOnLoop(*view, "button");
    EXPECT_EQ(buttons.front().word, 0x1000u) << "no modifier bits in a button event";
}

// Each key counts while it is held, not after an odd number of presses.
TEST_F(GuiRealInputTest, CharactersCarryTheModifierKeys) {
    struct Case {
        std::vector<unsigned long> keys;
        unsigned modifiers;
    };
    // The bits come in left and right pairs, and held keys add up: Control left 0x04 and Alt left
    // 0x10 give 0x14. Alt stands with Control here because Alt alone would produce WM_SYSCHAR
    // instead of WM_CHAR.
    const Case cases[] = {
        {{}, 0x00},
        {{ShiftLeft}, 0x01},
        {{ShiftRight}, 0x02},
        {{ControlLeft}, 0x04},
        {{ControlRight}, 0x08},
        {{ControlLeft, AltLeft}, 0x14},
        {{ControlRight, AltRight}, 0x28},
        {{SuperLeft}, 0x40},
        {{SuperRight}, 0x80},
        {{MenuKey}, 0xC0},
        {{ShiftLeft, ShiftRight}, 0x03},
    };
    std::size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "modifiers 0x" << std::hex << c.modifiers);
        typeA(c.keys);
        ++expected;
        // Waiting after each case keeps the last recorded character the one that belongs to this
        // case.
        ASSERT_TRUE(waitForCall(window, "char", expected));
        EXPECT_EQ(callsOnLoop(window, "char").back().word, c.modifiers);
    }
    window.onLoop([&] {
        std::vector<Call> downs = window.callsOf("keyDown");
        std::vector<Call> letters;
        for (const Call& call : downs) {
            // The modifiers record key downs of their own, so the letter has to be picked out. A
            // key down carries the virtual key, which is 'A' with or without Shift; only the
            // character differs.
            if (call.code == 'A') {
                letters.push_back(call);
            }
        }
        EXPECT_EQ(letters.size(), expected);
        EXPECT_EQ(window.callsOf("char")[0].code, 'a');
        // Index 1 belongs to the second case, where Shift was held; index 0 had no modifier and
        // gave the small letter.
        EXPECT_EQ(window.callsOf("char")[1].code, 'A');
        EXPECT_TRUE(view->calls.empty()) << "without a focus the window takes the keys";
    });
}

TEST_F(GuiRealInputTest, TheFocusViewTakesTheKeysAndRepeatsAreIgnored) {
    window.onLoop([&] { window.setFocus(view); });
    input.keyDown(KeyA);
    // Held, as a user's key is before it repeats: Wine marks a press as a repeat only once the
    // window's thread has taken the first.
    ASSERT_TRUE(waitForCall(*view, "keyDown"));
    input.keyDown(KeyA);
    input.keyDown(KeyA);
    input.keyUp(KeyA);
    ASSERT_TRUE(waitForCall(*view, "keyUp"));
    window.onLoop([&] {
        EXPECT_EQ(view->callsOf("keyDown").size(), 1u) << "the second and third presses repeat";
        EXPECT_EQ(view->callsOf("keyDown")[0].code, 'A');
        EXPECT_EQ(view->callsOf("keyUp")[0].code, 'A');
        EXPECT_FALSE(view->callsOf("char").empty());
        EXPECT_TRUE(window.calls.empty());
    });
}

TEST_F(GuiRealInputTest, TheWheelTurnsByOneHundredAndTwentyANotch) {
    input.wheel(1);
    input.wheel(-1);
    ASSERT_TRUE(waitForCall(window, "wheel", 2));
    std::vector<Call> turns = callsOnLoop(window, "wheel");
    // Windows counts 120 units to a wheel notch, positive when it turns away from the user.
    EXPECT_EQ(turns[0].distance, 120.0f);
    EXPECT_EQ(turns[1].distance, -120.0f) << "towards the user";
    EXPECT_EQ(turns[1].word, 0x70000u);

    window.onLoop([&] { window.setFocus(view); });
    input.keyDown(ControlLeft);
    input.wheel(-1);
    input.keyUp(ControlLeft);
    ASSERT_TRUE(waitForCall(*view, "wheel"));
    std::vector<Call> viewTurns = callsOnLoop(*view, "wheel");
    EXPECT_EQ(viewTurns[0].distance, -120.0f) << "the window hands the wheel to its focus";
    // 0x70000 for the three buttons up plus 0x0C, both Control bits, since the wheel message does
    // not tell left from right either.
    EXPECT_EQ(viewTurns[0].word, 0x7000Cu);
}

} // namespace
} // namespace korvel::gui
