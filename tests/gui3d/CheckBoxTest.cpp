/*
 * Checks a check box on the screen and through its messages. Pixels show the states of its
 * indicator, mark, outline and focus ring, while clicks and Space change its value. A change by
 * the user goes to a looper on another thread or to a change function on the Root's thread, but a
 * change made with setState goes to neither. The tests drive the box through the control fixture
 * and call show() again before they read new pixels.
 */
#include "ControlFixture.h"

#include "korvel/gui3d/CheckBox.h"
#include "korvel/gui3d/Theme.h"

#include <gmock/gmock.h>

namespace korvel::gui3d {
namespace {

using testing::Black;
using testing::near;
using testing::Rgb;
using testing::rgbOf;

// A 150 x 24 box at (20, 20): with the theme's padding of 4 its indicator is the 16-pixel
// square at (24, 24), its mark the 10-pixel square at (27, 27), and its label starts at x 44
// with its baseline at 38, so that an 'H' fills rows 26 to 37.
class Gui3dCheckBox : public testing::ControlTest {
protected:
    // Builds a box that reports to the looper, then releases the test's own hold on the message's
    // parameters. The Root keeps the box, so the pointer is good only until the box is removed.
    CheckBox* make(const char* label = "HiW") {
        application::Message message = looper.message(7);
        auto* box = add(new CheckBox({20, 20, 150, 24}, message, label));
        message.releaseParameters();
        box->setFont(font.get());
        return box;
    }

