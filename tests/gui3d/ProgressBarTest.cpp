/*
 * Checks how a progress bar turns a range and a value into a fraction, and that fraction into
 * filled pixels. The value tests need no window; the drawing test shows a bar at several values
 * and reads one row of pixels across it, then samples its edges.
 */
#include "ScreenFixture.h"

#include "korvel/gui3d/ProgressBar.h"

#include <cmath>
#include <limits>

namespace korvel::gui3d {
namespace {

using testing::near;
using testing::Rgb;

TEST(Gui3dProgressBarValue, TheValueStaysInTheRange) {
    ProgressBar bar({0, 0, 100, 10});
    EXPECT_EQ(bar.getMinimum(), 0.0f);
    EXPECT_EQ(bar.getMaximum(), 100.0f);
    EXPECT_EQ(bar.getFraction(), 0.0f);
    struct Case {
        float minimum, maximum, value;
        float expectedMaximum, expectedValue, fraction;
    };
    const Case cases[] = {
        {0, 100, 25, 100, 25, 0.25f},
        {0, 100, 150, 100, 100, 1.0f},
        {0, 100, -3, 100, 0, 0.0f},
        {-10, 10, 5, 10, 5, 0.75f},
        {50, 50, 60, 50, 50, 0.0f},
        {10, 5, 7, 10, 10, 0.0f},
        {0, 4, std::numeric_limits<float>::quiet_NaN(), 4, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar.setRange(c.minimum, c.maximum);
        // Set after the range, which it is clamped to: 5 in -10 to 10 gives 15 / 20 = 0.75. NaN
        // becomes the minimum.
        bar.setValue(c.value);
        EXPECT_EQ(bar.getMinimum(), c.minimum);
        EXPECT_EQ(bar.getMaximum(), c.expectedMaximum);
        EXPECT_EQ(bar.getValue(), c.expectedValue);
        EXPECT_EQ(bar.getFraction(), c.fraction);
    }
    bar.setRange(0, 100);
    bar.setValue(80);
    bar.setRange(0, 50);
    EXPECT_EQ(bar.getValue(), 50.0f) << "a narrower range clamps the value";
}

using Gui3dProgressBar = testing::ScreenTest;

TEST_F(Gui3dProgressBar, TheFilledPartGrowsFromTheLeftOnWholePixels) {
    auto* bar = add(new ProgressBar({10, 10, 100, 20}));
    const Rgb track = testing::rgbOf(bar->getColors().track);
    const Rgb filled = testing::rgbOf(bar->getColors().bar);
    const Rgb outline = testing::rgbOf(bar->getColors().outline);
    EXPECT_EQ(track, (Rgb{51, 51, 51}));
    EXPECT_EQ(filled, (Rgb{204, 153, 51}));
    struct Case {
        float value;
        int filledPixels;
    };
    // At 100 pixels for 100 units, fills round to the nearest pixel: 33.4 gives 33 and 99.6 gives
    // 100.
    for (const Case& c :
         {Case{0, 0}, Case{25, 25}, Case{33.4f, 33}, Case{99.6f, 100}, Case{100, 100}}) {
        SCOPED_TRACE(c.value);
        bar->setValue(c.value);
        show();
        // Stays two pixels inside both ends, clear of the outline.
        for (int x = 12; x < 108; ++x) {
            ASSERT_TRUE(near(at(x, 20), x < 10 + c.filledPixels ? filled : track)) << x;
        }
        EXPECT_TRUE(eitherShows(9, 20, 10, 20, outline)) << "left edge";
        EXPECT_TRUE(eitherShows(109, 20, 110, 20, outline)) << "right edge";
        EXPECT_TRUE(eitherShows(50, 9, 50, 10, outline)) << "top edge";
        EXPECT_TRUE(eitherShows(50, 29, 50, 30, outline)) << "bottom edge";
        EXPECT_EQ(at(50, 35), testing::Black) << "below the bar";
    }
}

} // namespace
} // namespace korvel::gui3d
