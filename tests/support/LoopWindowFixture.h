#pragma once

#include "TestEnvironment.h"

#include "korvel/graphics/Geometry.h"
#include "korvel/gui/Window.h"

#include "platform/kernel.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvel::testing {

// A window whose test code runs on its loop thread.
template <typename Base = gui::Window>
class LoopWindow : public Base {
public:
    using Base::Base;

    // The loop must end before the members it touches go.
    ~LoopWindow() override {
        this->close();
        this->quit();
    }

    // Runs `body` on the loop thread and returns once it has run.
    void onLoop(const std::function<void()>& body) {
        ASSERT_TRUE(this->runOnLoop(body)) << "the window has no loop thread";
    }

    // Polls `condition` on the loop thread until it holds or five seconds have passed.
    bool waitFor(const std::function<bool()>& condition) {
        for (int attempt = 0; attempt < 500; ++attempt) {
            bool holds = false;
            onLoop([&] { holds = condition(); });
            if (holds) {
                return true;
            }
            Sleep(10);
        }
        return false;
    }

    // Lets the loop thread take everything queued so far.
    void settle() {
        for (int round = 0; round < 5; ++round) {
            onLoop([] {});
            Sleep(10);
        }
    }
};

// A test on the X display around one window.
template <typename WindowType = LoopWindow<>>
class LoopWindowFixture : public DisplayTest {
protected:
    // The loop ends before the window's most derived part goes, whose hooks it may be calling.
    ~LoopWindowFixture() override {
        window.close();
        window.quit();
    }

    LRESULT sendOnLoop(HWND target, UINT message, WPARAM wParam, LPARAM lParam = 0) {
        LRESULT result = 0;
        window.onLoop([&] { result = SendMessageA(target, message, wParam, lParam); });
        return result;
    }

    graphics::Rect frameOnLoop() {
        graphics::Rect frame;
        window.onLoop([&] { frame = window.getFrame(); });
        return frame;
    }

    WindowType window;
};

} // namespace korvel::testing