    testing::FontPointer font = testing::blockFont32();
    const Theme look{};
};

TEST_F(Gui3dCheckBox, EachStateShowsInItsBoxMarkAndRing) {
    CheckBox* box = make();
    const Rgb background = rgbOf(look.controlBackground);
    const Rgb accent = rgbOf(look.button[2].fill);
    const Rgb outline = rgbOf(look.button[0].outline);
    const Rgb hoverOutline = rgbOf(look.button[1].outline);
    const Rgb pressedFill = rgbOf(look.button[1].fill);
    const Rgb ring = rgbOf(look.focusRing);
    const Rgb text = rgbOf(look.button[0].text);

    show();
    // The point (26, 26) is inside the indicator but just outside the mark, so it shows the box's
    // fill whether or not the box is checked. The mark is tested at (32, 32).
    EXPECT_TRUE(near(at(26, 26), background)) << "an unchecked box";
    EXPECT_TRUE(near(at(32, 32), background)) << "no mark";
    EXPECT_TRUE(eitherShows(23, 32, 24, 32, outline)) << "the box's left edge";
    EXPECT_TRUE(near(at(44, 26), text) && near(at(52, 37), text)) << "the label's 'H'";
    // The 'H' covers columns 44 to 52 of its 10-pixel width, so column 53 is the gap before the
    // next letter.
    EXPECT_EQ(at(53, 32), Black) << "after the 'H'";
    EXPECT_FALSE(eitherShows(21, 32, 22, 32, ring)) << "no focus yet";

    // This point is over the label, not the indicator: the whole frame reacts to the pointer.
    moveTo(100, 30);
    show();
    EXPECT_TRUE(eitherShows(23, 32, 24, 32, hoverOutline)) << "the pointer over it";

    press();
    show();
    EXPECT_TRUE(near(at(26, 26), pressedFill)) << "pressed";
    EXPECT_TRUE(eitherShows(21, 32, 22, 32, ring)) << "the press gave it the focus";
    release();
    show();
    EXPECT_TRUE(near(at(32, 32), accent)) << "checked";
    EXPECT_TRUE(near(at(26, 26), background)) << "no longer pressed";
    EXPECT_TRUE(near(at(28, 28), accent) && near(at(36, 36), accent)) << "the mark's corners";

    // The mixed mark is a bar across the middle of the mark's square, so row 30 is filled but rows
    // 28 and 36 are not.
    box->setState(CheckBox::Mixed);
    show();
    EXPECT_TRUE(near(at(32, 32), accent) && near(at(28, 30), accent)) << "the mixed bar";
    EXPECT_TRUE(near(at(32, 28), background)) << "above the mixed bar";
    EXPECT_TRUE(near(at(32, 36), background)) << "below the mixed bar";
}

TEST_F(Gui3dCheckBox, AClickOrSpaceTogglesAndSendsTheNewStateToTheTargetsThread) {
    // Counted before make() takes a message from the looper, so the comparison at the end covers
    // everything the test used.
    const application::MessagePoolUse before = application::messagePoolUse();
    CheckBox* box = make();
    click(60, 30);
    EXPECT_EQ(box->getState(), CheckBox::Checked);
    tap(testing::KeySpace);
    EXPECT_EQ(box->getState(), CheckBox::Unchecked);
    box->setState(CheckBox::Mixed);
    click(60, 30);
    EXPECT_EQ(box->getState(), CheckBox::Checked) << "a mixed box is checked by the user";

    std::vector<testing::Received> received = looper.waitFor(3);
    ASSERT_EQ(received.size(), 3u);
    for (const testing::Received& r : received) {
        EXPECT_EQ(r.what, 7);
        EXPECT_EQ(r.thread, looper.getThread());
        EXPECT_NE(r.thread, system::Thread::current());
    }
    EXPECT_EQ(received[0].value, 1.0);
    EXPECT_EQ(received[1].value, 0.0);
    EXPECT_EQ(received[2].value, 1.0);

    // The program's changes and a press taken away before its release send nothing.
    box->setState(CheckBox::Unchecked);
    box->setState(CheckBox::Checked);
    moveTo(60, 30);
    press();
    // The box ends at y 44, so the pointer is off it when the button is let go.
    moveTo(60, 100);
    release();
    EXPECT_EQ(box->getState(), CheckBox::Checked);
    platform::testing::pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(looper.taken().size(), 3u);

    // The box and the looper may both still hold messages or parameters, so both have to be done
    // with before the pool is compared.
    root->removeView(box);
    looper.quit();
    EXPECT_EQ(application::messagePoolUse(), before) << "a message or parameter went missing";
}

TEST_F(Gui3dCheckBox, TheChangeFunctionRunsOnTheRootsThreadWithTheValue) {
    CheckBox* box = make();
    std::vector<double> values;
    box->setOnChange([&](double value) {
        EXPECT_EQ(system::Thread::current(), root->getThread());
        values.push_back(value);
    });
    click(60, 30);
    click(60, 30);
    box->setState(CheckBox::Checked);
    // Two clicks give 1 and 0. The setState call after them changes the box too, but must not add
    // a third value.
    EXPECT_THAT(values, ::testing::ElementsAre(1.0, 0.0));
}

TEST_F(Gui3dCheckBox, LabelsOfAnyLengthStayInTheirFrame) {
    struct Case {
        const char* label;
        const char* shown;
    };
    // Room for the label: 150 - 44 + 20 - 8 = 118 pixels.
    for (const Case& c :
         {Case{"", ""}, Case{"i", "i"}, Case{"HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", "HHHHHHHHHHH..."}}) {
        SCOPED_TRACE(c.label);
        root->closePopups();
        CheckBox* box = make(c.label);
        show();
        EXPECT_STREQ(box->getLine().getShown(), c.shown);
        EXPECT_FALSE(anyShows(170, 15, 30, 35, rgbOf(look.button[0].text))) << "past the frame";
        // Takes the box away so that the next label is not drawn over this one.
        root->removeView(box);
    }
    // Too low for its indicator: nothing to draw, nothing broken.
    CheckBox* flat = add(new CheckBox({20, 100, 150, 6}, "H"));
    show();
    // The padding of 4 above and below exceeds the height: 6 - 8 = -2, and the width must come out
    // as 0, not negative.
    EXPECT_EQ(flat->getIndicator().width, 0.0f);
}

} // namespace
} // namespace korvel::gui3d
