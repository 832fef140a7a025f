/*
 * Checks how a button turns mouse and key input into states, hooks and messages, at three depths.
 * ButtonScene sends window messages straight to a Root and compares single transitions against a
 * table. The real-input fixture moves the X pointer instead and waits until NotingRoot has seen
 * each event, since those arrive later. The on-screen test adds drawing, focus and keys, and a
 * looper that receives the button's message on another thread. Hooks are recorded as strings in
 * call order, so a test can compare whole sequences.
 */
#include "ControlFixture.h"
#include "RealInputFixture.h"

#include "korvel/application/Message.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/Theme.h"

#include <gmock/gmock.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace korvel::gui3d {
namespace {

using testing::CallLog;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::RecordingView;

using Hooks = std::vector<std::string>;

// A button that records its press, release and click hooks.
class RecordingButton : public Button {
public:
    // The list belongs to the scene or fixture and is held by reference, so it must still exist
    // whenever a hook is called.
    RecordingButton(const graphics::Rect& frame, Hooks& hooks)
        : Button(frame, application::Message{0x42, nullptr, nullptr}, "OK"), hooks(hooks) {}

    bool onPressed() override { return record("pressed"); }
    bool onReleased() override { return record("released"); }
    bool onClicked() override { return record("clicked"); }

private:
    // Returns true for every hook, so these tests cover only the course in which each hook reports
    // true.
    bool record(const char* what) {
        hooks.emplace_back(what);
        return true;
    }

    Hooks& hooks;
};

// What the user does, as the window's messages.
enum class Step {
    // The values index the table in ButtonScene::run, so a step added or moved here needs the same
    // change there.
    MoveOn,
    MoveWithin,
    MoveOff,
    LeaveWindow,
    LeftDown,
    LeftUp,
    MiddleDown,
    MiddleUp,
    RightDown,
    RightUp,
};

using Gui3dButtonInput = testing::RootTest;

class ButtonScene {
public:
    // A button in front of a larger view, which sees whatever the button lets through.
    explicit ButtonScene(graphics3d::Context* rendering) : root(rendering) {
        // The views are added to a Root that is already active. Each is released once the Root has
        // it, so the button pointer kept here is only borrowed and is good for as long as the Root
        // keeps the view.
        root.activate();
        button = new RecordingButton({20, 20, 100, 40}, hooks);
        root.addView(button);
        button->release();
        auto* behind = new RecordingView("behind", {0, 0, 200, 100}, log);
        root.addView(behind);
        behind->release();
        // Drops whatever was recorded while the scene was set up, so the log starts with the first
        // step.
        log.clear();
    }

    void run(HWND hwnd, Step step) {
        struct Sent {
            UINT message;
            WPARAM keys;
            int x, y;
        };
        // In the order of Step.
        static constexpr Sent sent[] = {
            {WM_MOUSEMOVE, 0, 30, 30},
            {WM_MOUSEMOVE, 0, 60, 40},
            {WM_MOUSEMOVE, 0, 150, 80},
            {WM_MOUSELEAVE, 0, 0, 0},
            {WM_LBUTTONDOWN, MK_LBUTTON, 40, 30},
            {WM_LBUTTONUP, 0, 40, 30},
            {WM_MBUTTONDOWN, MK_MBUTTON, 40, 30},
            {WM_MBUTTONUP, 0, 40, 30},
            {WM_RBUTTONDOWN, MK_RBUTTON, 40, 30},
            {WM_RBUTTONUP, 0, 40, 30},
        };
        // The points fit the scene: (30, 30), (60, 40) and (40, 30) lie in the button, which spans
        // x 20 to 120 and y 20 to 60, while (150, 80) lies only in the view behind it.
        const Sent& s = sent[static_cast<int>(step)];
        // SendMessageA returns after the window has handled the message, so the caller can read
        // the new state and hooks at once, without pumping.
        SendMessageA(hwnd, s.message, s.keys, at(s.x, s.y));
    }

