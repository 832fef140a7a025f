#pragma once

#include "ScreenFixture.h"

#include "korvel/application/Looper.h"
#include "korvel/application/Message.h"
#include "korvel/gui3d/Control.h"
#include "korvel/system/Signal.h"
#include "korvel/system/Thread.h"

#include <map>
#include <mutex>
#include <vector>

// Controls on an active Root, worked through the X server as a person would, whose messages
// go to a looper of their own thread.
namespace korvel::gui3d::testing {

// X key symbols.
constexpr unsigned long KeySpace = 0x20;
constexpr unsigned long KeyTab = 0xFF09;
constexpr unsigned long KeyReturn = 0xFF0D;
constexpr unsigned long KeyEscape = 0xFF1B;
constexpr unsigned long KeyHome = 0xFF50;
constexpr unsigned long KeyLeft = 0xFF51;
constexpr unsigned long KeyUp = 0xFF52;
constexpr unsigned long KeyRight = 0xFF53;
constexpr unsigned long KeyDown = 0xFF54;
constexpr unsigned long KeyPageUp = 0xFF55;
constexpr unsigned long KeyPageDown = 0xFF56;
constexpr unsigned long KeyEnd = 0xFF57;
constexpr unsigned long KeyAltLeft = 0xFFE9;

// What a control sent: the code, the value parameter and the thread it was handled on.
struct Received {
    std::int32_t what;
    double value;
    system::Thread* thread;
};

// A looper that keeps what it is sent, on its own thread.
class ValueLooper : public application::Looper {
public:
    ValueLooper() { run(); }
    ~ValueLooper() override { quit(); }

    bool handleMessage(application::Message* message) override {
        application::Message::Parameter* value = message->findParameter(Control::ValueParameter);
        {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back({message->what, value != nullptr ? value->getNumber() : -1.0,
                                system::Thread::current()});
        }
        arrived.set();
        return true;
    }

    // Waits until `count` messages have come in all; what came.
    std::vector<Received> waitFor(std::size_t count) {
        for (int i = 0; i < 500 && taken().size() < count; ++i) {
            arrived.wait(10);
            arrived.reset();
        }
        return taken();
    }

    std::vector<Received> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    // A message for this looper with `what` and a parameter of its own before the value.
    application::Message message(std::int32_t what) {
        application::Message made{what, nullptr, this};
        made.addParameter("sender", nullptr);
        return made;
    }

private:
    std::mutex mutex;
    std::vector<Received> received;
    system::Signal arrived;
};

class ControlTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        root->activate();
        counting = this;
        rootProcedure = GetWindowLongPtrA(window->hwnd, GWLP_WNDPROC);
        SetWindowLongPtrA(window->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&count));
        input.focus(window->hwnd);
        // Two moves, so that one of them moves the pointer wherever it rests.
        input.moveTo(window->hwnd, 238, 178);
        moveTo(239, 179);
    }

    void TearDown() override {
        if (counting == this) {
            SetWindowLongPtrA(window->hwnd, GWLP_WNDPROC, rootProcedure);
            counting = nullptr;
        }
        ScreenTest::TearDown();
    }

    void moveTo(int x, int y) {
        if (x == pointer[0] && y == pointer[1]) {
            return;
        }
        pointer = {x, y};
        await(WM_MOUSEMOVE, [&] { input.moveTo(window->hwnd, x, y); });
    }
    void press() {
        await(WM_LBUTTONDOWN, [&] { input.press(1); });
    }
    void release() {
        await(WM_LBUTTONUP, [&] { input.release(1); });
    }
    void click(int x, int y) {
        moveTo(x, y);
        press();
        release();
    }
    void keyDown(unsigned long key) {
        await(WM_KEYDOWN, [&] { input.keyDown(key); });
    }
    void keyUp(unsigned long key) {
        await(WM_KEYUP, [&] { input.keyUp(key); });
    }
    void tap(unsigned long key) {
        keyDown(key);
        keyUp(key);
    }
    void wheel(int notches) {
        await(WM_MOUSEWHEEL, [&] { input.wheel(notches); });
    }

    // Does `act` and takes the window's messages until one more `message` has been handled.
    template <typename Act>
    void await(UINT message, Act act) {
        int before = seen[message];
        act();
        input.sync();
        ASSERT_TRUE(platform::testing::pumpUntil([&] { return seen[message] > before; }))
            << "message 0x" << std::hex << message << " did not arrive";
    }

    ValueLooper looper;

private:
    static LRESULT CALLBACK count(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = CallWindowProcA(reinterpret_cast<WNDPROC>(counting->rootProcedure), handle,
                                         message, wParam, lParam);
        // Keys held with Alt count as the others.
        ++counting->seen[message == WM_SYSKEYDOWN ? WM_KEYDOWN
                         : message == WM_SYSKEYUP ? WM_KEYUP
                                                  : message];
        return result;
    }

    static inline ControlTest* counting = nullptr;
    LONG_PTR rootProcedure = 0;
    std::map<UINT, int> seen;
    std::array<int, 2> pointer{-1, -1};
};

} // namespace korvel::gui3d::testing
