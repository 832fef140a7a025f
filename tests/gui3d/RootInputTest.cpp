/*
 * Sends window messages to an active Root and checks which view hooks run, with what arguments and
 * in what order. A Scene joins a Root to one log that its recording views write to. SendMessage
 * returns after the message has been handled, so the log can be read straight away; the frame
 * request is the exception and needs the queue pumped. What the Root passes on to the window's own
 * procedure shows up in window->received. Adding a view through the Scene empties the log, so
 * views are added before the input whose calls are to be compared.
 */
#include "RootFixture.h"

#include "korvel/gui/Input.h"
#include "korvel/gui3d/Gui3dException.h"
#include "korvel/object/Ref.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace korvel::gui3d {
namespace {

using testing::Call;
using testing::CallLog;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingView;

using Gui3dRootInput = testing::RootTest;

// Bit 30 of a key message's lParam tells that the key was already down, which marks an
// auto-repeat. The tests combine it with a repeat count of 1.
constexpr LPARAM Repeat = LPARAM{1} << 30;
// The state a move carries while the left button alone is held: one flag for each button, down or
// up. A button call carries just the flag of the button that changed.
constexpr unsigned LeftHeld = gui::input::LeftDown | gui::input::MiddleUp | gui::input::RightUp;

// A recording view that runs `hook` from inside its button hook.
class ActingView : public RecordingView {
public:
    using RecordingView::RecordingView;

    // Records first, then acts. The answer is held in a local, so no member is read after the
    // hook, which may have removed this very view from the Root.
    bool onMouseButton(const graphics::Point& point, unsigned state) override {
        bool answer = RecordingView::onMouseButton(point, state);
        // Calling an empty std::function throws, so a view without a hook just records.
        if (onButton) {
            onButton(*this);
        }
        return answer;
    }

    std::function<void(ActingView&)> onButton;
};

// A Root with its log, made active at once so that messages sent to the window reach it.
struct Scene {
    explicit Scene(graphics3d::Context* rendering) : root(rendering) { root.activate(); }

    // The Root is left holding the only reference, so the returned pointer is good until the view
    // is removed. Views take focus here unless told otherwise, the opposite of RecordingView's own
    // default.
    template <typename V = RecordingView>
    V* add(const char* who, const graphics::Rect& frame, bool focusable = true) {
        auto* view = new V(who, frame, log);
        view->focusable = focusable;
        root.addView(view);
        view->release();
        // Drops the "attached" entry, and with it everything recorded earlier.
        log.clear();
        return view;
    }

    // Like add(), but the view goes on the popup list and does not take focus.
    RecordingView* popup(const char* who, const graphics::Rect& frame) {
        auto* view = new RecordingView(who, frame, log);
        root.addPopup(view);
        view->release();
        log.clear();
        return view;
    }

    // The names of the views that got the hook `what`, in call order, with one entry for each
    // call.
    std::vector<std::string> whoGot(const char* what) const {
        std::vector<std::string> who;
        for (const Call& call : log) {
            if (call.what == what) {
                who.push_back(call.who);
            }
        }
        return who;
    }

