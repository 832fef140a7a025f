/*
 * Checks how a Root passes pointer, key, wheel and resize input to its views and how it keeps
 * hover, focus and ownership in step. Most tests build a Scene, feed its Root by a direct call or
 * by a message sent to the window it has hooked, and compare the exact sequence of recorded calls.
 * The views and RecordingRoot write to one log, so the order between them is checked too, and
 * tests clear it to drop the calls of their set-up. Messages the Root does not take go on to the
 * window's former procedure and show up in the window's `received` list.
 */
#include "RootFixture.h"

#include "korvel/gui/Input.h"

#include <gmock/gmock.h>

namespace korvel::gui3d {
namespace {

using testing::Call;
using testing::CallLog;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingView;
using testing::RootWindow;

using RootRoutingTest = testing::RootTest;

// A Root whose own key and wheel operations are recorded.
class RecordingRoot : public Root {
public:
    // The log is held by reference and must outlive the Root.
    RecordingRoot(graphics3d::Context* rendering, CallLog& log) : Root(rendering), log(log) {}

    // Key codes and characters are stored in the call's state field, so a test compares them as
    // Call{"root", "keyDown", {}, 'A'}. Answering true marks the key as taken.
    bool onKeyDown(int key) override { return record("keyDown", static_cast<unsigned>(key)); }
    bool onKeyUp(int key) override { return record("keyUp", static_cast<unsigned>(key)); }
    bool onChar(int code, unsigned) override { return record("char", static_cast<unsigned>(code)); }
    // The distance is stored as the x of the call's point, since a Call has no field of its own
    // for it. The answer comes from wheelAnswer, so a test can check both results.
    bool onMouseWheel(float distance, unsigned state) override {
        log.push_back({"root", "wheel", {distance, 0.0f}, state});
        return wheelAnswer;
    }

    bool wheelAnswer = true;

private:
    bool record(const char* what, unsigned word) {
        log.push_back({"root", what, {}, word});
        return true;
    }

    CallLog& log;
};

// Views made free and handed to the Root, which keeps them alive.
struct Scene {
    // An inactive Root passes input on, so it is activated before any test sends some.
    Scene(graphics3d::Context* rendering) : root(rendering, log) { root.activate(); }

    // `answer` is what the view returns for input: false makes it decline. The Root holds the only
    // reference once the view is released here, so the returned pointer is good only while the
    // view stays in the Root. Clearing the log drops the "attached" call, and anything else
    // recorded so far.
    RecordingView* add(const char* who, const graphics::Rect& frame, bool answer = true) {
        auto* view = new RecordingView(who, frame, log);
        view->answer = answer;
        root.addView(view);
        view->release();
        log.clear();
        return view;
    }

