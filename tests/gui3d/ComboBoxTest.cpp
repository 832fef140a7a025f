/*
 * Drives a drop-down box with simulated pointer, wheel and key input, then checks the pixels
 * drawn, the state of its list and the messages it sends. The fixture builds the box with a known
 * font and a message for a looper that records what reaches it. A test opens or focuses the box,
 * sends input and reads the box and its list back. What was sent is read last, after a short wait,
 * since the messages are received on the looper's thread. Choices made from code are expected to
 * send nothing.
 */
#include "ControlFixture.h"

#include "korvel/gui3d/ComboBox.h"
#include "korvel/gui3d/ComboList.h"
#include "korvel/gui3d/Theme.h"

#include <gmock/gmock.h>

#include <string>

namespace korvel::gui3d {
namespace {

using ::testing::ElementsAre;
using testing::near;
using testing::Rgb;
using testing::rgbOf;

// A 120 x 24 box at (20, 20), sending code 3, whose list opens below it at y 44 with rows
// 24 high.
class Gui3dComboBox : public testing::ControlTest {
protected:
    // Item i is a run of i + 1 'H's, so the length of a shown string tells which item it is: item
    // 2 is "HHH". The local message gives up its own hold on the parameters once the box is built.
    ComboBox* make(int items, const graphics::Rect& frame = {20, 20, 120, 24}) {
        application::Message message = looper.message(3);
        auto* box = add(new ComboBox(frame, message));
        message.releaseParameters();
        box->setFont(font.get());
        for (int i = 0; i < items; ++i) {
            box->addItem(std::string(static_cast<std::size_t>(i + 1), 'H').c_str());
        }
        return box;
    }

    // Waits 30 ms for sent messages to arrive before reading them, in order of arrival. Reading
    // does not empty the looper's record, so a test can look at the same messages again through
    // taken().
    std::vector<double> values() {
        platform::testing::pumpFor(std::chrono::milliseconds(30));
        std::vector<double> seen;
        for (const testing::Received& r : looper.taken()) {
            seen.push_back(r.value);
        }
        return seen;
    }

    testing::FontPointer font = testing::blockFont32();
    const Theme look{};
};

TEST_F(Gui3dComboBox, TheBoxShowsItsChoiceAndArrowAndTheListItsHighlight) {
    ComboBox* box = make(3);
    const Rgb background = rgbOf(look.controlBackground);
    const Rgb text = rgbOf(look.button[0].text);
    show();
    EXPECT_TRUE(near(at(60, 30), background));
    // The outline runs along the box's left edge at x 20, on the border of two pixels, so either
    // one may carry it.
    EXPECT_TRUE(eitherShows(19, 30, 20, 30, rgbOf(look.button[0].outline)));
    // Text starts at x 24 and each 'H' moves 10 on: one ends at 32, two at 42 and three at 52.
    EXPECT_TRUE(near(at(24, 26), text) && near(at(32, 37), text)) << "the choice, 'H'";
    EXPECT_TRUE(near(at(34, 30), background)) << "nothing after it";
    EXPECT_TRUE(near(at(128, 30), text) && near(at(135, 30), text)) << "the arrow's top";
    EXPECT_TRUE(near(at(131, 33), text) && near(at(130, 33), background)) << "its tip";

    moveTo(60, 30);
    show();
    EXPECT_TRUE(eitherShows(19, 30, 20, 30, rgbOf(look.button[1].outline))) << "the pointer";
    press();
    release();
    ASSERT_TRUE(box->isOpen());
    show();
    EXPECT_TRUE(eitherShows(21, 30, 22, 30, rgbOf(look.focusRing))) << "focused";
    // Rows are 24 high from y 44, so y 50 is in the first, 80 in the second (68 to 92) and 100 in
    // the third.
    EXPECT_TRUE(near(at(60, 50), rgbOf(look.button[1].fill))) << "the choice highlighted";
    EXPECT_TRUE(near(at(60, 80), background)) << "the next row";
    EXPECT_TRUE(near(at(24, 80), text) && near(at(42, 80), text)) << "the second row's 'HH'";
    EXPECT_TRUE(near(at(43, 80), rgbOf(look.controlBackground))) << "after it";
    EXPECT_TRUE(near(at(24, 100), text) && near(at(52, 100), text)) << "the third's 'HHH'";
}

TEST_F(Gui3dComboBox, ThePointerAndKeysChooseEnterOrAClickTakesEscapeOrOutsideKeeps) {
    ComboBox* box = make(3);
    click(60, 30);
    ASSERT_TRUE(box->isOpen());
    EXPECT_EQ(root->getPopups().count(), 1);
    // (102 - 44) / 24 is 2.4, which is row 2, the last.
    moveTo(60, 102);
    EXPECT_EQ(box->getList()->getHighlighted(), 2);
    press();
    release();
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(root->getPopups().count(), 0);
    EXPECT_EQ(box->getCurrent(), 2);
    EXPECT_STREQ(box->getShown().getShown(), "HHH");

    tap(testing::KeySpace);
    ASSERT_TRUE(box->isOpen()) << "Space opens the focused box";
    EXPECT_EQ(box->getList()->getHighlighted(), 2) << "at the current choice";
    tap(testing::KeyUp);
    tap(testing::KeyReturn);
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getCurrent(), 1);

