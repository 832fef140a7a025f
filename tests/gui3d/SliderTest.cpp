/*
 * Checks a slider on two levels: value rules and key hooks are called directly on a bare Slider,
 * while the fixture's tests drive a slider with pointer, wheel and keys. Input changes the
 * control's value, and each change is also sent to a looper, whose received messages are compared
 * in order. Pixel positions rest on a thumb 12 pixels long, which leaves 188 pixels of travel in a
 * frame of 200. A held press pages as time passes, so those tests pump events until a value is
 * reached, then pump on to show that it stays.
 */
#include "ControlFixture.h"

#include "korvel/gui3d/Slider.h"
#include "korvel/gui3d/Theme.h"

#include "platform/user.h"

#include <gmock/gmock.h>

#include <limits>

namespace korvel::gui3d {
namespace {

using ::testing::ElementsAre;
using testing::near;
using testing::Rgb;
using testing::rgbOf;

TEST(Gui3dSliderValue, ValuesAreClampedAndSnappedToTheStepsGridOrTheMaximum) {
    Slider slider({0, 0, 100, 20}, Slider::Horizontal);
    slider.setRange(0, 10);
    slider.setStep(3);
    struct Case {
        double candidate;
        double kept;
    };
    // The nearest stop wins and a tie goes up: 1.5 lies midway between 0 and 3 and gives 3. The
    // maximum is a stop although 10 is no multiple of 3, so the last gap is only 1 wide: 9.4 falls
    // back to 9 and 9.6 goes up to 10. NaN compares false with every number, so plain clamping
    // would let it through; it has to give the minimum.
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{1.4, 0}, Case{1.5, 3}, Case{4.6, 6},
                          Case{9.4, 9}, Case{9.6, 10}, Case{10, 10}, Case{12, 10},
                          Case{std::numeric_limits<double>::quiet_NaN(), 0},
                          Case{std::numeric_limits<double>::infinity(), 10}}) {
        EXPECT_EQ(slider.snap(c.candidate), c.kept) << c.candidate;
    }
    slider.setStep(0);
    EXPECT_EQ(slider.snap(3.7), 3.7) << "no step: continuous";
    // A negative step is stored as 0 and so means the same as no step.
    slider.setStep(-2);
    EXPECT_EQ(slider.getStep(), 0.0);
    slider.setRange(5, 5);
    EXPECT_EQ(slider.snap(9), 5.0);
    // The ends are not swapped: the range shrinks to the single point 10. No setValue runs in this
    // test, so the change of range alone has to move the value.
    slider.setRange(10, 5);
    EXPECT_EQ(slider.getMaximum(), 10.0) << "a maximum below the minimum is the minimum";
    EXPECT_EQ(slider.getValue(), 10.0) << "the value follows the range";
}

// Keys on a focused slider of 0 to 10 in steps of 3, pages of 4, through its hooks.
TEST(Gui3dSliderValue, KeysMoveByStopsAndPagesAndStopAtTheEnds) {
    Slider slider({0, 0, 100, 20}, Slider::Horizontal);
    slider.setRange(0, 10);
    slider.setStep(3);
    slider.setPage(4);
    std::vector<double> sent;
    slider.setOnChange([&](double value) { sent.push_back(value); });
    struct Case {
        int key;
        double value;
    };
    // The cases run in order, each from the value the last one left. An arrow goes to the
    // neighbouring stop rather than by a plain subtraction: from 10, 10 - 3 = 7 would snap to 6,
    // but Left has to give 9. A page is added and then snapped: from 0, 4 is nearest to 3.
    for (const Case& c : {Case{VK_END, 10}, Case{VK_LEFT, 9}, Case{VK_DOWN, 6}, Case{VK_RIGHT, 9},
                          Case{VK_UP, 10}, Case{VK_RIGHT, 10}, Case{VK_NEXT, 6}, Case{VK_PRIOR, 10},
                          Case{VK_HOME, 0}, Case{VK_LEFT, 0}, Case{VK_PRIOR, 3}, Case{'A', 3}}) {
        slider.onKeyDown(c.key);
        EXPECT_EQ(slider.getValue(), c.value) << "key " << c.key;
    }
    // Twelve keys give nine values: Right at the maximum, Left at the minimum and the unhandled
    // 'A' leave the value alone and send nothing.
    EXPECT_THAT(sent, ElementsAre(10, 9, 6, 9, 10, 6, 10, 0, 3)) << "a change each, nothing else";
    slider.onKeyRepeat(VK_RIGHT);
    EXPECT_EQ(slider.getValue(), 6.0) << "a held arrow repeats";
    slider.setValue(9);
    EXPECT_EQ(sent.size(), 10u) << "the program's value sends nothing";
}

