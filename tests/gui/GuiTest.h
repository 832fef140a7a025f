#pragma once

#include "LoopWindowFixture.h"

#include "korvel/application/Message.h"
#include "korvel/gui/View.h"
#include "korvel/gui/Window.h"

#include "platform/kernel.h"
#include "platform/testing/XInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel::gui::testing {

// One call of a view or window operation, as recorded on the loop thread.
struct Call {
    std::string operation;
    graphics::Point point;
    unsigned word = 0;
    int code = 0;
    float distance = 0.0f;
    DWORD thread = 0;
};

// What a view or window was asked to do, in order; `answer` is what its hooks return.
struct CallLog {
    bool record(const char* operation, graphics::Point point = {}, unsigned word = 0, int code = 0,
                float distance = 0.0f) {
        calls.push_back({operation, point, word, code, distance, GetCurrentThreadId()});
        return answer;
    }

    std::vector<Call> callsOf(const std::string& operation) const {
        std::vector<Call> found;
        for (const Call& call : calls) {
            if (call.operation == operation) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const Call& call : calls) {
            names.push_back(call.operation);
        }
        return names;
    }

    std::vector<Call> calls;
    bool answer = true;
};

// The input hooks that windows and views share, recorded.
template <typename Base>
class RecordingInput : public Base, public CallLog {
public:
    using Base::Base;

    bool onKeyDown(int key) override { return record("keyDown", {}, 0, key); }
    bool onKeyUp(int key) override { return record("keyUp", {}, 0, key); }
    bool onChar(int code, unsigned modifiers) override {
        return record("char", {}, modifiers, code);
    }
    bool onMouseMoved(const graphics::Point& point, unsigned state) override {
        return record("moved", point, state);
    }
    bool onMouseButton(const graphics::Point& point, unsigned state) override {
        return record("button", point, state);
    }
};

// A view that records its input, paint and focus calls and the sizes it is told.
class RecordingView : public RecordingInput<View> {
public:
    using RecordingInput::RecordingInput;

    bool draw(Context& context, const graphics::Rect& area) override {
        drawnInto = context.hdc;
        lastArea = area;
        return record("draw");
    }
    bool onResized(const graphics::Size& size) override {
        sizes.push_back(size);
        return true;
    }
    bool onWindowActivated() override { return record("activated"); }
    bool onWindowDeactivated() override { return record("deactivated"); }
    bool onFocusGained() override { return record("focusGained"); }
    bool onFocusLost() override { return record("focusLost"); }
    bool onMouseEntered(const graphics::Point& point, unsigned state) override {
        record("entered", point, state);
        return true;
    }
    bool onMouseLeft() override { return record("left"); }
    bool onMouseWheel(float distance, unsigned state) override {
        return record("wheel", {}, state, 0, distance);
    }

    std::vector<graphics::Size> sizes;
    graphics::Rect lastArea;
    HDC drawnInto = nullptr;
};

// A window that records its own input and runs test code on its loop thread.
class TestWindow : public korvel::testing::LoopWindow<RecordingInput<Window>> {
public:
    bool onMouseWheel(float distance, unsigned state) override {
        record("wheel", {}, state, 0, distance);
        return Window::onMouseWheel(distance, state);
    }
    bool draw(Context&, const graphics::Rect& area) override {
        lastArea = area;
        return record("draw");
    }

    graphics::Rect lastArea;
};

// A test with a recording window and views on the X display.
class RecordingWindowFixture : public korvel::testing::LoopWindowFixture<TestWindow> {
protected:
    // A view owned by `window` from now on.
    RecordingView* place(const graphics::Rect& frame, std::uint32_t layout = 0) {
        auto* placed = new RecordingView(frame);
        placed->setLayout(layout);
        window.addView(placed);
        placed->release();
        return placed;
    }

    // A SetUp for fixtures whose every test begins with the window open. The pointer rests
    // on the view, so that no real pointer event reaches the view during the test.
    void setUpOpen(const graphics::Size& size, const graphics::Rect& frame) {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        open(size, frame);
        platform::testing::XInput input;
        ASSERT_TRUE(input.available()) << "no X connection for input";
        int x = static_cast<int>(frame.x);
        int y = static_cast<int>(frame.y);
        input.moveTo(hwnd, x + 10, y + 10);
        input.moveTo(hwnd, x + 11, y + 11);
        ASSERT_TRUE(window.waitFor([&] {
            std::vector<Call> moves = view->callsOf("moved");
            return !moves.empty() && moves.back().point.x == 11.0f;
        }));
        window.onLoop([&] { view->calls.clear(); });
    }

    // Opens `window` of `size` with `view` at `frame` and waits until the loop is quiet.
    void open(const graphics::Size& size, const graphics::Rect& frame) {
        window.setSize(size);
        view = place(frame);
        ASSERT_TRUE(window.show());
        // The first exposure paints once; what follows starts from a quiet loop.
        ASSERT_TRUE(window.waitFor([&] { return !view->callsOf("draw").empty(); }));
        window.settle();
        window.onLoop([&] {
            hwnd = window.getHwnd();
            viewHwnd = view->getHwnd();
            view->calls.clear();
            view->sizes.clear();
            window.calls.clear();
        });
    }

    RecordingView* view = nullptr;
    HWND hwnd = nullptr;
    HWND viewHwnd = nullptr;
};

// Where a view at (10, 20, 100, 50) with `layout` ends up when its window grows by 10 x 20.
struct AnchorCase {
    std::uint32_t layout;
    graphics::Rect expected;
};

inline constexpr AnchorCase AnchorCases[] = {
    {0x00, {10, 20, 100, 50}}, {0x01, {10, 20, 100, 50}}, {0x02, {20, 20, 100, 50}},
    {0x03, {10, 20, 110, 50}}, {0x10, {10, 20, 100, 50}}, {0x20, {10, 40, 100, 50}},
    {0x30, {10, 20, 100, 70}}, {0x22, {20, 40, 100, 50}}, {0x33, {10, 20, 110, 70}},
};

inline void expectFrame(const graphics::Rect& frame, const graphics::Rect& expected) {
    EXPECT_EQ(frame.x, expected.x);
    EXPECT_EQ(frame.y, expected.y);
    EXPECT_EQ(frame.width, expected.width);
    EXPECT_EQ(frame.height, expected.height);
}

// Sends `what` to `window` with a "view" parameter naming `view`.
inline void sendWithView(Window& window, int what, object::Object* view) {
    auto* message = new application::Message{what, nullptr, &window};
    message->addParameter("view", view);
    window.postMessage(&window, message);
}

} // namespace korvel::gui::testing