    // Alt has to be down when the arrow arrives: without it the arrow changes the choice of a
    // closed box and opens nothing.
    keyDown(testing::KeyAltLeft);
    tap(testing::KeyDown);
    keyUp(testing::KeyAltLeft);
    ASSERT_TRUE(box->isOpen()) << "Alt+Down opens it";
    tap(testing::KeyDown);
    EXPECT_EQ(box->getList()->getHighlighted(), 2);
    tap(testing::KeyEscape);
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getCurrent(), 1) << "Escape keeps the old choice";

    click(60, 30);
    ASSERT_TRUE(box->isOpen());
    // The pointer crosses row 1 and leaves the list, which ends at x 140 and y 116, before the
    // press.
    moveTo(60, 80);
    moveTo(200, 150);
    press();
    release();
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getCurrent(), 1) << "a press outside keeps it too";

    click(60, 30);
    click(60, 80);
    EXPECT_EQ(box->getCurrent(), 1) << "taking the current choice again";
    box->setCurrent(0);
    // 2 came from the first click and 1 from Up and Return. Escape, the press outside, the
    // repeated choice and setCurrent() add nothing.
    EXPECT_THAT(values(), ElementsAre(2, 1)) << "only the user's new choices are sent";
    for (const testing::Received& r : looper.taken()) {
        EXPECT_EQ(r.thread, looper.getThread());
        EXPECT_EQ(r.what, 3);
    }
}

TEST_F(Gui3dComboBox, TheClosedBoxsArrowsHomeAndEndChooseAndSendEachChoice) {
    ComboBox* box = make(4);
    ASSERT_TRUE(root->setFocus(box));
    struct Case {
        unsigned long key;
        int current;
    };
    // The choice starts at 0. The fourth Down and the Up after Home would step past an end and
    // change nothing, so eight keys make six changes.
    for (const Case& c :
         {Case{testing::KeyDown, 1}, Case{testing::KeyDown, 2}, Case{testing::KeyDown, 3},
          Case{testing::KeyDown, 3}, Case{testing::KeyUp, 2}, Case{testing::KeyHome, 0},
          Case{testing::KeyUp, 0}, Case{testing::KeyEnd, 3}}) {
        tap(c.key);
        EXPECT_EQ(box->getCurrent(), c.current) << "key 0x" << std::hex << c.key;
        EXPECT_FALSE(box->isOpen());
    }
    show();
    EXPECT_STREQ(box->getShown().getShown(), "HHHH") << "the box shows its new choice";
    EXPECT_THAT(values(), ElementsAre(1, 2, 3, 2, 0, 3)) << "each change once, at the ends none";
    for (const testing::Received& r : looper.taken()) {
        EXPECT_EQ(r.thread, looper.getThread());
    }

    keyDown(testing::KeyAltLeft);
    tap(testing::KeyUp);
    keyUp(testing::KeyAltLeft);
    ASSERT_TRUE(box->isOpen()) << "Alt+Up opens the list too";
    EXPECT_EQ(box->getCurrent(), 3);
    tap(testing::KeyEscape);

    // The second box uses the same looper, so a count still at 6 shows that its keys sent nothing.
    ComboBox* empty = make(0, {20, 100, 120, 24});
    ASSERT_TRUE(root->setFocus(empty));
    tap(testing::KeyDown);
    tap(testing::KeyEnd);
    EXPECT_EQ(empty->getCurrent(), -1) << "an empty box has nothing to choose";
    EXPECT_EQ(looper.taken().size(), 6u);
}