// A horizontal slider of 0 to 100 at (20, 20), 200 x 20: its thumb's left edge runs from 20
// to 208 with the value.
class Gui3dSlider : public testing::ControlTest {
protected:
    // The message carries 5, the number the tests later expect in what. The tests use the returned
    // slider through a plain pointer and never delete it.
    Slider* make(const graphics::Rect& frame, Slider::Orientation orientation) {
        application::Message message = looper.message(5);
        auto* slider = add(new Slider(frame, message, orientation));
        message.releaseParameters();
        return slider;
    }

    // The values in the order the looper received them, repeats included, so a change sent twice
    // shows up in a comparison.
    std::vector<double> values() {
        std::vector<double> seen;
        for (const testing::Received& r : looper.taken()) {
            seen.push_back(r.value);
        }
        return seen;
    }

    // A default theme to compare pixels with. The thumb takes its fill from button: index 0 at
    // rest, 1 under the pointer, 2 while dragged.
    const Theme look{};
};

TEST_F(Gui3dSlider, TheThumbShowsTheValueAndEachStateOfThePointer) {
    Slider* slider = make({20, 20, 200, 20}, Slider::Horizontal);
    // The thumb's top runs from 60 at the maximum to 148 at the minimum, so the pixels read at y
    // 66 and y 154 are the thumb's middle at either end.
    Slider* upright = make({20, 60, 20, 100}, Slider::Vertical);
    const Rgb normal = rgbOf(look.button[0].fill);
    const Rgb hover = rgbOf(look.button[1].fill);
    const Rgb dragged = rgbOf(look.button[2].fill);
    const Rgb track = rgbOf(look.controlBackground);
    show();
    EXPECT_TRUE(near(at(26, 30), normal)) << "the thumb at the minimum";
    EXPECT_TRUE(near(at(100, 30), track)) << "the track";
    EXPECT_EQ(at(100, 24), testing::Black) << "beside the track";
    EXPECT_TRUE(near(at(30, 154), normal)) << "a vertical minimum is at the bottom";

    slider->setValue(100);
    upright->setValue(100);
    show();
    EXPECT_TRUE(near(at(214, 30), normal)) << "the thumb at the maximum";
    EXPECT_TRUE(near(at(26, 30), track));
    EXPECT_TRUE(near(at(30, 66), normal)) << "a vertical maximum is at the top";

    moveTo(214, 30);
    show();
    EXPECT_TRUE(near(at(212, 30), hover)) << "the pointer over it";
    press();
    show();
    EXPECT_TRUE(slider->isDragging());
    EXPECT_TRUE(near(at(212, 30), dragged)) << "dragged";
    // The ring may fall on either of two neighbouring pixels just inside the frame's left edge, so
    // one match is enough.
    EXPECT_TRUE(eitherShows(21, 30, 22, 30, rgbOf(look.focusRing))) << "focused";
    release();
    EXPECT_FALSE(slider->isDragging());
    EXPECT_TRUE(values().empty()) << "nothing moved, nothing sent";
}

