#pragma once

#include "RecordingWindowClass.h"

namespace korvel::platform::testing {

// X key symbols of the keys the input tests press.
inline constexpr unsigned long KeyA = 'a';
inline constexpr unsigned long KeyShiftLeft = 0xFFE1;
inline constexpr unsigned long KeyControlLeft = 0xFFE3;

// A top-level window of 200 x 100 with two children side by side, shown and focused, and
// input sent to them as a person's would be.
class InputTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        window = topLevel(200, 100);
        ASSERT_NE(window, nullptr);
        left = child(window, 0, 0, 100, 100);
        right = child(window, 100, 0, 100, 100);
        showAndSettle(window);
        ASSERT_TRUE(input.available());
        input.moveTo(window, 1, 1);
        pumpFor(std::chrono::milliseconds(20));
        messageLog.clear();
    }

    void TearDown() override {
        for (unsigned button : {1u, 2u, 3u}) {
            input.release(button);
        }
        for (unsigned long key : {KeyShiftLeft, KeyControlLeft, KeyA}) {
            input.keyUp(key);
        }
        WindowTest::TearDown();
    }

    // Waits for the `n`th message `message` of `hwnd` and hands it back.
    Logged await(HWND hwnd, UINT message, int n = 1) {
        bool arrived = pumpUntil([&] { return messageLog.count(hwnd, message) >= n; },
                                 std::chrono::seconds(2));
        EXPECT_TRUE(arrived) << "message " << message;
        return arrived ? messageLog.of(hwnd, message)[static_cast<std::size_t>(n - 1)] : Logged{};
    }

    XInput input;
    HWND window = nullptr;
    HWND left = nullptr;
    HWND right = nullptr;
};

} // namespace korvel::platform::testing