// Twenty items under a box at the top: eight rows show, from y 20.
TEST_F(Gui3dComboBox, ALongListOpensWithTheChoiceInViewAndScrolls) {
    ComboBox* box = make(20, {20, 0, 120, 20});
    box->setCurrent(15);
    ASSERT_TRUE(box->open());
    ComboList* list = box->getList();
    EXPECT_EQ(list->getRows(), 8);
    EXPECT_EQ(list->getFrame().height, 160.0f);
    // Rows 11 to 18 show, with the choice 15 among them. Rows are as high as the box, 20, which
    // makes eight of them 160.
    EXPECT_EQ(list->getFirst(), 11);
    moveTo(60, 30);
    EXPECT_EQ(list->getHighlighted(), 11) << "the row under the pointer";
    wheel(-1);
    EXPECT_EQ(list->getFirst(), 12) << "towards the user scrolls down";
    // The first row can be at most 20 - 8 = 12, so three more notches move nothing. Five notches
    // back then give 7.
    wheel(-3);
    EXPECT_EQ(list->getFirst(), 12) << "as far as the last row";
    wheel(5);
    EXPECT_EQ(list->getFirst(), 7);
    // Scrolling left the highlight on row 11 although other rows passed under the pointer, so Down
    // goes to 12.
    tap(testing::KeyDown);
    EXPECT_EQ(list->getHighlighted(), 12);
    for (int i = 0; i < 4; ++i) {
        tap(testing::KeyDown);
    }
    EXPECT_EQ(list->getHighlighted(), 16);
    // Rows 7 to 14 were in view. Row 16 must be the last one shown, so the first becomes 16 - 8 +
    // 1 = 9.
    EXPECT_EQ(list->getFirst(), 9) << "the highlight is kept in view";
    tap(testing::KeyReturn);
    EXPECT_EQ(box->getCurrent(), 16);
    EXPECT_THAT(values(), ElementsAre(16));
}

// Room for 100 pixels of the choice beside the arrow, 112 in a row of the list: with the dots'
// 8, nine and ten 'H's of 10.
TEST_F(Gui3dComboBox, ItemsLongerThanTheBoxEndInDotsAndStayInside) {
    ComboBox* box = make(0);
    box->addItem("HHHHHHHHHHHHHHHHHHHH");
    box->addItem("i");
    show();
    // Nine 'H's and the dots take 98 of the 100 pixels; a tenth would need 108.
    EXPECT_STREQ(box->getShown().getShown(), "HHHHHHHHH...");
    const Rgb text = rgbOf(look.button[0].text);
    // The box ends at 20 + 120 = 140, so the searched strip starts one pixel further right. For
    // the list, 48 is the height of its two rows.
    EXPECT_FALSE(anyShows(141, 15, 60, 35, text)) << "past the box";
    ASSERT_TRUE(box->open());
    show();
    EXPECT_STREQ(box->getItem(0).getShown(), "HHHHHHHHHH...");
    EXPECT_STREQ(box->getItem(1).getShown(), "i");
    EXPECT_FALSE(anyShows(141, 44, 60, 48, text)) << "past the list";
}

TEST_F(Gui3dComboBox, AnEmptyBoxOpensNothingAndChoosesNothing) {
    ComboBox* box = make(0);
    EXPECT_EQ(box->getCurrent(), -1);
    EXPECT_FALSE(box->open());
    click(60, 30);
    EXPECT_FALSE(box->isOpen());
    show();
    EXPECT_STREQ(box->getShown().getShown(), "");
    box->addItem("i");
    EXPECT_EQ(box->getCurrent(), 0) << "the first item is the choice";
    // With one item, 5 is out of range and clears the choice. The list can still open, because it
    // has a row to show.
    box->setCurrent(5);
    EXPECT_EQ(box->getCurrent(), -1);
    ASSERT_TRUE(box->open());
    // The box is removed while its list is open, so the popup has to be taken down with it.
    root->removeView(box);
    EXPECT_EQ(root->getPopups().count(), 0) << "the list goes with the box";
    EXPECT_TRUE(values().empty());
}

} // namespace
} // namespace korvel::gui3d
