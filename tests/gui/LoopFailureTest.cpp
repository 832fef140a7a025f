/*
 * Checks what happens when code on a window's loop thread throws: the loop ends, the window
 * closes, and awaitEnd() rethrows the same exception to the thread that waits. Failures are raised
 * while a view is realized, in a hook, in a message handler, in work handed to the loop and in an
 * OpenGL frame. ThrowingView and ThrowingRender supply the throwing code, and
 * expectClosedAfterFailure holds the state that must follow each time. The last test sets an
 * orderly close against this and opens the window again after a failure.
 */
#include "LoopWindowFixture.h"

#include "korvel/application/Message.h"
#include "korvel/gui/OpenGL.h"
#include "korvel/io/IOException.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

namespace korvel::gui {
namespace {

using GuiLoopFailureTest = korvel::testing::LoopWindowFixture<>;

// What an exception thrown on the loop thread says to a thread that catches it.
std::string reasonOf(const std::exception_ptr& failure) {
    // An exception_ptr can only be examined by rethrowing it. It must not be null, so callers
    // check that first.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "not a standard exception";
    }
}

// A view whose hooks throw what a test asks for.
class ThrowingView : public View {
public:
    using View::View;

    bool realize() override {
        // Throws before View::realize() runs, so the failure strikes while show() is still opening
        // the window.
        if (failRealize) {
            throw io::FileNotFoundException("no such font folder");
        }
        return View::realize();
    }
    bool onKeyDown(int key) override {
        // The key code becomes part of the text, which ties the reason to the message sent: 'K' is
        // 75, hence "key 75".
        throw io::FileReadException(("key " + std::to_string(key)).c_str());
    }
    bool handleMessage(application::Message* message) override {
        // Only `what` 1 throws; other messages keep the handling they have in View.
        if (message->what == 1) {
            throw std::runtime_error("a message this view cannot take");
        }
        return View::handleMessage(message);
    }

    bool failRealize = false;
};

class ThrowingRender : public OpenGL {
public:
    using OpenGL::OpenGL;
    void render() override { throw std::runtime_error("the scene is gone"); }
};

// After the loop ended by a failure, the window is closed and its views have no native
// windows left.
void expectClosedAfterFailure(Window& window, View& view) {
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.getHwnd(), nullptr);
    EXPECT_EQ(view.getHwnd(), nullptr);
    // Either outcome will do: no thread object at all, or one that is no longer started.
    EXPECT_FALSE(window.getThread() != nullptr && window.getThread()->isStarted());
}

TEST_F(GuiLoopFailureTest, AFailedRealizeFailsTheShowWithItsReason) {
    auto* view = new ThrowingView({0.0f, 0.0f, 50.0f, 50.0f});
    view->failRealize = true;
    window.addView(view);
    view->release();
    // show() reports the failure by its result alone. The exception stays available through
    // getFailure(), and awaitEnd() throws it with its original type.
    EXPECT_FALSE(window.show());
    ASSERT_NE(window.getFailure(), nullptr);
    EXPECT_EQ(reasonOf(window.getFailure()), "FileNotFoundException: no such font folder");
    EXPECT_THROW(window.awaitEnd(), io::FileNotFoundException);
    expectClosedAfterFailure(window, *view);
}

// Whoever waits for the loop learns why it ended, whatever on the loop thread threw.
TEST_F(GuiLoopFailureTest, AnExceptionOnTheLoopThreadEndsTheLoopForItsWaiter) {
    // `cause` sets off the failure from the test thread, and `reason` is the exact what() text
    // that awaitEnd() must deliver.
    struct Case {
        const char* name;
        std::function<void(Window&, View&)> cause;
        std::string reason;
    };
    const Case cases[] = {
        {"a hook", [](Window&, View& view) { PostMessageA(view.getHwnd(), WM_KEYDOWN, 'K', 1); },
         "FileReadException: key 75"},
        {"a handler's message",
         [](Window& window, View& view) {
             window.postMessage(&view, new application::Message{1, nullptr, &view});
         },
         "a message this view cannot take"},
        {"work handed to the loop",
         [](Window& window, View&) { window.runOnLoop([] { throw io::DiskFullException(); }); },
         "DiskFullException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a window of its own, because its failure ends the loop.
        korvel::testing::LoopWindow<> failing;
        auto* view = new ThrowingView({0.0f, 0.0f, 50.0f, 50.0f});
        failing.addView(view);
        view->release();
        ASSERT_TRUE(failing.show());
        // The handle is fetched while the loop still runs. Afterwards view->getHwnd() is null, and
        // only this copy can show that the native window itself was destroyed.
        HWND viewHwnd = nullptr;
        failing.onLoop([&] { viewHwnd = view->getHwnd(); });
        c.cause(failing, *view);
        try {
            failing.awaitEnd();
            // Reached only if awaitEnd() returns normally. ADD_FAILURE throws nothing here, so the
            // catch below does not mistake it for the expected exception.
            ADD_FAILURE() << "the loop ended as if closed";
        } catch (const std::exception& exception) {
            EXPECT_EQ(std::string(exception.what()), c.reason);
        }
        expectClosedAfterFailure(failing, *view);
        EXPECT_FALSE(IsWindow(viewHwnd));
    }
}

TEST_F(GuiLoopFailureTest, AFailedRenderEndsTheLoopWithTheGlContextGone) {
    auto* view = new ThrowingRender({0.0f, 0.0f, 40.0f, 30.0f});
    window.addView(view);
    view->release();
    // The first paint may come before show() returns, which then finds the window closed.
    window.show();
    try {
        window.awaitEnd();
        ADD_FAILURE() << "the loop ended as if closed";
    } catch (const std::runtime_error& exception) {
        EXPECT_STREQ(exception.what(), "the scene is gone");
    }
    expectClosedAfterFailure(window, *view);
    // Beyond closing the window, the failure must also have undone the GL side of the view.
    EXPECT_EQ(view->getGlContext(), nullptr);
    EXPECT_EQ(view->getRenderContext(), nullptr);
}

// A closed window's loop ends without a failure, and a later opening starts afresh.
TEST_F(GuiLoopFailureTest, AnOrderlyCloseLeavesNoFailure) {
    ASSERT_TRUE(window.show());
    EXPECT_TRUE(window.close());
    EXPECT_EQ(window.getFailure(), nullptr);
    // After close() has ended the loop, awaitEnd() returns false at once instead of blocking or
    // throwing.
    EXPECT_FALSE(window.awaitEnd()) << "nothing left to wait for";
    ASSERT_TRUE(window.show());
    window.runOnLoop([] { throw std::runtime_error("once"); });
    EXPECT_THROW(window.awaitEnd(), std::runtime_error);
    // quit() comes after the failure was collected and before the window is shown again.
    window.quit();
    ASSERT_TRUE(window.show()) << "the failed loop's thread was let go";
    // Opening again clears the failure of the previous loop, so an old reason is not taken for a
    // new one.
    EXPECT_EQ(window.getFailure(), nullptr);
}

} // namespace
} // namespace korvel::gui