    // Declared before the Root so that it is destroyed after it: the Root detaches its views as it
    // goes, and they still write here.
    CallLog log;
    RecordingRoot root;
};

// The state word of a move with no button held has an "up" bit for each button; it is not zero.
constexpr unsigned NoButtons = gui::input::LeftUp | gui::input::MiddleUp | gui::input::RightUp;

// The point is given as the view receives it. For a move from outside the view that is the Root's
// coordinates, whereas "moved" gets the view's own: with a frame at (10, 10), a move to (40, 40)
// gives entered (40, 40) and moved (30, 30).
Call entered(const char* who, float x, float y) {
    return {who, "entered", {x, y}, NoButtons};
}
Call moved(const char* who, float x, float y) {
    return {who, "moved", {x, y}, NoButtons};
}
Call left(const char* who) {
    return {who, "left", {}, 0};
}

// The frames cover 10 to 60 and 30 to 80 on both axes, so (40, 40) lies in both. The view added
// first takes the move, and the second sees nothing of it.
TEST_F(RootRoutingTest, TheEarlierOfTwoOverlappingTakersGetsTheMove) {
    Scene scene(window->rendering());
    RecordingView* a = scene.add("a", {10, 10, 50, 50});
    scene.add("b", {30, 30, 50, 50});

    EXPECT_TRUE(scene.root.onMouseMoved({40, 40}, NoButtons));
    EXPECT_THAT(scene.log, ElementsAre(entered("a", 40, 40), moved("a", 30, 30)));
    EXPECT_EQ(scene.root.getHover(), a);
}

// The view is entered before it is asked, so declining the move costs it a "left" and the Root
// answers false.
TEST_F(RootRoutingTest, AMoveNoViewTakesLeavesNoHover) {
    Scene scene(window->rendering());
    scene.add("a", {10, 10, 50, 50}, false);

    EXPECT_FALSE(scene.root.onMouseMoved({20, 20}, NoButtons));
    EXPECT_THAT(scene.log, ElementsAre(entered("a", 20, 20), moved("a", 10, 10), left("a")));
    EXPECT_EQ(scene.root.getHover(), nullptr);
}

TEST_F(RootRoutingTest, MovingFromOneViewToAnotherLeavesThenEnters) {
    Scene scene(window->rendering());
    scene.add("a", {0, 0, 50, 50});
    RecordingView* b = scene.add("b", {100, 0, 50, 50});
    scene.root.onMouseMoved({10, 10}, NoButtons);
    scene.log.clear();

    EXPECT_TRUE(scene.root.onMouseMoved({120, 30}, NoButtons));
    EXPECT_THAT(scene.log, ElementsAre(left("a"), entered("b", 120, 30), moved("b", 20, 30)));
    EXPECT_EQ(scene.root.getHover(), b);
}

// The frame runs from (10, 20) to (110, 70) with both ends included, so all four corners hit and a
// hundredth beyond an edge misses. A miss returns false and records nothing.
TEST_F(RootRoutingTest, BothEdgesOfAFrameHit) {
    struct Case {
        graphics::Point point;
        bool hits;
    };
    const Case cases[] = {
        {{10, 20}, true},       {{110, 70}, true},     {{110, 20}, true},    {{10, 70}, true},
        {{110.01f, 40}, false}, {{50, 70.01f}, false}, {{9.99f, 40}, false}, {{50, 19.99f}, false},
    };
    for (const Case& c : cases) {
        // A fresh Root for each case keeps one press from affecting the next.
        Scene scene(window->rendering());
        scene.add("a", {10, 20, 100, 50});
        EXPECT_EQ(scene.root.onMouseButton(c.point, gui::input::LeftDown), c.hits)
            << c.point.x << ", " << c.point.y;
        EXPECT_EQ(scene.log.size(), c.hits ? 1u : 0u);
    }
}

TEST_F(RootRoutingTest, ButtonMessagesReachTheViewUnderThePointerWithTheirWord) {
    restPointerOnWindow();
    Scene scene(window->rendering());
    RecordingView* a = scene.add("a", {10, 10, 100, 100});
    // Makes the view the hover view first; otherwise the left press would bring enter and move
    // calls of its own, as the next test shows.
    send(WM_MOUSEMOVE, 0, at(30, 40));
    struct Case {
        UINT message;
        unsigned word;
    };
    // Each word carries the bit of the one button that changed, with nothing about the other two.
    // The point (30, 40) becomes (20, 30) in the view.
    const Case cases[] = {
        {WM_LBUTTONDOWN, 0x1000}, {WM_LBUTTONUP, 0x10000},  {WM_MBUTTONDOWN, 0x2000},
        {WM_MBUTTONUP, 0x20000},  {WM_RBUTTONDOWN, 0x4000}, {WM_RBUTTONUP, 0x40000},
    };
    for (const Case& c : cases) {
        scene.log.clear();
        EXPECT_EQ(send(c.message, 0, at(30, 40)), 0);
        EXPECT_THAT(scene.log, ElementsAre(Call{"a", "button", {20, 30}, c.word}));
    }
    EXPECT_THAT(window->received, IsEmpty());
    EXPECT_EQ(scene.root.getHover(), a) << "buttons do not change the hover view";
}

// The pointer can rest on a view that is not the hover view: the window may appear under it,
// or a resize may move views under it. A left press then first moves there.
TEST_F(RootRoutingTest, ALeftPressWhereTheHoverViewMayBeStaleFirstMovesToItsPoint) {
    restPointerOnWindow();
    Scene scene(window->rendering());
    RecordingView* a = scene.add("a", {10, 10, 100, 100});
    EXPECT_EQ(send(WM_LBUTTONDOWN, MK_LBUTTON, at(30, 40)), 0);
    // With no hover view known, the press acts as an entry into the window and then a move, so the
    // view is entered twice, once in its own coordinates and once in the Root's, before it gets
    // the button.
    EXPECT_THAT(scene.log,
                ElementsAre(entered("a", 20, 30), entered("a", 30, 40), moved("a", 20, 30),
                            Call{"a", "button", {20, 30}, gui::input::LeftDown}));
    EXPECT_EQ(scene.root.getHover(), a);
    EXPECT_TRUE(scene.root.isMouseInside());

    scene.log.clear();
    EXPECT_EQ(send(WM_LBUTTONUP, 0, at(30, 40)), 0);
    EXPECT_EQ(send(WM_LBUTTONDOWN, MK_LBUTTON, at(30, 40)), 0);
    EXPECT_THAT(scene.log, ElementsAre(Call{"a", "button", {20, 30}, gui::input::LeftUp},
                                       Call{"a", "button", {20, 30}, gui::input::LeftDown}))
        << "no move while the hover view is known";
    send(WM_LBUTTONUP, 0, at(30, 40));

    // The first resize moves a view anchored right and bottom by the whole size.
    a->setLayout(View::AnchorRight | View::AnchorBottom);
    SetWindowPos(window->hwnd, nullptr, 0, 0, RootWindow::Width + 10, RootWindow::Height,
                 SWP_NOMOVE | SWP_NOZORDER);
    // The view has to be clear of x 30, the press point, or the press below would still hit it.
    ASSERT_GT(a->getFrame().x, 30.0f);
    scene.log.clear();
    EXPECT_EQ(send(WM_LBUTTONDOWN, MK_LBUTTON, at(30, 40)), 0);
    // The hover view is now stale. The press moves first, which leaves the old view, and then
    // finds nothing to receive it, so no "button" follows; the message is still answered with 0.
    EXPECT_THAT(scene.log, ElementsAre(left("a"))) << "the press finds no view under it";
    EXPECT_EQ(scene.root.getHover(), nullptr);
}

TEST_F(RootRoutingTest, AnInactiveRootPassesInputOnButStillResizes) {
    // Outlives the Root declared after it, whose destruction still detaches the view.
    CallLog log;
    // activate() is left out on purpose here: the Root has hooked the window but must not take
    // input.
    Root root(window->rendering());
    auto* view = new RecordingView("a", {0, 0, 100, 100}, log);
    view->setLayout(View::AnchorLeft | View::AnchorRight | View::AnchorTop | View::AnchorBottom);
    root.addView(view);
    view->release();
    log.clear();

    const UINT input[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE,  WM_KEYDOWN,
                          WM_KEYUP,       WM_CHAR,      WM_MOUSEWHEEL, WM_MOUSELEAVE};
    for (UINT message : input) {
        EXPECT_EQ(send(message, 0, at(10, 10)), RootWindow::PassedOn) << message;
    }
    EXPECT_THAT(log, IsEmpty());

    // The input messages above were passed on and are still in the list; cleared, it shows what
    // the resize alone passes on.
    window->received.clear();
    SetWindowPos(window->hwnd, nullptr, 0, 0, RootWindow::Width + 20, RootWindow::Height + 10,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(root.getSize().width, RootWindow::Width + 20.0f);
    EXPECT_EQ(root.getSize().height, RootWindow::Height + 10.0f);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().what, "resized");
    EXPECT_EQ(view->getFrame().width, 100.0f + RootWindow::Width + 20.0f)
        << "the first resize applies the whole size as the change";
    EXPECT_THAT(window->received, ::testing::Contains(WM_SIZE)) << "WM_SIZE is passed on";
}

TEST_F(RootRoutingTest, AHeldKeyGivesOneKeyDown) {
    Scene scene(window->rendering());
    // Bit 30 of a key message's lParam tells that the key was already down, which marks a repeat.
    constexpr LPARAM Repeat = LPARAM{1} << 30;
    EXPECT_EQ(send(WM_KEYDOWN, 'A', 1), 0);
    EXPECT_EQ(send(WM_KEYDOWN, 'A', Repeat | 1), 0);
    EXPECT_EQ(send(WM_KEYDOWN, 'A', Repeat | 1), 0);
    EXPECT_EQ(send(WM_CHAR, 'a', 1), 0);
    EXPECT_EQ(send(WM_KEYUP, 'A', 1), 0);
    // The two repeats are answered with 0 like the first press, but reach no one: neither the
    // Root's own operation nor the window's former procedure.
    EXPECT_THAT(scene.log,
                ElementsAre(Call{"root", "keyDown", {}, 'A'}, Call{"root", "char", {}, 'a'},
                            Call{"root", "keyUp", {}, 'A'}));
    EXPECT_THAT(window->received, IsEmpty());
}

TEST_F(RootRoutingTest, TheFocusViewTakesTheKeysAndIsToldWhenItLosesThem) {
    Scene scene(window->rendering());
    RecordingView* a = scene.add("a", {0, 0, 10, 10});
    RecordingView* b = scene.add("b", {20, 0, 10, 10});
    RecordingView stranger("s", {0, 0, 10, 10}, scene.log);

    // A view that is not in this Root is refused, and its absence from the log shows that it was
    // told nothing.
    EXPECT_FALSE(scene.root.setFocus(&stranger));
    EXPECT_TRUE(scene.root.setFocus(a));
    send(WM_KEYDOWN, 'X', 1);
    EXPECT_TRUE(scene.root.setFocus(b));
    send(WM_KEYUP, 'X', 1);
    EXPECT_TRUE(scene.root.removeView(b));
    send(WM_CHAR, 'x', 1);
    // The old focus view hears of its loss before the new one of its gain. Removing the focus view
    // tells it of the loss while it is still attached, then detaches and destroys it; the next
    // character falls to the Root itself.
    EXPECT_THAT(scene.log, ElementsAre(Call{"a", "focusGained"}, Call{"a", "keyDown", {}, 'X'},
                                       Call{"a", "focusLost"}, Call{"b", "focusGained"},
                                       Call{"b", "keyUp", {}, 'X'}, Call{"b", "focusLost"},
                                       Call{"b", "detached"}, Call{"b", "destroyed"},
                                       Call{"root", "char", {}, 'x'}));
    EXPECT_EQ(scene.root.getFocus(), nullptr);
}

TEST_F(RootRoutingTest, LeavingTheWindowEndsTheHoverAndReEntryEntersAgain) {
    Scene scene(window->rendering());
    scene.add("a", {0, 0, 100, 100});
    EXPECT_EQ(send(WM_MOUSEMOVE, 0, at(10, 10)), 0);
    EXPECT_TRUE(scene.root.isMouseInside());
    scene.log.clear();

    EXPECT_EQ(send(WM_MOUSELEAVE), 0);
    EXPECT_FALSE(scene.root.isMouseInside());
    EXPECT_EQ(scene.root.getHover(), nullptr);
    EXPECT_EQ(send(WM_MOUSEMOVE, 0, at(20, 30)), 0);
    // Coming back counts as a new entry, hence the double enter. The frame starts at (0, 0), so
    // the two points, in view and in Root coordinates, look the same here.
    EXPECT_THAT(scene.log, ElementsAre(left("a"), entered("a", 20, 30), entered("a", 20, 30),
                                       moved("a", 20, 30)));
    EXPECT_THAT(window->received, IsEmpty());
}

TEST_F(RootRoutingTest, EnteringStraightOntoAViewEntersItTwiceThenMoves) {
    Scene scene(window->rendering());
    scene.add("a", {10, 20, 100, 100});
    EXPECT_EQ(send(WM_MOUSEMOVE, 0, at(15, 25)), 0);
    // The first enter comes from entering the window and has the view's coordinates, (15 - 10, 25
    // - 20); the second comes from the move and has the Root's.
    EXPECT_THAT(scene.log, ElementsAre(entered("a", 5, 5), entered("a", 15, 25), moved("a", 5, 5)));
}

TEST_F(RootRoutingTest, RemovingTheHoverViewClearsItWithoutALeave) {
    Scene scene(window->rendering());
    RecordingView* a = scene.add("a", {0, 0, 100, 100});
    scene.root.onMouseMoved({10, 10}, NoButtons);
    ASSERT_EQ(scene.root.getHover(), a);
    scene.log.clear();

    EXPECT_TRUE(scene.root.removeView(a));
    EXPECT_EQ(scene.root.getHover(), nullptr);
    EXPECT_THAT(scene.log, ElementsAre(Call{"a", "detached"}, Call{"a", "destroyed"}));
}

TEST_F(RootRoutingTest, AnEmbeddedViewGoingAwayLeavesTheRoot) {
    Scene scene(window->rendering());
    {
        // Lives on the stack and is not released, unlike the views Scene::add makes. The end of
        // this block destroys it while the Root still has it as view, hover and focus.
        RecordingView embedded("e", {0, 0, 100, 100}, scene.log);
        scene.root.addView(&embedded);
        scene.root.setFocus(&embedded);
        scene.root.onMouseMoved({10, 10}, NoButtons);
        ASSERT_EQ(scene.root.getHover(), &embedded);
    }
    EXPECT_EQ(scene.root.getHover(), nullptr);
    EXPECT_EQ(scene.root.getFocus(), nullptr);
    EXPECT_EQ(scene.root.getViews().count(), 0);
    EXPECT_EQ(scene.root.getHandlers().count(), 1) << "only the Root itself";
    // A move over the old frame finds no one, which would not hold if a pointer to the view had
    // stayed behind.
    EXPECT_FALSE(scene.root.onMouseMoved({10, 10}, NoButtons));
}

TEST_F(RootRoutingTest, TheWheelDistanceIsSignedAndItsAnswerIsTheResult) {
    Scene scene(window->rendering());
    // The delta goes in the high word and the keys in the low one. It is cut to 16 bits before it
    // is widened, or the sign of a negative delta would fill the bits above: -120 becomes 0xFF88
    // and, shifted, 0xFF880000.
    auto wheel = [](short delta, WPARAM keys) {
        return (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16) | keys;
    };
    // The message's result is the handler's answer, 1 for true and 0 for false, unlike the other
    // input messages, which give 0 when taken.
    EXPECT_EQ(send(WM_MOUSEWHEEL, wheel(-120, MK_SHIFT), at(5, 5)), 1);
    scene.root.wheelAnswer = false;
    EXPECT_EQ(send(WM_MOUSEWHEEL, wheel(240, MK_LBUTTON), at(5, 5)), 0);
    EXPECT_THAT(
        scene.log,
        ElementsAre(Call{"root", "wheel", {-120, 0}, NoButtons | gui::input::ShiftHeld},
                    Call{"root",
                         "wheel",
                         {240, 0},
                         gui::input::LeftDown | gui::input::MiddleUp | gui::input::RightUp}));
    // A second Root on the same window takes over its messages, so this one, with no override,
    // gets the wheel.
    Root plain(window->rendering());
    plain.activate();
    EXPECT_EQ(send(WM_MOUSEWHEEL, wheel(120, 0), at(5, 5)), 0) << "a Root declines the wheel";
}

TEST_F(RootRoutingTest, AnchoredViewsFollowTheResize) {
    struct Case {
        std::uint32_t layout;
        graphics::Rect expected;
    };
    // The low hex digit anchors across and the high one down: 1 holds the near edge, 2 follows the
    // far edge, 3 does both and stretches. The Root grows by 30 and 15, so 0x22 moves (10, 20) to
    // (40, 35) and 0x33 turns 100 x 50 into 130 x 65.
    const Case cases[] = {
        {0x33, {10, 20, 130, 65}}, {0x22, {40, 35, 100, 50}}, {0x11, {10, 20, 100, 50}},
        {0x00, {10, 20, 100, 50}}, {0x03, {10, 20, 130, 50}}, {0x30, {10, 20, 100, 65}},
        {0x02, {40, 20, 100, 50}}, {0x20, {10, 35, 100, 50}},
    };
    for (const Case& c : cases) {
        CallLog log;
        Root root(window->rendering());
        // The first size would count as growth from nothing, so it is set before the view is
        // added.
        root.onResized({200, 100});
        auto* view = new RecordingView("a", {10, 20, 100, 50}, log);
        view->setLayout(c.layout);
        root.addView(view);
        view->release();
        log.clear();

        root.onResized({230, 115});
        const graphics::Rect& frame = view->getFrame();
        EXPECT_EQ(frame.x, c.expected.x) << std::hex << c.layout;
        EXPECT_EQ(frame.y, c.expected.y) << std::hex << c.layout;
        EXPECT_EQ(frame.width, c.expected.width) << std::hex << c.layout;
        EXPECT_EQ(frame.height, c.expected.height) << std::hex << c.layout;
        // A view with any anchor is told of the resize even if its frame stays as it was, as with
        // 0x11; one with none is not.
        EXPECT_EQ(log.size(), c.layout != 0 ? 1u : 0u) << std::hex << c.layout;
        EXPECT_EQ(view->getBounds().width, c.expected.width);
        EXPECT_EQ(view->getRootTransform().tx, c.expected.x);

        log.clear();
        root.onResized({230, 115});
        EXPECT_THAT(log, IsEmpty()) << "no change, no resize";
    }
}

TEST_F(RootRoutingTest, AViewIsInOneRootAtATimeAndNeverNested) {
    CallLog log;
    Root first(window->rendering());
    // The test keeps its own reference until the end, so the view outlives its removal from the
    // Root.
    auto* view = new RecordingView("a", {0, 0, 10, 10}, log);
    View parent({0, 0, 10, 10});

    EXPECT_FALSE(first.removeView(view));
    EXPECT_TRUE(first.addView(view));
    EXPECT_EQ(view->getRoot(), &first);
    EXPECT_EQ(view->getContext(), &first.getContext());
    EXPECT_EQ(view->getMessenger(), &first);
    EXPECT_FALSE(first.addView(view));
    // While a parent is set the Root neither gives the view up nor, further down, takes it in.
    view->setParent(&parent);
    EXPECT_FALSE(first.removeView(view));
    view->setParent(nullptr);
    EXPECT_TRUE(first.removeView(view));
    EXPECT_EQ(view->getRoot(), nullptr);
    EXPECT_EQ(view->getContext(), nullptr);
    EXPECT_EQ(view->getMessenger(), nullptr);

    view->setParent(&parent);
    EXPECT_FALSE(first.addView(view));
    // The refused calls leave no trace, so one attach and one detach remain. The view is released
    // only after this check, which keeps "destroyed" out of the log.
    EXPECT_THAT(log, ElementsAre(Call{"a", "attached"}, Call{"a", "detached"}));
    view->release();
}

TEST_F(RootRoutingTest, DestroyingTheRootGivesTheWindowBackAndReleasesEveryView) {
    // Read before the Root hooks the window, to compare with what its destructor puts back.
    auto previous = GetWindowLongPtrA(window->hwnd, GWLP_WNDPROC);
    CallLog log;
    View* kept = nullptr;
    {
        Root root(window->rendering());
        EXPECT_EQ(GetWindowLongPtrA(window->hwnd, GWLP_USERDATA),
                  reinterpret_cast<LONG_PTR>(&root));
        EXPECT_EQ(GetWindowLongPtrA(window->hwnd, GWLP_WNDPROC),
                  reinterpret_cast<LONG_PTR>(&Root::windowProcedure));
        EXPECT_STREQ(root.getClassName().c_str(), "Object:Handler:Messenger:Root");
        EXPECT_EQ(root.getThread(), system::Thread::current());
        for (const char* who : {"a", "b", "c"}) {
            auto* view = new RecordingView(who, {0, 0, 10, 10}, log);
            root.addView(view);
            // Only the first view keeps the test's reference. It must survive the Root, while the
            // others go with it.
            if (kept == nullptr) {
                kept = view;
            } else {
                view->release();
            }
        }
        EXPECT_EQ(send(WM_DESTROY), 0) << "WM_DESTROY is swallowed";
        EXPECT_EQ(send(WM_PAINT), RootWindow::PassedOn);
    }
    EXPECT_EQ(GetWindowLongPtrA(window->hwnd, GWLP_WNDPROC), previous);
    EXPECT_EQ(kept->getRoot(), nullptr);
    EXPECT_EQ(kept->getMessenger(), nullptr);
    // The views are detached in the order they were added, and each one the Root alone held is
    // destroyed before the next is detached. "a" is only detached, as the test still holds it.
    EXPECT_THAT(log,
                ElementsAre(Call{"a", "attached"}, Call{"b", "attached"}, Call{"c", "attached"},
                            Call{"a", "detached"}, Call{"b", "detached"}, Call{"b", "destroyed"},
                            Call{"c", "detached"}, Call{"c", "destroyed"}));
    kept->release();
    EXPECT_EQ(send(WM_LBUTTONDOWN, 0, at(1, 1)), RootWindow::PassedOn);
    // WM_DESTROY is missing because the Root swallowed it. The press, sent after the Root has
    // gone, reaches the window's own procedure.
    EXPECT_THAT(window->received, ElementsAre(WM_PAINT, WM_LBUTTONDOWN));
}

} // namespace
} // namespace korvel::gui3d