    // Declared before the Root so that it is destroyed after it: views going down with the Root
    // still record "destroyed" here.
    CallLog log;
    Root root;
};

TEST_F(Gui3dRootInput, TabMovesTheFocusThroughFocusableViewsInListOrderAndWraps) {
    Scene scene(window->rendering());
    RecordingView* a = scene.add("a", {0, 0, 10, 10});
    scene.add("text", {20, 0, 10, 10}, false);
    RecordingView* b = scene.add("b", {40, 0, 10, 10});
    RecordingView* c = scene.add("c", {60, 0, 10, 10});

    std::vector<View*> seen;
    for (int i = 0; i < 4; ++i) {
        send(WM_KEYDOWN, VK_TAB, 1);
        // SendMessage bypasses the translation of keys to characters, so the character and the
        // release that follow a real Tab are sent by hand. The Root has to swallow these as well
        // as the press.
        send(WM_CHAR, '\t', 1);
        send(WM_KEYUP, VK_TAB, 1);
        seen.push_back(scene.root.getFocus());
    }
    // With no focus at the start, the first Tab goes to the first focusable view. "text" is
    // skipped, and the fourth Tab wraps from c to a.
    EXPECT_THAT(seen, ElementsAre(a, b, c, a));
    EXPECT_THAT(scene.whoGot("focusGained"), ElementsAre("a", "b", "c", "a"));
    // One fewer than the gains, because nothing had the focus before the first Tab.
    EXPECT_THAT(scene.whoGot("focusLost"), ElementsAre("a", "b", "c"));
    EXPECT_THAT(scene.whoGot("keyDown"), IsEmpty()) << "Tab itself reaches no view";
    EXPECT_THAT(scene.whoGot("char"), IsEmpty());
    EXPECT_THAT(scene.whoGot("keyUp"), IsEmpty());

    // A held Tab keeps moving; backwards wraps from the first to the last.
    send(WM_KEYDOWN, VK_TAB, Repeat | 1);
    EXPECT_EQ(scene.root.getFocus(), b);
    // From b, two steps back go to a and then wrap to c.
    EXPECT_TRUE(scene.root.moveFocus(true));
    EXPECT_TRUE(scene.root.moveFocus(true));
    EXPECT_EQ(scene.root.getFocus(), c);
    // Without a focus view, moving backwards starts from the last one.
    scene.root.setFocus(nullptr);
    EXPECT_TRUE(scene.root.moveFocus(true));
    EXPECT_EQ(scene.root.getFocus(), c);
    EXPECT_THAT(window->received, IsEmpty());
}

TEST_F(Gui3dRootInput, ALeftPressTakenByAFocusableViewFocusesIt) {
    Scene scene(window->rendering());
    RecordingView* a = scene.add("a", {0, 0, 50, 50});
    scene.add("text", {60, 0, 50, 50}, false);
    RecordingView* declines = scene.add("declines", {0, 60, 50, 50});
    declines->answer = false;

    send(WM_LBUTTONDOWN, MK_LBUTTON, at(10, 10));
    send(WM_LBUTTONUP, 0, at(10, 10));
    EXPECT_EQ(scene.root.getFocus(), a);
    // The press must be taken and the taker must accept focus: "text" takes it but is not
    // focusable, while "declines" is focusable but answers false.
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(70, 10));
    send(WM_RBUTTONDOWN, MK_RBUTTON, at(10, 10));
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(10, 70));
    EXPECT_EQ(scene.root.getFocus(), a) << "no view that takes focus took those presses";
    EXPECT_THAT(scene.whoGot("focusGained"), ElementsAre("a"));
}

TEST_F(Gui3dRootInput, RepeatsReachTheFocusViewThroughTheirOwnHook) {
    Scene scene(window->rendering());
    RecordingView* a = scene.add("a", {0, 0, 10, 10});
    send(WM_KEYDOWN, VK_BACK, 1);
    send(WM_KEYDOWN, VK_BACK, Repeat | 1);
    send(WM_KEYUP, VK_BACK, 1);
    EXPECT_THAT(scene.log, IsEmpty()) << "without focus the Root swallows everything";

    scene.root.setFocus(a);
    // Setting the focus recorded "focusGained", which would upset the exact comparison below.
    scene.log.clear();
    send(WM_KEYDOWN, VK_BACK, 1);
    send(WM_KEYDOWN, VK_BACK, Repeat | 1);
    send(WM_KEYDOWN, VK_BACK, Repeat | 1);
    send(WM_KEYUP, VK_BACK, 1);
    EXPECT_THAT(scene.log,
                ElementsAre(Call{"a", "keyDown", {}, VK_BACK}, Call{"a", "keyRepeat", {}, VK_BACK},
                            Call{"a", "keyRepeat", {}, VK_BACK}, Call{"a", "keyUp", {}, VK_BACK}));
}

