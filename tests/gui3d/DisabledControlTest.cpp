/*
 * Checks that a disabled control looks disabled, takes no pointer, wheel or key input, and lets go
 * of whatever it held when it was disabled. The first test takes each entry of kinds(), builds the
 * control, disables it, works through tryEverything() and compares value and message count with
 * those from before; then it enables the control again to show that the same spot does respond.
 * The other tests cover single cases: interrupted gestures, views beneath, panels and radio
 * groups. Messages reach the fixture's looper on another thread, so the tests pump for a while
 * before they judge that nothing came.
 */
#include "ControlFixture.h"

#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/CheckBox.h"
#include "korvel/gui3d/ComboBox.h"
#include "korvel/gui3d/Panel.h"
#include "korvel/gui3d/RadioButton.h"
#include "korvel/gui3d/Slider.h"
#include "korvel/gui3d/TextField.h"
#include "korvel/gui3d/Theme.h"

#include <functional>
#include <string>
#include <vector>

namespace korvel::gui3d {
namespace {

using namespace std::chrono_literals;
using testing::near;
using testing::Rgb;
using testing::rgbOf;

constexpr unsigned long KeyH = 'h';

// One kind of control at (20, 20), 160 x 40, in a state that shows its value, beside an
// enabled button at (20, 130) that Tab can go to.
struct Kind {
    const char* name;
    // Returns a new control that the caller owns; the slider's entry ignores the font.
    std::function<Control*(const application::Message&, freetype::Font*)> make;
    // What the user could change.
    std::function<std::string(Control*)> value;
    // The disabled colours it must show.
    std::vector<Color DisabledColors::*> shows;
};

const graphics::Rect Frame{20, 20, 160, 40};

std::vector<Kind> kinds() {
    using D = DisabledColors;
    return {
        {"button",
         [](const application::Message& m, freetype::Font* font) {
             auto* button = new Button(Frame, m, "HH");
             button->setFont(font);
             return button;
         },
         [](Control*) { return std::string(); },
         {&D::text, &D::fill, &D::outline}},
        {"check box",
         [](const application::Message& m, freetype::Font* font) {
             auto* box = new CheckBox(Frame, m, "HH");
             box->setFont(font);
             // Checked, because the mark's disabled colour can only be looked for when there is a
             // mark.
             box->setState(CheckBox::Checked);
             return box;
         },
         [](Control* c) { return std::to_string(static_cast<CheckBox*>(c)->getState()); },
         {&D::text, &D::fill, &D::outline, &D::mark}},
        {"radio button",
         [](const application::Message& m, freetype::Font* font) {
             auto* radio = new RadioButton(Frame, m, nullptr, "HH");
             radio->setFont(font);
             return radio;
         },
         [](Control* c) { return std::to_string(static_cast<RadioButton*>(c)->isSelected()); },
         {&D::text, &D::fill, &D::outline, &D::mark}},
        {"slider",
         [](const application::Message& m, freetype::Font*) {
             auto* slider = new Slider(Frame, m, Slider::Horizontal);
             slider->setValue(50);
             return slider;
         },
         [](Control* c) { return std::to_string(static_cast<Slider*>(c)->getValue()); },
         {&D::fill, &D::outline, &D::mark}},
        {"combo box",
         [](const application::Message& m, freetype::Font* font) {
             auto* box = new ComboBox(Frame, m);
             box->setFont(font);
             for (const char* item : {"H", "HH", "HHH"}) {
                 box->addItem(item);
             }
             // The middle one of three items, so a step either way would change the value.
             box->setCurrent(1);
             return box;
         },
         [](Control* c) { return std::to_string(static_cast<ComboBox*>(c)->getCurrent()); },
         {&D::text, &D::fill, &D::outline}},
        {"text field",
         [](const application::Message& m, freetype::Font* font) {
             auto* field = new TextField(Frame, m);
             field->setFont(font);
             field->setText("HH");
             return field;
         },
         [](Control* c) { return static_cast<TextField*>(c)->getText(); },
         {&D::text, &D::fill, &D::outline}},
    };
}

class Gui3dDisabledControl : public testing::ControlTest {
protected:
    Control* make(const Kind& kind) {
        application::Message message = looper.message(9);
        Control* control = add(kind.make(message, font.get()));
        // The control holds its own share of the parameters by now, so the local message can give
        // up its own.
        message.releaseParameters();
        return control;
    }

