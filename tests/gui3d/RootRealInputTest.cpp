/*
 * Drives a Root and its buttons with key and pointer input sent to the window, then checks focus,
 * clicks, capture, popups and a message handled on a second thread. Input takes effect only once
 * the window's messages are pumped, so each test waits on a condition through until() before it
 * relies on the result. Some checks that nothing more happened pump for a fixed time first.
 * Recording views write to the fixture's log, so the order of calls can be checked as well as the
 * outcome.
 */
#include "RealInputFixture.h"

#include "korvel/application/Looper.h"
#include "korvel/gui3d/Button.h"
#include "korvel/system/Signal.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace korvel::gui3d {
namespace {

using testing::CallLog;
using ::testing::ElementsAre;
using testing::RecordingView;

// X key symbols.
constexpr unsigned long KeyTab = 0xFF09;
constexpr unsigned long KeyShift = 0xFFE1;
constexpr unsigned long KeySpace = 0x20;
constexpr unsigned long KeyReturn = 0xFF0D;
constexpr unsigned long KeyEscape = 0xFF1B;

// Three buttons in a column on the shared window, worked through the X server.
class Gui3dRootRealInput : public testing::RealInputTest<> {
protected:
    // The button tops are at 10, 60 and 110, so the column covers x 10 to 110 and y 10 to 150. The
    // pointer is parked at (200, 170), off all three, and the window gets the focus so that typed
    // keys reach it.
    void SetUp() override {
        RealInputTest::SetUp();
        // A return from the base set-up does not end this one, so a skipped or failed test has to
        // stop here too.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        for (int i = 0; i < 3; ++i) {
            buttons[i] = add(new Button({10.0f, 10.0f + 50.0f * float(i), 100.0f, 40.0f}, "b"));
            // The index is captured by value because the loop's variable is gone by the time a
            // click comes.
            buttons[i]->setOnClick([this, i] { ++clicks[i]; });
        }
        input.focus(window->hwnd);
        input.moveTo(window->hwnd, 200, 170);
        settle();
    }

    // Lets the X server and the window's messages catch up.
    void settle() {
        input.sync();
        platform::testing::pumpFor(std::chrono::milliseconds(30));
    }

    bool until(const std::function<bool()>& done) {
        input.sync();
        return platform::testing::pumpUntil(done);
    }

    // Shift goes down before the key and up after it, so both halves of the keystroke happen with
    // it held. Nothing is pumped here; the caller waits for the effect.
    void type(unsigned long key, bool shift = false) {
        if (shift) {
            input.keyDown(KeyShift);
        }
        input.keyDown(key);
        input.keyUp(key);
        if (shift) {
            input.keyUp(KeyShift);
        }
    }

    void click(int x, int y) {
        input.moveTo(window->hwnd, x, y);
        input.press(1);
        input.release(1);
    }

    CallLog log;
    // Both arrays share an index: clicks[i] counts the clicks of buttons[i].
    Button* buttons[3] = {};
    int clicks[3] = {};
};

TEST_F(Gui3dRootRealInput, TabGoesThroughTheButtonsAndShiftTabBack) {
    struct Step {
        bool shift;
        int focused;
    };
    // With nothing focused the first Tab lands on button 0. The fourth wraps from 2 to 0, and the
    // first Shift+Tab wraps from 0 back to 2.
    for (const Step& step : {Step{false, 0}, Step{false, 1}, Step{false, 2}, Step{false, 0},
                             Step{true, 2}, Step{true, 1}, Step{true, 0}}) {
        type(KeyTab, step.shift);
        EXPECT_TRUE(until([&] { return root->getFocus() == buttons[step.focused]; }))
            << (step.shift ? "Shift+Tab" : "Tab") << " to button " << step.focused + 1;
    }
    EXPECT_THAT(clicks, ElementsAre(0, 0, 0));
}

TEST_F(Gui3dRootRealInput, SpaceAndEnterClickTheFocusedButton) {
    type(KeyTab);
    type(KeyTab);
    ASSERT_TRUE(until([&] { return root->getFocus() == buttons[1]; }));
    // Press and release are sent apart, unlike in type(), so that the pressed state between them
    // can be seen.
    input.keyDown(KeySpace);
    ASSERT_TRUE(until([&] { return buttons[1]->getState() == Button::Pressed; }));
    EXPECT_EQ(clicks[1], 0) << "the click comes with the release";
    input.keyUp(KeySpace);
    ASSERT_TRUE(until([&] { return clicks[1] == 1; }));
    EXPECT_EQ(buttons[1]->getState(), Button::Normal);
    type(KeyReturn);
    ASSERT_TRUE(until([&] { return clicks[1] == 2; }));
    // Gives a surplus click time to arrive before the final count.
    settle();
    EXPECT_THAT(clicks, ElementsAre(0, 2, 0));
}

// A looper that keeps what the messages it handles carried.
class Receiver : public application::Looper {
public:
    ~Receiver() override { quit(); }

    // Runs on the looper's thread. The fields are plain, so the signal is set last and the test
    // reads them only after waiting on it.
    bool handleMessage(application::Message* message) override {
        what = message->what;
        application::Message::Parameter* parameter = message->findParameter("greeting");
        carried = parameter != nullptr && parameter->getObject() == expected;
        thread = system::Thread::current();
        handled.set();
        return true;
    }