TEST_F(Gui3dRootInput, ACapturingViewGetsEveryMoveAndTheReleaseWhereverThePointerIs) {
    Scene scene(window->rendering());
    auto* dragged = scene.add<ActingView>("dragged", {10, 10, 40, 40});
    scene.add("other", {100, 10, 40, 40});
    EXPECT_FALSE(scene.root.setCapture(dragged)) << "no button is held";
    dragged->onButton = [&](ActingView& view) {
        // The hook also runs for the right button and for the final release, so it captures only
        // when nothing is captured yet.
        if (scene.root.getCapture() == nullptr) {
            EXPECT_TRUE(scene.root.setCapture(&view));
        }
    };
    send(WM_MOUSEMOVE, 0, at(20, 20));
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(20, 20));
    ASSERT_EQ(scene.root.getCapture(), dragged);
    scene.log.clear();

    // A captured view gets points in its own coordinates, even outside its frame or the window.
    // Its corner is at (10, 10), so (110, 20) arrives as (100, 10), (-30, -5) as (-40, -15) and
    // (500, 300) as (490, 290).
    send(WM_MOUSEMOVE, MK_LBUTTON, at(110, 20));
    send(WM_MOUSEMOVE, MK_LBUTTON, at(-30, -5));
    send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at(-30, -5));
    send(WM_RBUTTONUP, MK_LBUTTON, at(-30, -5));
    EXPECT_EQ(scene.root.getCapture(), dragged) << "the left button is still held";
    send(WM_LBUTTONUP, 0, at(500, 300));
    EXPECT_EQ(scene.root.getCapture(), nullptr);
    // "captureLost" comes after the release itself, so a view can finish a drag in its button hook
    // and still hear that the capture ended.
    EXPECT_THAT(scene.log, ElementsAre(Call{"dragged", "moved", {100, 10}, LeftHeld},
                                       Call{"dragged", "moved", {-40, -15}, LeftHeld},
                                       Call{"dragged", "button", {-40, -15}, gui::input::RightDown},
                                       Call{"dragged", "button", {-40, -15}, gui::input::RightUp},
                                       Call{"dragged", "button", {490, 290}, gui::input::LeftUp},
                                       Call{"dragged", "captureLost"}));

    // Routing is back: the next move over the other view reaches it.
    scene.log.clear();
    send(WM_MOUSEMOVE, 0, at(110, 20));
    EXPECT_THAT(scene.whoGot("moved"), ElementsAre("other"));
}

TEST_F(Gui3dRootInput, CaptureEndsOnReleaseCaptureALostGrabAndTheViewLeaving) {
    Scene scene(window->rendering());
    RecordingView* a = scene.add("a", {10, 10, 40, 40});
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(20, 20));

    ASSERT_TRUE(scene.root.setCapture(a));
    EXPECT_TRUE(scene.root.releaseCapture());
    // Nothing is captured any more, so there is nothing to release and the call reports false.
    EXPECT_FALSE(scene.root.releaseCapture());
    ASSERT_TRUE(scene.root.setCapture(a));
    // What Windows sends when the window loses the mouse capture; the Root must drop its own
    // capture to match.
    send(WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(scene.root.getCapture(), nullptr);
    EXPECT_THAT(scene.whoGot("captureLost"), ElementsAre("a", "a"));

    send(WM_LBUTTONDOWN, MK_LBUTTON, at(20, 20));
    ASSERT_TRUE(scene.root.setCapture(a));
    scene.log.clear();
    EXPECT_TRUE(scene.root.removeView(a));
    EXPECT_EQ(scene.root.getCapture(), nullptr);
    EXPECT_THAT(scene.whoGot("captureLost"), IsEmpty()) << "a view that left hears no more";
    // The captured view is gone by now. No expectation follows; the move and the release must
    // simply be routed without it.
    send(WM_MOUSEMOVE, MK_LBUTTON, at(20, 20));
    send(WM_LBUTTONUP, 0, at(20, 20));
}