    // Whether a pixel of the frame, or of the outline on its edges, is near one of `colours`.
    bool frameShows(const std::vector<Rgb>& colours) const {
        // The frame covers x from 20 to 180 and y from 20 to 60; one pixel more on each side takes
        // in an outline drawn across its edge.
        for (int y = 19; y <= 61; ++y) {
            for (int x = 19; x <= 181; ++x) {
                for (const Rgb& colour : colours) {
                    if (near(at(x, y), colour)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The colours of every enabled state.
    std::vector<Rgb> enabledColours() const {
        // Gathered from a default Theme, along with text, fill and outline of each button state.
        // If one of them equalled a disabled colour, the test could not tell the two looks apart.
        std::vector<Rgb> colours{rgbOf(look.controlBackground), rgbOf(look.focusRing)};
        for (const ButtonColors& state : look.button) {
            for (const Color* colour : {&state.text, &state.fill, &state.outline}) {
                colours.push_back(rgbOf(*colour));
            }
        }
        return colours;
    }

    // What a user does to change a control, with the pointer, the wheel and the keys.
    void tryEverything() {
        // All these points lie inside the shared frame. The drag goes left and then right, and the
        // second press is near the left end, so a slider or a mark there would be hit as well.
        moveTo(100, 40);
        press();
        moveTo(60, 40);
        moveTo(170, 40);
        release();
        moveTo(30, 40);
        press();
        release();
        wheel(2);
        wheel(-3);
        for (unsigned long key :
             {testing::KeySpace, testing::KeyReturn, testing::KeyDown, testing::KeyUp,
              testing::KeyEnd, testing::KeyHome, testing::KeyPageUp, KeyH}) {
            tap(key);
        }
        // With Alt held, keys arrive as WM_SYSKEYDOWN and WM_SYSKEYUP. The fixture counts them
        // under the plain key messages, without which the waits in these calls would run out.
        keyDown(testing::KeyAltLeft);
        tap(testing::KeyDown);
        keyUp(testing::KeyAltLeft);
        tap(testing::KeyEscape);
        // Gives a message sent by mistake time to reach the looper's thread before the caller
        // counts.
        platform::testing::pumpFor(50ms);
    }

    testing::FontPointer font = testing::blockFont32();
    const Theme look{};
};

TEST_F(Gui3dDisabledControl, EachControlShowsItsDisabledColoursAndTakesNoInput) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        Control* control = make(kind);
        auto* other = add(new Button({20, 130, 80, 30}, "H"));
        other->setFont(font.get());
        control->setEnabled(false);
        EXPECT_FALSE(control->isEnabled());
        EXPECT_FALSE(control->takesFocus());
        const std::string value = kind.value(control);
        // The looper keeps what earlier kinds sent, so the count is compared with this one and not
        // with zero.
        const std::size_t sent = looper.taken().size();

        show();
        for (Color DisabledColors::*part : kind.shows) {
            EXPECT_TRUE(frameShows({rgbOf(look.disabled.*part)}))
                << "a disabled colour missing: " << rgbOf(look.disabled.*part)[0];
        }
        // The enabled button beside it starts at y = 130, outside the pixels searched, so its
        // colours do not disturb this.
        EXPECT_FALSE(frameShows(enabledColours())) << "a colour of the enabled looks";

        tryEverything();
        EXPECT_EQ(looper.taken().size(), sent) << "the disabled control sent a message";
        EXPECT_EQ(kind.value(control), value);
        EXPECT_EQ(root->getFocus(), nullptr);
        EXPECT_EQ(root->getHover(), nullptr);
        EXPECT_EQ(root->getCapture(), nullptr);
        EXPECT_EQ(root->getPopups().count(), 0);
        EXPECT_FALSE(root->setFocus(control));
        // The disabled control was added first, yet Tab has to land on the other button. The
        // second Tab finds no other view to go to and comes back to it.
        tap(testing::KeyTab);
        EXPECT_EQ(root->getFocus(), other) << "Tab goes to the enabled button";
        tap(testing::KeyTab);
        EXPECT_EQ(root->getFocus(), other) << "and past the disabled control";

        control->setEnabled(true);
        // The pointer has rested at (30, 40) since tryEverything(). The fixture skips a move to
        // the place where the pointer already is, so a different point is needed for a real move.
        moveTo(100, 40);
        show();
        EXPECT_TRUE(frameShows(enabledColours())) << "enabled again, it looks so";
        EXPECT_EQ(root->getHover(), control);
        press();
        EXPECT_EQ(root->getFocus(), control) << "enabled again, it takes the press";
        release();
        // The press may have opened a list or left something held, which is cleared before the
        // views are taken out.
        tap(testing::KeyEscape);
        root->closePopups();
        root->removeView(control);
        root->removeView(other);
        // What the enabled control sent arrives before the next kind counts.
        platform::testing::pumpFor(50ms);
    }
}

TEST_F(Gui3dDisabledControl, DisablingTakesAwayTheFocusTheDragTheHoverAndAnOpenList) {
    application::Message message = looper.message(9);
    auto* slider = add(new Slider({20, 20, 200, 20}, message, Slider::Horizontal));
    auto* button = add(new Button({20, 50, 100, 30}, message, "H"));
    auto* combo = add(new ComboBox({130, 50, 100, 24}, message));
    message.releaseParameters();
    button->setFont(font.get());
    combo->setFont(font.get());
    combo->addItem("H");
    combo->addItem("HH");

    // A drag of the thumb at the minimum.
    moveTo(26, 30);
    press();
    ASSERT_TRUE(slider->isDragging());
    slider->setEnabled(false);
    EXPECT_FALSE(slider->isDragging());
    EXPECT_EQ(root->getCapture(), nullptr);
    EXPECT_EQ(root->getFocus(), nullptr) << "the press had focused it";
    // Far along the slider, which spans x from 20 to 220, so a drag that had survived would give a
    // value well above the minimum.
    moveTo(200, 30);
    release();
    EXPECT_EQ(slider->getValue(), 0.0) << "the drag ended with the disabling";

    // A press held on the button: its release over it clicks nothing.
    moveTo(60, 65);
    press();
    ASSERT_EQ(button->getState(), Button::Pressed);
    button->setEnabled(false);
    // The button drops its pressed look on being disabled, without waiting for the release that
    // follows.
    EXPECT_EQ(button->getState(), Button::Normal);
    EXPECT_EQ(root->getHover(), nullptr);
    release();
    EXPECT_EQ(button->getState(), Button::Normal);

    // Space held on the focused button.
    button->setEnabled(true);
    ASSERT_TRUE(root->setFocus(button));
    keyDown(testing::KeySpace);
    ASSERT_EQ(button->getState(), Button::Pressed);
    button->setEnabled(false);
    // The key comes up only after the disabling, the moment at which a held Space would otherwise
    // click.
    keyUp(testing::KeySpace);
    EXPECT_EQ(button->getState(), Button::Normal);

    // An open list.
    click(150, 60);
    ASSERT_TRUE(combo->isOpen());
    combo->setEnabled(false);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(root->getPopups().count(), 0);
    EXPECT_FALSE(combo->open()) << "the program cannot open it either";
    click(150, 60);
    EXPECT_FALSE(combo->isOpen());

    platform::testing::pumpFor(50ms);
    // Slider, button and combo box share this looper, so one check covers all the interrupted
    // gestures.
    EXPECT_TRUE(looper.taken().empty()) << "nothing was sent";
}

TEST_F(Gui3dDisabledControl, PointerInputGoesToTheViewBeneathADisabledOne) {
    testing::CallLog log;
    // Added before the button and larger than it, so it lies below the button wherever that is
    // clicked. It starts at (0, 0), which makes its own coordinates equal to the Root's, and the
    // log can be searched for (60, 35) as clicked.
    auto* beneath = add(new testing::RecordingView("beneath", {0, 0, 240, 180}, log));
    auto* button = add(new Button({20, 20, 100, 30}, "H"));
    button->setEnabled(false);
    click(60, 35);
    EXPECT_EQ(root->getHover(), beneath);
    EXPECT_NE(std::find(log.begin(), log.end(),
                        testing::Call("beneath", "button", {60, 35}, gui::input::LeftDown)),
              log.end())
        << "the press went through";
    // Before the log it records into goes.
    root->removeView(beneath);
}

TEST_F(Gui3dDisabledControl, InAPanelADisabledControlLeavesThePointerToThePanel) {
    auto* panel = add(new Panel({10, 10, 200, 100}));
    auto* box = new CheckBox({10, 10, 150, 24}, "H");
    ASSERT_TRUE(panel->addView(box));
    box->release();
    auto* after = new CheckBox({10, 50, 150, 24}, "H");
    ASSERT_TRUE(panel->addView(after));
    after->release();
    box->setEnabled(false);
    click(80, 32);
    EXPECT_EQ(box->getState(), CheckBox::Unchecked);
    // The hover falls to the panel itself, the nearest enabled view under the pointer.
    EXPECT_EQ(root->getHover(), panel);
    tap(testing::KeyTab);
    EXPECT_EQ(root->getFocus(), after) << "Tab passes over it into the panel";
    tap(testing::KeyTab);
    EXPECT_EQ(root->getFocus(), after);
    box->setEnabled(true);
    // The same point as before now ticks the box, which shows that the first click did fall on it.
    click(80, 32);
    EXPECT_EQ(box->getState(), CheckBox::Checked);
}

TEST_F(Gui3dDisabledControl, TheArrowKeysOfARadioGroupPassOverDisabledMembers) {
    object::Ref<RadioGroup> group = object::Ref<RadioGroup>::adopt(new RadioGroup());
    RadioButton* radios[3];
    for (int i = 0; i < 3; ++i) {
        // The tops are at y = 20, 50 and 80 with a height of 24, so the click at (100, 30) below
        // lands on the first button.
        radios[i] = add(new RadioButton({20, 20 + 30.0f * i, 150, 24}, group.get(), "H"));
    }
    radios[1]->setEnabled(false);
    click(100, 30);
    // Down from the first button passes the disabled second and selects the third; Up then goes
    // back the same way.
    tap(testing::KeyDown);
    EXPECT_TRUE(radios[2]->isSelected());
    EXPECT_EQ(root->getFocus(), radios[2]);
    tap(testing::KeyUp);
    EXPECT_TRUE(radios[0]->isSelected());
    // Both other members are disabled now, so the search for the next one has to end at the button
    // it started from.
    radios[2]->setEnabled(false);
    tap(testing::KeyDown);
    EXPECT_TRUE(radios[0]->isSelected()) << "no other member to go to";
    EXPECT_EQ(root->getFocus(), radios[0]);
}

} // namespace
} // namespace korvel::gui3d