    object::Object* expected = nullptr;
    int what = 0;
    bool carried = false;
    system::Thread* thread = nullptr;
    system::Signal handled;
};

TEST_F(Gui3dRootRealInput, AClickFocusesAndSendsTheMessageToAHandlerOnAnotherThread) {
    auto* receiver = new Receiver();
    ASSERT_TRUE(receiver->run());
    object::Object greeting;
    receiver->expected = &greeting;
    application::Message message{0x5150, nullptr, receiver};
    message.addParameter("greeting", &greeting);
    auto* sender = add(new Button({150.0f, 10.0f, 80.0f, 40.0f}, message, "send"));
    // Counted once the button exists, so the button's own use is included; that is the one
    // removeView gives back below, leaving uses - 1.
    const std::int32_t uses = message.parameters->getUseCount();

    click(160, 20);
    ASSERT_TRUE(until([&] { return root->getFocus() == sender; }));
    ASSERT_TRUE(receiver->handled.wait(5000));
    receiver->quit();
    EXPECT_EQ(receiver->what, 0x5150);
    EXPECT_TRUE(receiver->carried);
    EXPECT_NE(receiver->thread, system::Thread::current());
    EXPECT_EQ(message.parameters->getUseCount(), uses) << "the sent copy gave its use back";
    root->removeView(sender);
    EXPECT_EQ(message.parameters->getUseCount(), uses - 1);
    message.releaseParameters();
    receiver->release();
}

// Takes the pointer on a left press and records where it goes.
class DraggedView : public RecordingView {
public:
    using RecordingView::RecordingView;

    // The call is recorded before the capture is taken, so the press precedes whatever the capture
    // brings about in the log.
    bool onMouseButton(const graphics::Point& point, unsigned state) override {
        RecordingView::onMouseButton(point, state);
        if ((state & gui::input::LeftDown) != 0) {
            getRoot()->setCapture(this);
        }
        return true;
    }
};

TEST_F(Gui3dRootRealInput, ADragOutOfTheViewAndTheWindowKeepsReachingTheCapturingView) {
    auto* dragged = add(new DraggedView("dragged", {150.0f, 60.0f, 40.0f, 40.0f}, log));
    input.moveTo(window->hwnd, 160, 70);
    input.press(1);
    ASSERT_TRUE(until([&] { return root->getCapture() == dragged; }));
    // This point lies over button 0, which must not react while another view has the capture.
    input.moveTo(window->hwnd, 30, 20);
    input.moveTo(window->hwnd, testing::RootWindow::Width + 60, testing::RootWindow::Height + 40);
    // The view starts at x 150, so 150 in its coordinates is 300 in the window.
    ASSERT_TRUE(until([&] {
        return !log.empty() && log.back().what == "moved" && log.back().point.x == 150.0f;
    })) << "no move outside the window";
    input.release(1);
    ASSERT_TRUE(until([&] { return root->getCapture() == nullptr; }));

    // The leave of the window comes once the view has let go of the pointer.
    std::vector<std::string> after;
    graphics::Point release{};
    bool pastPress = false;
    // Keeps the calls from the first press on, without the moves, whose number is not fixed.
    // `release` ends as the point of the last button call.
    for (const testing::Call& call : log) {
        pastPress = pastPress || call.what == "button";
        if (pastPress && call.what != "moved") {
            after.push_back(call.what);
        }
        release = call.what == "button" ? call.point : release;
    }
    // The window's leave may or may not be logged by now, so only a trailing one is dropped; one
    // during the drag would still fail the match.
    if (!after.empty() && after.back() == "left") {
        after.pop_back();
    }
    EXPECT_THAT(after, ElementsAre("button", "button", "captureLost"));
    EXPECT_EQ(release.x, 150.0f) << "the release in the view's coordinates";
    EXPECT_EQ(release.y, 160.0f);
    EXPECT_EQ(buttons[0]->getState(), Button::Normal) << "a button took the pointer on its way";
}

TEST_F(Gui3dRootRealInput, APopupClosesOnAPressOutsideAndOnEscape) {
    auto open = [&] {
        auto* popup = new RecordingView("popup", {120.0f, 20.0f, 60.0f, 60.0f}, log);
        root->addPopup(popup);
        popup->release();
    };
    // The log is not cleared between the two popups, so the count runs on from 1 to 2.
    auto closes = [&] {
        return std::count_if(log.begin(), log.end(),
                             [](const testing::Call& call) { return call.what == "detached"; });
    };
    open();
    click(150, 50);
    settle();
    EXPECT_EQ(root->getPopups().count(), 1) << "a press inside keeps it open";
    // The point is outside the popup but over button 0, which would take the focus if the press
    // were passed on.
    click(20, 20);
    ASSERT_TRUE(until([&] { return closes() == 1; }));
    EXPECT_EQ(root->getPopups().count(), 0);
    EXPECT_EQ(root->getFocus(), nullptr) << "the press that closed it went no further";
    EXPECT_EQ(buttons[0]->getState(), Button::Hover);

    open();
    type(KeyEscape);
    ASSERT_TRUE(until([&] { return closes() == 2; }));
    settle();
    EXPECT_EQ(closes(), 2);
}

} // namespace
} // namespace korvel::gui3d
