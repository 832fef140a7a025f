/*
 * Draws real buttons into a window and compares the pixels that reach the screen with the colours
 * the buttons report. A test adds a button to the fixture's Root, gives it a font, calls show(),
 * and then samples points through the X connection. show() has to run after each change and before
 * any sampling, because the samples come from the displayed window and not from the button.
 * Expected colours pass through rgbOf() and are mostly compared with near(), which absorbs
 * rounding in the display path.
 */
#include "../freetype/FontFiles.h"
#include "RootFixture.h"

#include "korvel/application/Message.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/FontMap.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace korvel::gui3d {
namespace {

using freetype::testing::FontPointer;
using Rgb = std::array<int, 3>;

// A 32-pixel bitmap font whose 'H' is a solid 9 x 12 block standing on the baseline and
// advancing 10 pixels; every other code has no glyph.
FontPointer blockFont32() {
    freetype::testing::BitmapGlyph block{'H', 9, 12,
                                         std::vector<std::vector<int>>(12, std::vector<int>(9, 1))};
    // The request asks for the same 32 pixels that bitmapFont() is given, which the label
    // arithmetic further down relies on.
    freetype::Descriptor request;
    request.size = {32.0f, 32.0f};
    return freetype::testing::loadBytes(freetype::testing::bitmapFont(1, 32, {block}), request);
}

// Scales each channel to 0..255 and rounds halves away from zero, so 0.2 gives 51 and 0.3, at
// 76.5, gives 77.
Rgb rgbOf(const Color& color) {
    return {static_cast<int>(std::lround(color.red * 255.0f)),
            static_cast<int>(std::lround(color.green * 255.0f)),
            static_cast<int>(std::lround(color.blue * 255.0f))};
}

// Within one step of eight bits on each channel.
bool near(const Rgb& a, const Rgb& b) {
    // A channel such as 0.3 x 255 = 76.5 may reach the screen as 76 or 77, and both have to match.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 1) {
            return false;
        }
    }
    return true;
}

// Buttons in a Root on the shared window, drawn and shown, and read back from the screen.
class Gui3dButtonDrawing : public testing::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it is
        // checked here before the window is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(input.available()) << "no X connection to read the screen";
        root = std::make_unique<Root>(window->rendering());
    }

    void TearDown() override {
        // The Root was built on the window's rendering context, so it goes before the base class
        // tears its own part down.
        root.reset();
        RootTest::TearDown();
    }

    // The Root holds the view once it is added, so the creator's reference is released here. The
    // returned pointer is borrowed and is good only while the Root keeps the button.
    Button* add(const graphics::Rect& frame, const char* label) {
        auto* button = new Button(frame, application::Message{0, nullptr, nullptr}, label);
        root->addView(button);
        button->release();
        return button;
    }

    // Clears to opaque black first, so a pixel no view touched reads 0, 0, 0. The swap, glFinish()
    // and the sync then come in that order, so that the frame is out before a pixel is read.
    void show() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        root->draw();
        SwapBuffers(window->hdc);
        glFinish();
        input.sync();
    }

    Rgb at(int x, int y) { return input.pixel(window->hwnd, x, y); }

    // A one-pixel line on a pixel boundary lands on one side of it.
    bool eitherShows(int x0, int y0, int x1, int y1, const Rgb& rgb) {
        return near(at(x0, y0), rgb) || near(at(x1, y1), rgb);
    }

    platform::testing::XInput input;
    std::unique_ptr<Root> root;
};

// One button is taken through all three states, so the cases build on each other and must stay in
// this order: Hover comes from Normal, and Pressed from Hover.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The handlers are called directly with an empty point, so this test does not depend on
        // where the real pointer is.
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

        // The button covers columns 20 to 189 and rows 30 to 69. Four points lie three pixels in
        // from its corners, as 189 - 3 = 186, and the fifth is left of the label, which starts at
        // column 100.
        for (auto [x, y] : {std::array{23, 33}, std::array{186, 33}, std::array{23, 66},
                            std::array{186, 66}, std::array{60, 50}}) {
            EXPECT_TRUE(near(at(x, y), c.fill)) << "fill at " << x << ", " << y;
        }
        // The edges lie on the boundaries x = 20, x = 190, y = 30 and y = 70, so each check
        // accepts the pixel on either side.
        EXPECT_TRUE(eitherShows(19, 50, 20, 50, c.outline)) << "left edge";
        EXPECT_TRUE(eitherShows(189, 50, 190, 50, c.outline)) << "right edge";
        EXPECT_TRUE(eitherShows(100, 29, 100, 30, c.outline)) << "top edge";
        EXPECT_TRUE(eitherShows(100, 69, 100, 70, c.outline)) << "bottom edge";
        // The block fills columns 100 to 108 and rows 49 to 60 of the window, so this point is
        // well inside it.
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
    // The width is the glyph's advance of 10, not the 9 columns that the block paints.
    EXPECT_EQ(button->getLabelExtent().width, 10.0f);
    ASSERT_NE(button->getFontMap(), nullptr);

    const Rgb text = rgbOf(button->getColors(Button::Normal).text);
    const Rgb fill = rgbOf(button->getColors(Button::Normal).fill);
    struct Case {
        int x, y;
        Rgb rgb;
    };
    // The first four points are the corners of the block and must show text. The other four lie
    // one pixel outside its left, right, top and bottom sides and must show fill.
    for (const Case& c :
         {Case{80, 19, text}, Case{88, 19, text}, Case{80, 30, text}, Case{88, 30, text},
          Case{79, 25, fill}, Case{89, 25, fill}, Case{84, 18, fill}, Case{84, 31, fill}}) {
        EXPECT_TRUE(near(at(20 + c.x, 30 + c.y), c.rgb)) << c.x << ", " << c.y;
    }
}

// The first button never gets a font. The second is drawn with one first, which proves that the
// later blank screen comes from taking the font away.
TEST_F(Gui3dButtonDrawing, AButtonWithoutAFontDrawsNothing) {
    FontPointer font = blockFont32();
    add({10, 10, 80, 40}, "H");
    Button* dropped = add({100, 10, 80, 40}, "H");
    dropped->setFont(font.get());
    show();
    ASSERT_NE(dropped->getFontMap(), nullptr);
    // The 10-wide label starts at (80 - 10) / 2 = 35 in this button, so a point 20 pixels in shows
    // fill.
    ASSERT_TRUE(near(at(120, 20), rgbOf(dropped->getColors(Button::Normal).fill)));

    dropped->setFont(nullptr);
    EXPECT_EQ(dropped->getFontMap(), nullptr);
    show();
    // The grid of every third pixel spans both buttons, which end at column 179 and row 49, and a
    // margin around them.
    for (int y = 5; y < 60; y += 3) {
        for (int x = 5; x < 190; x += 3) {
            ASSERT_EQ(at(x, y), (Rgb{0, 0, 0})) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace korvel::gui3d
