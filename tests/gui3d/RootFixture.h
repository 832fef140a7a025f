#pragma once

#include "GlTestWindow.h"
#include "TestEnvironment.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/Root.h"
#include "korvel/gui3d/View.h"

#include "platform/gdi.h"
#include "platform/testing/XInput.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korvel::gui3d::testing {

// A top-level window of the test thread with an OpenGL context current on it, made once per
// process. Its own procedure records what reaches it and answers `PassedOn`, so that a
// Root hooked in front of it shows what it passes on.
class RootWindow {
public:
    static constexpr LRESULT PassedOn = 0x5A5A;
    static constexpr int Width = 240;
    static constexpr int Height = 180;

    // Never destroyed: the GL context stays until the process ends, after every static.
    static RootWindow& get() {
        static RootWindow* window = new RootWindow;
        return *window;
    }

    bool ready() const { return gl.ready(); }

    // Back to the starting size and bound, with nothing recorded and the record's size
    // refreshed.
    void reset() {
        SetWindowPos(hwnd, nullptr, 0, 0, Width, Height, SWP_NOMOVE | SWP_NOZORDER);
        // Tests before this one may have left another GL context bound on the thread, or none.
        gl.bind();
        rendering()->makeCurrent();
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
        received.clear();
    }

    graphics3d::Context* rendering() { return graphics3d::Context::current(); }

    // Made before the window, whose procedure records into it from the window's creation on.
    std::vector<UINT> received;
    HWND hwnd = nullptr;
    HDC hdc = nullptr;

private:
    RootWindow()
        : gl({.title = "gui3d",
              .width = Width,
              .height = Height,
              .visible = true,
              .format = korvel::testing::glFormat(24, 0, 24),
              .procedure = &RootWindow::procedure,
              .parameter = this}) {
        hwnd = gl.hwnd;
        hdc = gl.hdc;
        if (gl.ready()) {
            gl.bind();
        }
    }

    korvel::testing::GlTestWindow gl;

    static LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CREATE) {
            auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(handle, 0, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
            return 0;
        }
        auto* self = reinterpret_cast<RootWindow*>(GetWindowLongPtrA(handle, 0));
        if (self == nullptr) {
            return DefWindowProcA(handle, message, wParam, lParam);
        }
        if (!answered(message)) {
            return DefWindowProcA(handle, message, wParam, lParam);
        }
        self->received.push_back(message);
        if (message == WM_PAINT) {
            ValidateRect(handle, nullptr);
        }
        return PassedOn;
    }

    // What a Root might pass on; the rest is left to the default procedure.
    static bool answered(UINT message) {
        return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
               (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE ||
               message == WM_SIZE || message == WM_PAINT || message == WM_DESTROY;
    }
};

// Needs the shared window with its GL context; skips, or under CI fails, without a display.
class RootTest : public korvel::testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        window = &RootWindow::get();
        ASSERT_TRUE(window->ready()) << "no OpenGL context on a window of the display";
        window->reset();
    }

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(window->hwnd, message, wParam, lParam);
    }

    static LPARAM at(int x, int y) {
        return static_cast<LPARAM>((static_cast<unsigned>(y) << 16) |
                                   (static_cast<unsigned>(x) & 0xFFFF));
    }

    // With the real pointer resting on the window, leave tracking asked for by moves sent
    // here queues nothing.
    void restPointerOnWindow() {
        platform::testing::XInput input;
        ASSERT_TRUE(input.available()) << "no X connection for input";
        input.moveTo(window->hwnd, 3, 3);
        input.moveTo(window->hwnd, 4, 4);
        input.sync();
        ASSERT_TRUE(platform::testing::pumpUntil([&] {
            return std::find(window->received.begin(), window->received.end(), WM_MOUSEMOVE) !=
                   window->received.end();
        }));
        window->received.clear();
    }

    RootWindow* window = nullptr;
};

// An active Root of type `R`, the test's own, on the shared window.
template <typename R = Root>
class ActiveRootTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        makeRoot();
    }

    void TearDown() override {
        root.reset();
        RootTest::TearDown();
    }

    void makeRoot() {
        root = std::make_unique<R>(window->rendering());
        root->activate();
    }

    // Adds a new view to the Root, which keeps the only reference.
    template <typename V>
    V* add(V* view) {
        root->addView(view);
        view->release();
        return view;
    }

    std::unique_ptr<R> root;
};

// One hook call of a view or a Root, in the order they happened.
struct Call {
    Call(std::string who, std::string what, graphics::Point point = {}, unsigned word = 0)
        : who(std::move(who)), what(std::move(what)), point(point), word(word) {}

    bool operator==(const Call& other) const {
        return who == other.who && what == other.what && point.x == other.point.x &&
               point.y == other.point.y && word == other.word;
    }

    std::string who;
    std::string what;
    graphics::Point point;
    unsigned word;
};

inline std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.who << "." << call.what << "(" << call.point.x << ", " << call.point.y
               << ", 0x" << std::hex << call.word << std::dec << ")";
}

using CallLog = std::vector<Call>;

// A view that records its input hooks in a shared log and answers `answer`.
class RecordingView : public View {
public:
    RecordingView(const char* who, const graphics::Rect& frame, CallLog& log)
        : View(frame), who(who), log(log) {}
    ~RecordingView() override { record("destroyed"); }

    bool onMouseMoved(const graphics::Point& point, unsigned state) override {
        return record("moved", point, state);
    }
    bool onMouseButton(const graphics::Point& point, unsigned state) override {
        return record("button", point, state);
    }
    bool onMouseEntered(const graphics::Point& point, unsigned state) override {
        return record("entered", point, state);
    }
    bool onMouseLeft() override { return record("left"); }
    bool onKeyDown(int key) override { return record("keyDown", {}, static_cast<unsigned>(key)); }
    bool onKeyUp(int key) override { return record("keyUp", {}, static_cast<unsigned>(key)); }
    bool onChar(int code, unsigned) override {
        return record("char", {}, static_cast<unsigned>(code));
    }
    bool onFocusLost() override { return record("focusLost"); }
    bool onFocusGained() override { return record("focusGained"); }
    bool onKeyRepeat(int key) override {
        return record("keyRepeat", {}, static_cast<unsigned>(key));
    }
    bool onCaptureLost() override { return record("captureLost"); }
    bool takesFocus() const override { return focusable; }
    bool onAttached() override { return record("attached"); }
    bool onDetached() override { return record("detached"); }
    bool onResized(const graphics::Size& size) override {
        return record("resized", {size.width, size.height});
    }

    bool answer = true;
    bool focusable = false;

private:
    bool record(const char* what, graphics::Point point = {}, unsigned word = 0) {
        log.push_back({who, what, point, word});
        return answer;
    }

    std::string who;
    CallLog& log;
};

} // namespace korvel::gui3d::testing