TEST_F(Gui3dSlider, DragsTrackPressesWheelAndKeysMoveItAndSendEachValue) {
    Slider* slider = make({20, 20, 200, 20}, Slider::Horizontal);
    click(150, 30);
    EXPECT_EQ(slider->getValue(), 10.0) << "a page towards the pointer";

    // The thumb's left edge is now at 20 + 18.8, rounded: 39. Taken 6 pixels in.
    moveTo(45, 30);
    press();
    // The point where the thumb was taken stays under the pointer, hence the 6 subtracted. 88 /
    // 188 of 100 is 46.8, which the slider keeps as 47.
    moveTo(114, 30);
    EXPECT_EQ(slider->getValue(), 47.0) << "(114 - 20 - 6) / 188 of the range";
    moveTo(230, 170);
    EXPECT_EQ(slider->getValue(), 100.0);
    moveTo(300, 300);
    EXPECT_EQ(root->getCapture(), slider) << "outside the window the slider keeps the pointer";
    EXPECT_EQ(slider->getValue(), 100.0);
    // Only x counts for a horizontal slider: 26 - 20 - 6 = 0 pixels of travel gives the minimum,
    // however far below the frame the pointer is.
    moveTo(26, 300);
    EXPECT_EQ(slider->getValue(), 0.0) << "dragged back from outside the window";
    release();
    EXPECT_EQ(root->getCapture(), nullptr);
    moveTo(150, 30);
    EXPECT_EQ(slider->getValue(), 0.0) << "the release ended the drag";

    // Each notch is a change of its own: two up send 1 and 2, one down sends 1 again.
    wheel(2);
    wheel(-1);
    EXPECT_EQ(slider->getValue(), 1.0);
    moveTo(150, 100);
    wheel(3);
    EXPECT_EQ(slider->getValue(), 1.0) << "a wheel away from the slider";

    // The keys reach the slider because the earlier press focused it; moving the pointer away does
    // not take the focus.
    tap(testing::KeyEnd);
    tap(testing::KeyLeft);
    tap(testing::KeyPageDown);
    tap(testing::KeyUp);
    tap(testing::KeyHome);
    EXPECT_EQ(slider->getValue(), 0.0);

    slider->setValue(50);
    // Twelve values are due, with none for setValue(50). Pumping a little longer gives an unwanted
    // thirteenth the time to arrive and fail the comparison.
    looper.waitFor(12);
    platform::testing::pumpFor(std::chrono::milliseconds(50));
    EXPECT_THAT(values(), ElementsAre(10, 47, 100, 0, 1, 2, 1, 100, 99, 89, 90, 0));
    for (const testing::Received& r : looper.taken()) {
        EXPECT_EQ(r.what, 5);
        EXPECT_EQ(r.thread, looper.getThread());
    }
}

// From 0 to 10 in steps of 3, the stops are 0, 3, 6, 9 and the maximum.
TEST_F(Gui3dSlider, AStepThatDoesNotDivideTheRangeStopsAtTheMaximumToo) {
    Slider* slider = make({20, 20, 200, 20}, Slider::Horizontal);
    slider->setRange(0, 10);
    slider->setStep(3);
    moveTo(26, 30);
    press();
    moveTo(300, 30);
    EXPECT_EQ(slider->getValue(), 10.0) << "dragged to the end: the maximum";
    // (120 - 20 - 6) / 188 of the range is 5, nearer to 6 than to 3.
    moveTo(120, 30);
    EXPECT_EQ(slider->getValue(), 6.0);
    release();
    // From 10 the keys visit 9, 6, 9 and 10; the last Right finds the maximum and sends nothing.
    tap(testing::KeyEnd);
    tap(testing::KeyLeft);
    tap(testing::KeyLeft);
    tap(testing::KeyRight);
    tap(testing::KeyRight);
    tap(testing::KeyRight);
    EXPECT_EQ(slider->getValue(), 10.0);
    show();
    EXPECT_TRUE(near(at(214, 30), rgbOf(look.button[0].fill)) ||
                near(at(214, 30), rgbOf(look.button[1].fill)))
        << "the thumb at the end of the track";
    looper.waitFor(6);
    platform::testing::pumpFor(std::chrono::milliseconds(50));
    EXPECT_THAT(values(), ElementsAre(10, 6, 10, 9, 6, 9, 10));
}

