/*
 * Drives a radio group by pointer, keys and direct calls, then checks the pixels drawn, the
 * selection and the messages sent. SetUp joins the buttons to one shared group in array order, so
 * an index into radios is also a place in the group. Input goes through the Root to the focused or
 * pointed-at button, the group moves the selection, and the new choice is reported on the looper's
 * thread. Pixels are read after a show() that follows the change.
 */
#include "ControlFixture.h"

#include "korvel/gui3d/RadioButton.h"
#include "korvel/gui3d/Theme.h"

namespace korvel::gui3d {
namespace {

using testing::near;
using testing::Rgb;
using testing::rgbOf;

// Three radio buttons of one group, 150 x 24 at y 20, 50 and 80, sending codes 10, 11 and
// 12. Each indicator is the 16-pixel square 4 pixels in, its centre 12 pixels from the
// button's left and top edges.
class Gui3dRadioButton : public testing::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so this one
        // must stop by itself.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        for (int i = 0; i < 3; ++i) {
            application::Message message = looper.message(10 + i);
            radios[i] =
                add(new RadioButton({20, 20 + 30.0f * i, 150, 24}, message, group.get(), "H"));
            message.releaseParameters();
            radios[i]->setFont(font.get());
        }
    }

    // Gives the index when exactly one button is selected. Two or three selected at once give -2
    // or -3, which match no index.
    int selected() const {
        int index = -1;
        int count = 0;
        for (int i = 0; i < 3; ++i) {
            if (radios[i]->isSelected()) {
                index = i;
                ++count;
            }
        }
        return count == 1 ? index : -count;
    }

    object::Ref<RadioGroup> group = object::Ref<RadioGroup>::adopt(new RadioGroup());
    RadioButton* radios[3] = {};
    // Kept for the whole test, since the buttons are handed the raw pointer.
    testing::FontPointer font = testing::blockFont32();
    const Theme look{};
};

TEST_F(Gui3dRadioButton, TheSelectedOneShowsItsDotAndThePointerItsRing) {
    show();
    // The expected colours are indexed by state: 0 at rest, 1 with the pointer over or pressed, 2
    // selected.
    const Rgb dot = rgbOf(look.button[2].fill);
    const Rgb background = rgbOf(look.controlBackground);
    // The first button starts at (20, 20), so its indicator's centre is at 20 + 12 = 32 both ways;
    // the second's is at (32, 62).
    EXPECT_TRUE(near(at(32, 32), dot)) << "the first joined is selected";
    EXPECT_TRUE(near(at(32, 62), background)) << "the second is not";
    EXPECT_TRUE(near(at(26, 62), background)) << "inside the second's ring";
    EXPECT_TRUE(near(at(24, 62), rgbOf(look.button[0].outline))) << "the second's ring";

    moveTo(100, 60);
    show();
    EXPECT_TRUE(near(at(24, 62), rgbOf(look.button[1].outline))) << "the pointer over it";
    press();
    show();
    EXPECT_TRUE(near(at(32, 62), rgbOf(look.button[1].fill))) << "pressed";
    release();
    show();
    EXPECT_TRUE(near(at(32, 62), dot)) << "now selected";
    EXPECT_TRUE(near(at(32, 32), background)) << "the first no longer";
    // The ring may fall on either of two neighbouring columns, 1 and 2 pixels in from the button's
    // left edge at 20.
    EXPECT_TRUE(eitherShows(21, 62, 22, 62, rgbOf(look.focusRing))) << "and focused";
}

TEST_F(Gui3dRadioButton, ClicksSpaceAndArrowsSelectExactlyOneAndSendItsPlace) {
    EXPECT_EQ(selected(), 0);
    click(100, 60);
    EXPECT_EQ(selected(), 1);
    click(100, 60);
    EXPECT_EQ(selected(), 1) << "selecting the selected one changes nothing";
    tap(testing::KeyDown);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(root->getFocus(), radios[2]) << "the focus goes with the selection";
    tap(testing::KeyRight);
    EXPECT_EQ(selected(), 0) << "wrapping at the end";
    tap(testing::KeyUp);
    EXPECT_EQ(selected(), 2) << "wrapping at the start";
    tap(testing::KeyLeft);
    EXPECT_EQ(selected(), 1);
    tap(testing::KeySpace);
    EXPECT_EQ(selected(), 1);

    // Seven inputs follow the first click, but the repeated click and Space select what is already
    // selected, so five messages are due. They arrive on another thread and have to be waited for.
    std::vector<testing::Received> received = looper.waitFor(5);
    ASSERT_EQ(received.size(), 5u);
    // Pairs of code and place; a button's code is 10 plus its place.
    const std::pair<int, double> expected[] = {{11, 1}, {12, 2}, {10, 0}, {12, 2}, {11, 1}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(received[i].what, expected[i].first) << i;
        EXPECT_EQ(received[i].value, expected[i].second) << i;
        EXPECT_EQ(received[i].thread, looper.getThread()) << i;
    }

    radios[0]->select();
    EXPECT_EQ(selected(), 0);
    EXPECT_FALSE(group->select(nullptr));
    // Gives an unwanted message time to arrive before the count is taken.
    platform::testing::pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(looper.taken().size(), 5u) << "the program's choice sends nothing";
}

TEST_F(Gui3dRadioButton, WhenTheSelectedOneGoesTheFirstLeftIsSelected) {
    radios[1]->select();
    // Leaving the Root also leaves the group, and the places close up: the third button moves from
    // place 2 to 1.
    root->removeView(radios[1]);
    EXPECT_EQ(group->count(), 2u);
    EXPECT_TRUE(radios[0]->isSelected());
    EXPECT_EQ(group->indexOf(radios[2]), 1u);
    auto* alone = new RadioButton({0, 0, 10, 10}, nullptr, "alone");
    // It shares no group with the others, so a step of 5 in its group of one comes back to itself.
    // It is not added to the Root, which is why the test releases it.
    EXPECT_TRUE(alone->isSelected()) << "a radio button of its own group";
    EXPECT_EQ(alone->getGroup()->neighbour(alone, 5), alone);
    alone->release();
}

} // namespace
} // namespace korvel::gui3d
