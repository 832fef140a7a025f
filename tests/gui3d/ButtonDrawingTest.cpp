/*
 * Checks how a button is drawn by reading pixels back from a window. The tests add buttons through
 * the fixture, call show() and compare single pixels with the colours expected for the button's
 * state. Pixels are given in window coordinates, so a point in a button is the corner of its frame
 * plus an offset. A change of state or font is looked for only after another show().
 */
#include "ScreenFixture.h"

#include "korvel/application/Message.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/FontMap.h"

#include <array>

namespace korvel::gui3d {
namespace {

using testing::blockFont32;
using testing::FontPointer;
using testing::near;
using testing::Rgb;
using testing::rgbOf;

// Buttons in a Root on the shared window, drawn and shown, and read back from the screen.
class Gui3dButtonDrawing : public testing::ScreenTest {
protected:
    Button* add(const graphics::Rect& frame, const char* label) {
        return ScreenTest::add(new Button(frame, application::Message{0, nullptr, nullptr}, label));
    }
};

TEST_F(Gui3dButtonDrawing, EachStateShowsItsFillOutlineAndTextColours) {
    FontPointer font = blockFont32();
    Button* button = add({20, 30, 170, 40}, "H");
    button->setFont(font.get());
    struct Case {
        Button::State state;
        Rgb fill, outline, text;
    };
    const Case cases[] = {
        {Button::Normal, {51, 51, 51}, {77, 77, 77}, {230, 230, 230}},
        {Button::Hover, {77, 77, 77}, {153, 153, 153}, {230, 230, 230}},
        {Button::Pressed, {204, 153, 51}, {255, 204, 51}, {255, 255, 255}},
    };
    // One button goes through all the rows and nothing resets it, so their order matters: Hover is
    // entered from Normal, and Pressed from Hover.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.state == Button::Hover) {
            button->onMouseEntered({}, 0);
        } else if (c.state == Button::Pressed) {
            button->onMouseButton({}, gui::input::LeftDown);
        }
        ASSERT_EQ(button->getState(), c.state);
        const Button::Colors& colors = button->getColors(c.state);
        EXPECT_EQ(rgbOf(colors.fill), c.fill);
        EXPECT_EQ(rgbOf(colors.outline), c.outline);
        EXPECT_EQ(rgbOf(colors.text), c.text);
        show();

        // Four points 3 pixels in from the corners of the frame, which spans x 20 to 190 and y 30
        // to 70, and one to the left of the label, which starts at x 100.
        for (auto [x, y] : {std::array{23, 33}, std::array{186, 33}, std::array{23, 66},
                            std::array{186, 66}, std::array{60, 50}}) {
            EXPECT_TRUE(near(at(x, y), c.fill)) << "fill at " << x << ", " << y;
        }
        // The outline runs along the frame's edge and may land on either side of it, so for the
        // edge at x 20 both column 19 and column 20 will do.
        EXPECT_TRUE(eitherShows(19, 50, 20, 50, c.outline)) << "left edge";
        EXPECT_TRUE(eitherShows(189, 50, 190, 50, c.outline)) << "right edge";
        EXPECT_TRUE(eitherShows(100, 29, 100, 30, c.outline)) << "top edge";
        EXPECT_TRUE(eitherShows(100, 69, 100, 70, c.outline)) << "bottom edge";
        EXPECT_TRUE(near(at(104, 55), c.text)) << "label";
        EXPECT_EQ(at(10, 10), (Rgb{0, 0, 0})) << "outside the button";
    }
}

// The label "H" measures 10 wide, so it starts at (170 - 10) / 2 = 80; its baseline is at
// 20 + 0.33 x 32 = 30.56, so the 12-pixel block covers rows 19 to 30 of the button.
TEST_F(Gui3dButtonDrawing, TheLabelIsCentredWithItsBaselineBelowTheMiddle) {
    FontPointer font = blockFont32();
    Button* button = add({20, 30, 170, 40}, "H");
    button->setFont(font.get());
    show();
    EXPECT_EQ(button->getLabelExtent().width, 10.0f);
    ASSERT_NE(button->getFontMap(), nullptr);

    const Rgb text = rgbOf(button->getColors(Button::Normal).text);
    const Rgb fill = rgbOf(button->getColors(Button::Normal).fill);
    struct Case {
        int x, y;
        Rgb rgb;
    };
    // The four corners of the block, then one pixel beyond each side. The block fills columns 80
    // to 88, so column 89 is already fill although the label measures 10.
    for (const Case& c :
         {Case{80, 19, text}, Case{88, 19, text}, Case{80, 30, text}, Case{88, 30, text},
          Case{79, 25, fill}, Case{89, 25, fill}, Case{84, 18, fill}, Case{84, 31, fill}}) {
        EXPECT_TRUE(near(at(20 + c.x, 30 + c.y), c.rgb)) << c.x << ", " << c.y;
    }
}

TEST_F(Gui3dButtonDrawing, AButtonWithoutAFontDrawsNothing) {
    FontPointer font = blockFont32();
    add({10, 10, 80, 40}, "H");
    Button* dropped = add({100, 10, 80, 40}, "H");
    dropped->setFont(font.get());
    show();
    ASSERT_NE(dropped->getFontMap(), nullptr);
    // Shows that this button was drawn while it had its font, so the black screen below comes from
    // losing it. Its label starts at 100 + (80 - 10) / 2 = 135, which leaves x 120 as plain fill.
    ASSERT_TRUE(near(at(120, 20), rgbOf(dropped->getColors(Button::Normal).fill)));

    dropped->setFont(nullptr);
    EXPECT_EQ(dropped->getFontMap(), nullptr);
    show();
    // The grid crosses both frames: the button that never had a font and the one that lost it.
    for (int y = 5; y < 60; y += 3) {
        for (int x = 5; x < 190; x += 3) {
            ASSERT_EQ(at(x, y), (Rgb{0, 0, 0})) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace korvel::gui3d