// With pages of 10 the thumb's left edge stands at 20 + 188 x value / 100: a press held at
// x 150 pages up to 70, where the thumb reaches the pointer.
TEST_F(Gui3dSlider, APressHeldOnTheTrackPagesAgainUntilTheThumbReachesThePointer) {
    // At 60 the thumb covers x 133 to 145, still short of 150; at 70 its left edge is at 152, so
    // paging ends there.
    Slider* slider = make({20, 20, 200, 20}, Slider::Horizontal);
    moveTo(150, 30);
    press();
    EXPECT_EQ(slider->getValue(), 10.0) << "the press pages at once";
    EXPECT_TRUE(slider->isPaging());
    EXPECT_EQ(root->getCapture(), slider);
    platform::testing::pumpFor(std::chrono::milliseconds(Slider::RepeatDelay / 2));
    EXPECT_EQ(slider->getValue(), 10.0) << "the first repeat waits";
    ASSERT_TRUE(platform::testing::pumpUntil([&] { return slider->getValue() == 70.0; }));
    // Several more intervals with the button still down would show a further page if the repeat
    // were still running.
    platform::testing::pumpFor(std::chrono::milliseconds(Slider::RepeatInterval * 4));
    EXPECT_EQ(slider->getValue(), 70.0) << "the thumb stops under the pointer";
    EXPECT_FALSE(slider->isPaging());
    // The pointer is now beyond the thumb again, yet the same press must not start paging anew.
    moveTo(215, 30);
    platform::testing::pumpFor(std::chrono::milliseconds(Slider::RepeatInterval * 2));
    release();
    EXPECT_EQ(slider->getValue(), 70.0);
    looper.waitFor(7);
    EXPECT_THAT(values(), ElementsAre(10, 20, 30, 40, 50, 60, 70));
    for (const testing::Received& r : looper.taken()) {
        EXPECT_EQ(r.thread, looper.getThread());
    }
}

// A vertical slider's thumb top stands at 20 + 100 x (1 - value / 100): from the maximum, a
// press held at y 120 pages down to 10.
TEST_F(Gui3dSlider, PagingStopsOnTheReleaseTheCaptureLossAndAtTheEnd) {
    // The travel is 112 - 12 = 100 pixels, one for each unit. At 20 the thumb covers y 100 to 112,
    // short of 120; at 10 it covers 110 to 122.
    Slider* upright = make({20, 20, 20, 112}, Slider::Vertical);
    upright->setValue(100);
    moveTo(30, 120);
    press();
    ASSERT_TRUE(platform::testing::pumpUntil([&] { return upright->getValue() == 10.0; }));
    platform::testing::pumpFor(std::chrono::milliseconds(Slider::RepeatInterval * 4));
    EXPECT_EQ(upright->getValue(), 10.0) << "the thumb reached the pointer";
    release();

    Slider* slider = make({20, 150, 200, 20}, Slider::Horizontal);
    // At 90 the thumb ends at x 201, and only at 100, from 208 to 220, does it lie under 215.
    // Below the maximum, then, just the release or the lost capture can stop the paging.
    moveTo(215, 160);
    press();
    // A lower bound, since more than one repeat may run before the condition is looked at. The
    // value to compare with is read only after the release.
    ASSERT_TRUE(platform::testing::pumpUntil([&] { return slider->getValue() >= 30.0; }));
    release();
    double released = slider->getValue();
    platform::testing::pumpFor(std::chrono::milliseconds(Slider::RepeatInterval * 4));
    EXPECT_EQ(slider->getValue(), released) << "the release stopped it";

    press();
    ASSERT_TRUE(platform::testing::pumpUntil([&] { return slider->getValue() >= released + 20; }));
    // The capture is taken away with the button still down, so the stop cannot come from a
    // release. The release further down ends this press before the next one.
    root->releaseCapture();
    EXPECT_FALSE(slider->isPaging());
    double freed = slider->getValue();
    platform::testing::pumpFor(std::chrono::milliseconds(Slider::RepeatInterval * 4));
    EXPECT_EQ(slider->getValue(), freed) << "losing the pointer stopped it";
    release();

    press();
    ASSERT_TRUE(platform::testing::pumpUntil([&] { return slider->getValue() == 100.0; }));
    EXPECT_FALSE(slider->isPaging()) << "at the maximum there is nothing more to page";
    release();
}

TEST_F(Gui3dSlider, AVerticalSlidersTopIsItsMaximum) {
    Slider* slider = make({20, 20, 20, 112}, Slider::Vertical);
    click(30, 25);
    EXPECT_EQ(slider->getValue(), 10.0) << "a press above the thumb adds a page";
    // The thumb's top is at 20 + 100 x 0.9: 110. Taken 2 pixels in and moved to the top.
    moveTo(30, 112);
    press();
    moveTo(30, 0);
    EXPECT_EQ(slider->getValue(), 100.0);
    // The thumb's top is at 72 - 2 = 70, halfway down its 100 pixels of travel, and 1 - 0.5 of the
    // range is 50.
    moveTo(30, 72);
    EXPECT_EQ(slider->getValue(), 50.0);
    release();
    tap(testing::KeyUp);
    EXPECT_EQ(slider->getValue(), 51.0);
}

} // namespace
} // namespace korvel::gui3d