    // Takes the steps and forgets what they called.
    void reach(HWND hwnd, const std::vector<Step>& steps) {
        for (Step step : steps) {
            run(hwnd, step);
        }
        // Clearing here leaves only the calls of the step under test, so a case such as LeftDown
        // then LeftUp expects "released" and "clicked" but not the earlier "pressed".
        hooks.clear();
        log.clear();
    }

    // Looks for button events alone: moves may well reach the view behind, as MoveOff does by
    // landing on it.
    bool behindSawAButton() const {
        for (const testing::Call& call : log) {
            if (call.what == "button") {
                return true;
            }
        }
        return false;
    }

    // Packs a point as mouse messages carry it, y in the high word and x in the low one: (40, 30)
    // gives 30 x 65536 + 40 = 0x1E0028. Neither may be negative, as a negative x would overwrite
    // y.
    static LPARAM at(int x, int y) {
        return static_cast<LPARAM>((static_cast<unsigned>(y) << 16) | static_cast<unsigned>(x));
    }

    // The hooks and the log are declared before the Root and so are destroyed after it, which
    // keeps them valid while the Root is being torn down.
    Hooks hooks;
    CallLog log;
    Root root;
    RecordingButton* button = nullptr;
};

// Gives states readable names in failure messages. The switch has no default, so a value outside
// the enumeration falls through to "?".
std::string nameOf(Button::State state) {
    switch (state) {
    case Button::Normal:
        return "Normal";
    case Button::Hover:
        return "Hover";
    case Button::Pressed:
        return "Pressed";
    }
    return "?";
}

TEST_F(Gui3dButtonInput, StatesFollowTheLeftButtonAndThePointer) {
    using enum Step;
    constexpr Button::State Normal = Button::Normal;
    constexpr Button::State Hover = Button::Hover;
    constexpr Button::State Pressed = Button::Pressed;
    struct Case {
        std::vector<Step> before;
        Button::State from;
        Step step;
        Button::State to;
        Hooks hooks;
    };
    // Each row gives the steps that lead up, the state they must reach, the step under test, the
    // state after it and the hooks it calls. Three rules show: a second press calls nothing, a
    // release over the button without a press gives Hover and no hooks, and leaving while pressed
    // calls "released" but never "clicked".
    const Case cases[] = {
        {{}, Normal, MoveOn, Hover, {}},
        // Pressed before any move: the press was over the button all the same.
        {{LeftDown}, Pressed, MoveOn, Pressed, {}},
        {{LeftDown}, Pressed, LeftUp, Hover, {"released", "clicked"}},
        {{MoveOn, LeftDown}, Pressed, MoveWithin, Pressed, {}},
        {{}, Normal, LeftDown, Pressed, {"pressed"}},
        {{MoveOn}, Hover, LeftDown, Pressed, {"pressed"}},
        {{MoveOn, LeftDown}, Pressed, LeftDown, Pressed, {}},
        {{MoveOn, LeftDown}, Pressed, LeftUp, Hover, {"released", "clicked"}},
        {{}, Normal, LeftUp, Hover, {}},
        {{MoveOn}, Hover, LeftUp, Hover, {}},
        {{MoveOn, LeftDown}, Pressed, MoveOff, Normal, {"released"}},
        {{MoveOn, LeftDown}, Pressed, LeaveWindow, Normal, {"released"}},
        {{MoveOn}, Hover, MoveOff, Normal, {}},
        {{MoveOn}, Hover, LeaveWindow, Normal, {}},
        // Back on with the left button still held, then let go: no click.
        {{MoveOn, LeftDown, MoveOff}, Normal, MoveOn, Hover, {}},
        {{MoveOn, LeftDown, MoveOff, MoveOn}, Hover, LeftUp, Hover, {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        // Each case gets its own scene, so no state or held button carries over from the row
        // before.
        ButtonScene scene(window->rendering());
        scene.reach(window->hwnd, c.before);
        // Stops the test if the steps before did not reach the expected state, as the transition
        // would then start from the wrong place.
        ASSERT_EQ(nameOf(scene.button->getState()), nameOf(c.from));

        scene.run(window->hwnd, c.step);
        EXPECT_EQ(nameOf(scene.button->getState()), nameOf(c.to));
        EXPECT_THAT(scene.hooks, ElementsAreArray(c.hooks));
        EXPECT_FALSE(scene.behindSawAButton()) << "the button consumes its left button";
    }
    EXPECT_THAT(window->received, IsEmpty());
}

TEST_F(Gui3dButtonInput, MiddleAndRightButtonsAreConsumedAndChangeNothing) {
    using enum Step;
    // One way into each state: Normal, Hover and Pressed. With four steps each that makes 12
    // scenes, some of which release a button that was never pressed.
    const std::vector<Step> states[] = {{}, {MoveOn}, {MoveOn, LeftDown}};
    for (const std::vector<Step>& before : states) {
        for (Step step : {MiddleDown, MiddleUp, RightDown, RightUp}) {
            ButtonScene scene(window->rendering());
            scene.reach(window->hwnd, before);
            Button::State from = scene.button->getState();

            scene.run(window->hwnd, step);
            SCOPED_TRACE(nameOf(from) + ", step " + std::to_string(static_cast<int>(step)));
            EXPECT_EQ(scene.button->getState(), from);
            EXPECT_THAT(scene.hooks, IsEmpty());
            EXPECT_FALSE(scene.behindSawAButton());
        }
    }
    EXPECT_THAT(window->received, IsEmpty());
}

// A Root that notes every move and button event it routes, and whether a view took it.
class NotingRoot : public Root {
public:
    struct Press {
        unsigned word;
        bool taken;
    };

    using Root::Root;

    // Notes the point before routing it, within the same call. The fixture's moveTo waits for this
    // value.
    bool onMouseMoved(const graphics::Point& point, unsigned state) override {
        lastMove = point;
        return Root::onMouseMoved(point, state);
    }
    // Routes first, because the result is part of the record. Once presses has grown, the views
    // have therefore handled the event and their hooks have run.
    bool onMouseButton(const graphics::Point& point, unsigned state) override {
        bool taken = Root::onMouseButton(point, state);
        presses.push_back({state, taken});
        return taken;
    }

    // Starts at a point that no test moves to, so the first wait cannot end before a move has
    // arrived.
    graphics::Point lastMove{-1, -1};
    std::vector<Press> presses;
};

// Three buttons on the window, worked through the X server as a person would.
class Gui3dButtonRealInput : public testing::RealInputTest<NotingRoot> {
protected:
    void SetUp() override {
        RealInputTest::SetUp();
        // The base set-up may skip or fail the test, but that does not end this function, so it
        // has to stop before using the window and the Root.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The buttons start at y 20, 70 and 120 and are 40 high, which leaves gaps of 10. Each has
        // its own hook list, so a test can also show that the others were left alone.
        for (int i = 0; i < 3; ++i) {
            buttons[i] = add(new RecordingButton({20, 20 + 50.0f * i, 120, 40}, hooks[i]));
        }
        // Two moves, so that one of them moves the pointer wherever it rests.
        input.moveTo(window->hwnd, 221, 171);
        // The point lies right of and below all three buttons, so every test starts with the
        // pointer over none of them.
        moveTo(220, 170);
    }

    // Moves the pointer and waits until the Root has routed the move.
    void moveTo(int x, int y) {
        // The move goes through the X server and comes back as an event, so it has to be waited
        // for. A failed wait ends only this helper, not the test that called it.
        input.moveTo(window->hwnd, x, y);
        input.sync();
        ASSERT_TRUE(platform::testing::pumpUntil([&] {
            return root->lastMove.x == static_cast<float>(x) &&
                   root->lastMove.y == static_cast<float>(y);
        })) << "the move to "
            << x << ", " << y << " did not arrive";
    }

    // Does one half of a click, the press or the release. The count is taken before the input is
    // sent, so an event from an earlier call cannot satisfy the wait. The tests use 1 for left, 2
    // for middle and 3 for right.
    void click(unsigned button, bool down) {
        std::size_t seen = root->presses.size();
        if (down) {
            input.press(button);
        } else {
            input.release(button);
        }
        input.sync();
        ASSERT_TRUE(platform::testing::pumpUntil([&] { return root->presses.size() > seen; }))
            << "button " << button << " did not arrive";
    }

    Hooks hooks[3];
    RecordingButton* buttons[3] = {};
};

TEST_F(Gui3dButtonRealInput, PressAndReleaseOverAButtonClicksIt) {
    moveTo(80, 90);
    EXPECT_EQ(buttons[1]->getState(), Button::Hover);
    click(1, true);
    EXPECT_EQ(buttons[1]->getState(), Button::Pressed);
    click(1, false);

    EXPECT_THAT(hooks[1], ElementsAreArray({"pressed", "released", "clicked"}));
    EXPECT_EQ(buttons[1]->getState(), Button::Hover);
    EXPECT_THAT(hooks[0], IsEmpty());
    EXPECT_THAT(hooks[2], IsEmpty());
    ASSERT_EQ(root->presses.size(), 2u);
    EXPECT_EQ(root->presses[0].word, gui::input::LeftDown);
    EXPECT_EQ(root->presses[1].word, gui::input::LeftUp);
    EXPECT_TRUE(root->presses[0].taken && root->presses[1].taken);
}

TEST_F(Gui3dButtonRealInput, LeavingWithTheButtonHeldGivesNoClick) {
    moveTo(80, 40);
    click(1, true);
    // The first button ends at x 140, so this leaves it with the left button still down. That
    // alone must call "released", and the later release finds no view.
    moveTo(200, 40);
    EXPECT_EQ(buttons[0]->getState(), Button::Normal);
    click(1, false);

    EXPECT_THAT(hooks[0], ElementsAreArray({"pressed", "released"}));
    EXPECT_EQ(buttons[0]->getState(), Button::Normal);
    ASSERT_EQ(root->presses.size(), 2u);
    EXPECT_FALSE(root->presses[1].taken) << "no view lies under the release";
}

TEST_F(Gui3dButtonRealInput, MiddleAndRightButtonsAreConsumedAndChangeNothing) {
    moveTo(80, 140);
    for (unsigned button : {2u, 3u}) {
        click(button, true);
        click(button, false);
    }
    EXPECT_EQ(buttons[2]->getState(), Button::Hover);
    click(1, true);
    // The same two buttons in the other order, now while the left one is held: they must neither
    // end the press nor spoil the click that follows.
    for (unsigned button : {3u, 2u}) {
        click(button, true);
        click(button, false);
    }
    EXPECT_EQ(buttons[2]->getState(), Button::Pressed);
    click(1, false);

    EXPECT_THAT(hooks[2], ElementsAreArray({"pressed", "released", "clicked"}));
    EXPECT_EQ(buttons[2]->getState(), Button::Hover);
    std::vector<unsigned> words;
    for (const NotingRoot::Press& press : root->presses) {
        words.push_back(press.word);
        EXPECT_TRUE(press.taken) << std::hex << press.word;
    }
    using namespace gui::input;
    EXPECT_THAT(words, ElementsAreArray({MiddleDown, MiddleUp, RightDown, RightUp, LeftDown,
                                         RightDown, RightUp, MiddleDown, MiddleUp, LeftUp}));
}

// Needs no window or Root: the state, label, message and colours are there as soon as the button
// is constructed, while the font and its map stay null until a font is set.
TEST(Gui3dButton, StartsNormalWithItsLabelAndTheColoursOfEachState) {
    application::Message message{0x42, nullptr, nullptr};
    Button button({0, 0, 170, 40}, message, "Button 1!");
    EXPECT_STREQ(button.getClassName().c_str(), "Object:Handler:View:Control:Button");
    EXPECT_EQ(button.getState(), Button::Normal);
    EXPECT_STREQ(button.getLabel().c_str(), "Button 1!");
    EXPECT_EQ(button.getFont(), nullptr);
    EXPECT_EQ(button.getFontMap(), nullptr);
    EXPECT_EQ(button.getMessage().what, 0x42);
    struct Case {
        Button::State state;
        float text, fill[3], outline[3];
    };
    // The drawing tests expect these same colours as bytes: 0.2 x 255 = 51, and 0.3 x 255 = 76.5,
    // which shows as 77.
    const Case cases[] = {
        {Button::Normal, 0.9f, {0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}},
        {Button::Hover, 0.9f, {0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}},
        {Button::Pressed, 1.0f, {0.8f, 0.6f, 0.2f}, {1.0f, 0.8f, 0.2f}},
    };
    for (const Case& c : cases) {
        const Button::Colors& colors = button.getColors(c.state);
        SCOPED_TRACE(nameOf(c.state));
        EXPECT_EQ(colors.text.red, c.text);
        EXPECT_EQ(colors.text.green, c.text);
        EXPECT_EQ(colors.text.blue, c.text);
        EXPECT_EQ(colors.fill.red, c.fill[0]);
        EXPECT_EQ(colors.fill.green, c.fill[1]);
        EXPECT_EQ(colors.fill.blue, c.fill[2]);
        EXPECT_EQ(colors.outline.red, c.outline[0]);
        EXPECT_EQ(colors.outline.green, c.outline[1]);
        EXPECT_EQ(colors.outline.blue, c.outline[2]);
    }
}

// A 120 x 30 button at (20, 20) labelled "HH", seen on the screen and worked through the X
// server, whose message goes to a looper of its own thread.
class Gui3dButtonOnScreen : public testing::ControlTest {
protected:
    testing::FontPointer font = testing::blockFont32();
    // A default Theme, from which the test takes the colours it expects on the screen.
    const Theme look{};
};

TEST_F(Gui3dButtonOnScreen, EachStateShowsAndClicksSpaceAndEnterSendTheMessageToItsThread) {
    application::Message message = looper.message(4);
    auto* button = add(new Button({20, 20, 120, 30}, message, "HH"));
    message.releaseParameters();
    button->setFont(font.get());
    // Tells whether the screen shows the given state, which also indexes the theme's button
    // colours. The label is searched for in a 40 x 20 area around the button's centre at (80, 35),
    // so its exact place does not matter here.
    const auto shows = [&](int state) {
        return testing::near(at(25, 25), testing::rgbOf(look.button[state].fill)) &&
               eitherShows(19, 35, 20, 35, testing::rgbOf(look.button[state].outline)) &&
               anyShows(60, 30, 40, 20, testing::rgbOf(look.button[state].text));
    };
    const testing::Rgb ring = testing::rgbOf(look.focusRing);
    show();
    EXPECT_TRUE(shows(Button::Normal));
    // The focus ring is looked for one or two pixels inside the frame's left edge at x 20, clear
    // of the outline on columns 19 and 20.
    EXPECT_FALSE(eitherShows(21, 35, 22, 35, ring)) << "not focused yet";
    moveTo(100, 35);
    show();
    EXPECT_TRUE(shows(Button::Hover));
    press();
    show();
    EXPECT_TRUE(shows(Button::Pressed));
    EXPECT_TRUE(eitherShows(21, 35, 22, 35, ring)) << "the press focused it";
    release();
    show();
    EXPECT_TRUE(shows(Button::Hover));
    EXPECT_TRUE(eitherShows(21, 35, 22, 35, ring)) << "focused, released";

    // Space presses the button while it is held, as the mouse does. The release and the tap of
    // Enter then bring the messages to three.
    keyDown(testing::KeySpace);
    EXPECT_EQ(button->getState(), Button::Pressed);
    keyUp(testing::KeySpace);
    tap(testing::KeyReturn);
    std::vector<testing::Received> received = looper.waitFor(3);
    // Waiting for three messages would not reveal a fourth, so the test pumps a little longer
    // before it counts them.
    platform::testing::pumpFor(std::chrono::milliseconds(50));
    ASSERT_EQ(looper.taken().size(), 3u) << "the click, Space and Enter";
    for (const testing::Received& r : received) {
        EXPECT_EQ(r.what, 4);
        EXPECT_EQ(r.value, -1.0) << "a button sends no value";
        EXPECT_EQ(r.thread, looper.getThread());
        EXPECT_NE(r.thread, system::Thread::current());
    }
}

} // namespace
} // namespace korvel::gui3d
