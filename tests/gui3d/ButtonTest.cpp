#include "RootFixture.h"

#include "korvel/application/Message.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/Button.h"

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
    RecordingButton(const graphics::Rect& frame, Hooks& hooks)
        : Button(frame, application::Message{0x42, nullptr, nullptr}, "OK"), hooks(hooks) {}

    bool onPressed() override { return record("pressed"); }
    bool onReleased() override { return record("released"); }
    bool onClicked() override { return record("clicked"); }

private:
    bool record(const char* what) {
        hooks.emplace_back(what);
        return true;
    }

    Hooks& hooks;
};

// What the user does, as the window's messages.
enum class Step {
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
        root.activate();
        button = new RecordingButton({20, 20, 100, 40}, hooks);
        root.addView(button);
        button->release();
        auto* behind = new RecordingView("behind", {0, 0, 200, 100}, log);
        root.addView(behind);
        behind->release();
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
        const Sent& s = sent[static_cast<int>(step)];
        SendMessageA(hwnd, s.message, s.keys, at(s.x, s.y));
    }

    // Takes the steps and forgets what they called.
    void reach(HWND hwnd, const std::vector<Step>& steps) {
        for (Step step : steps) {
            run(hwnd, step);
        }
        hooks.clear();
        log.clear();
    }

    bool behindSawAButton() const {
        for (const testing::Call& call : log) {
            if (call.what == "button") {
                return true;
            }
        }
        return false;
    }

    static LPARAM at(int x, int y) {
        return static_cast<LPARAM>((static_cast<unsigned>(y) << 16) | static_cast<unsigned>(x));
    }

    Hooks hooks;
    CallLog log;
    Root root;
    RecordingButton* button = nullptr;
};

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
    const Case cases[] = {
        {{}, Normal, MoveOn, Hover, {}},
        {{LeftDown}, Pressed, MoveOn, Hover, {}},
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
        ButtonScene scene(window->rendering());
        scene.reach(window->hwnd, c.before);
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

} // namespace
} // namespace korvel::gui3d