TEST_F(Gui3dRootInput, APopupIsOfferedInputFirstAndClosesOnAPressOutsideOrEscape) {
    Scene scene(window->rendering());
    // Lies under the popup and has the focus, so without the popup it would get both the pointer
    // and the key input sent below.
    RecordingView* below = scene.add("below", {0, 0, 200, 150});
    scene.root.setFocus(below);
    RecordingView* popup = scene.popup("popup", {50, 50, 40, 40});
    EXPECT_FALSE(scene.root.addPopup(popup)) << "already in the Root";
    ASSERT_EQ(scene.root.getPopups().count(), 1);

    send(WM_MOUSEMOVE, 0, at(60, 60));
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(60, 60));
    send(WM_LBUTTONUP, 0, at(60, 60));
    send(WM_KEYDOWN, 'A', 1);
    send(WM_KEYDOWN, 'A', Repeat | 1);
    send(WM_CHAR, 'a', 1);
    send(WM_KEYUP, 'A', 1);
    EXPECT_EQ(scene.whoGot("moved"), std::vector<std::string>{"popup"});
    EXPECT_EQ(scene.whoGot("button"), (std::vector<std::string>{"popup", "popup"}));
    EXPECT_THAT(scene.whoGot("keyDown"), ElementsAre("popup"));
    EXPECT_THAT(scene.whoGot("keyRepeat"), ElementsAre("popup"));
    EXPECT_THAT(scene.whoGot("char"), ElementsAre("popup"));
    EXPECT_THAT(scene.whoGot("keyUp"), ElementsAre("popup"));

    // A press outside closes it and goes no further.
    scene.log.clear();
    // Outside the popup, which ends at (90, 90), but inside "below". The log shows the popup
    // leaving and no button call for "below".
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(150, 120));
    EXPECT_EQ(scene.root.getPopups().count(), 0);
    EXPECT_THAT(scene.log, ElementsAre(Call{"popup", "detached"}, Call{"popup", "destroyed"}));
    send(WM_LBUTTONUP, 0, at(150, 120));

    // Escape closes the last one; its character and release go nowhere.
    scene.popup("first", {10, 10, 20, 20});
    scene.popup("second", {100, 10, 20, 20});
    // Only the popup added last closes; "first" stays open until closePopups().
    send(WM_KEYDOWN, VK_ESCAPE, 1);
    send(WM_CHAR, 0x1B, 1);
    send(WM_KEYUP, VK_ESCAPE, 1);
    EXPECT_THAT(scene.log, ElementsAre(Call{"second", "detached"}, Call{"second", "destroyed"}));
    ASSERT_EQ(scene.root.getPopups().count(), 1);
    scene.root.closePopups();
    EXPECT_EQ(scene.root.getPopups().count(), 0);
    // The log was not cleared in between, so it holds both closings in order.
    EXPECT_THAT(scene.whoGot("detached"), ElementsAre("second", "first"));
}

// A popup that closes on the press of a key, as a list does on Enter.
class ClosingPopup : public RecordingView {
public:
    using RecordingView::RecordingView;

    // Recording comes before the removal, which may destroy the view; nothing of it is read
    // afterwards.
    bool onKeyDown(int key) override {
        RecordingView::onKeyDown(key);
        getRoot()->removeView(this);
        return true;
    }
};

TEST_F(Gui3dRootInput, TheReleaseOfAKeyWhosePressClosedThePopupGoesToTheFocusView) {
    Scene scene(window->rendering());
    RecordingView* focused = scene.add("focused", {0, 0, 50, 50});
    scene.root.setFocus(focused);
    // Built by hand because Scene::popup() makes plain recording views.
    auto* popup = new ClosingPopup("popup", {60, 0, 50, 50}, scene.log);
    scene.root.addPopup(popup);
    popup->release();
    scene.log.clear();
    // The press goes to the popup, which is destroyed while handling it. The release then falls to
    // the focus view, although that view never saw the press.
    send(WM_KEYDOWN, VK_RETURN, 1);
    send(WM_KEYUP, VK_RETURN, 1);
    EXPECT_THAT(scene.log,
                ElementsAre(Call{"popup", "keyDown", {}, VK_RETURN}, Call{"popup", "detached"},
                            Call{"popup", "destroyed"}, Call{"focused", "keyUp", {}, VK_RETURN}));
}

TEST_F(Gui3dRootInput, ChangesAskForOneFrameUntilItIsDrawn) {
    Scene scene(window->rendering());
    scene.add("a", {0, 0, 10, 10});
    scene.root.draw();
    // Lets paint messages left from the set-up arrive, so that they can be cleared and not counted
    // below.
    platform::testing::pumpFor(std::chrono::milliseconds(20));
    window->received.clear();
    EXPECT_FALSE(scene.root.isFramePending());

    // Adding, focusing and invalidating are three reasons to redraw, yet they must end in a single
    // WM_PAINT.
    RecordingView* b = scene.add("b", {20, 0, 10, 10});
    scene.root.setFocus(b);
    b->invalidate();
    EXPECT_TRUE(scene.root.isFramePending());
    ASSERT_TRUE(platform::testing::pumpUntil([&] {
        return std::count(window->received.begin(), window->received.end(), WM_PAINT) > 0;
    }));
    // Leaves time for a second WM_PAINT to show up, so the count of one means something.
    platform::testing::pumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(std::count(window->received.begin(), window->received.end(), WM_PAINT), 1);
    scene.root.draw();
    EXPECT_FALSE(scene.root.isFramePending());
}

// Hooks that remove views, themselves among them, while the Root routes to them.
TEST_F(Gui3dRootInput, RoutingSurvivesHooksThatRemoveViews) {
    Scene scene(window->rendering());
    auto* first = scene.add<ActingView>("first", {0, 0, 100, 100});
    // "first" is offered the press before "second" and declines it, so the Root would go on to
    // "second", which the hook has just removed.
    first->answer = false;
    RecordingView* second = scene.add("second", {0, 0, 100, 100});
    first->onButton = [&](ActingView& view) {
        scene.root.removeView(second);
        scene.root.removeView(&view);
    };
    send(WM_MOUSEMOVE, 0, at(10, 10));
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(10, 10));
    // Neither the focus nor the hover may still point to a view that left.
    EXPECT_EQ(scene.root.getViews().count(), 0);
    EXPECT_EQ(scene.root.getFocus(), nullptr);
    EXPECT_EQ(scene.root.getHover(), nullptr);
    EXPECT_THAT(scene.whoGot("destroyed"), ElementsAre("second", "first"));
    // The Root is empty now, but the rest of the click must still be handled.
    send(WM_LBUTTONUP, 0, at(10, 10));
    send(WM_MOUSEMOVE, 0, at(12, 10));
}

TEST_F(Gui3dRootInput, ARootRefusesAWindowItCannotServe) {
    EXPECT_THROW(Root{nullptr}, Gui3dException);
    graphics3d::Context* rendering = window->rendering();
    // Remembered to show that the refusal comes before the window's procedure is replaced, or that
    // it is put back.
    LONG_PTR procedure = GetWindowLongPtrA(window->hwnd, GWLP_WNDPROC);
    std::string reason;
    std::thread other([&] {
        // An exception leaving the thread function would end the process, so it is caught here and
        // its text kept. The text is read after join(), and if nothing is thrown it stays empty
        // and the match fails.
        try {
            Root root(rendering);
        } catch (const object::Exception& e) {
            reason = e.toString().c_str();
        }
    });
    other.join();
    EXPECT_THAT(reason, ::testing::HasSubstr("another thread"));
    EXPECT_EQ(GetWindowLongPtrA(window->hwnd, GWLP_WNDPROC), procedure) << "the window was hooked";
}

} // namespace
} // namespace korvel::gui3d
