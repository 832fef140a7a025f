/*
 * Checks where a label's text lands and how much of it is shown, with a font of solid blocks so
 * that single pixels settle the matter. The drawing tests put labels under a Root, call show() and
 * only then read pixels back, comparing them with the label's own colour and with black. The
 * fitting tests ask a label without a Root for its shown string and preferred size.
 */
#include "ScreenFixture.h"

#include "korvel/gui3d/Label.h"

#include <string>

namespace korvel::gui3d {
namespace {

using testing::Black;
using testing::near;
using testing::Rgb;

using Gui3dLabel = testing::ScreenTest;

// "H" is a 9 x 12 block on the baseline advancing 10; the font's ascent is 12 and its
// nominal height 32.
TEST_F(Gui3dLabel, TheTextSitsWhereItsAlignmentPutsItInTheFrame) {
    testing::FontPointer font = testing::blockFont32();
    struct Case {
        Label::Horizontal horizontal;
        Label::Vertical vertical;
        int left, top; // of the block on the screen
    };
    // Right keeps the block's whole advance inside the frame, not just its ink: 20 + 100 - 10 =
    // 110. Center gives 20 + (100 - 10) / 2 = 65, and Middle centres the 12 rows of the ascent
    // rather than the nominal 32: 30 + (40 - 12) / 2 = 44.
    const Case cases[] = {
        {Label::Left, Label::Top, 20, 30},        {Label::Center, Label::Middle, 65, 44},
        {Label::Right, Label::Baseline, 110, 49}, {Label::Left, Label::Baseline, 20, 49},
        {Label::Right, Label::Top, 110, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("horizontal " + std::to_string(c.horizontal) + ", vertical " +
                     std::to_string(c.vertical));
        // The old Root unhooks itself before the new one hooks the window.
        root.reset();
        root = std::make_unique<Root>(window->rendering());
        auto* label = add(new Label({20, 30, 100, 40}, "H"));
        label->setFont(font.get());
        label->setAlignment(c.horizontal, c.vertical);
        show();
        const Rgb text = testing::rgbOf(label->getColor());
        int right = c.left + 8;
        int bottom = c.top + 11;
        for (auto [x, y] : {std::array{c.left, c.top}, std::array{right, c.top},
                            std::array{c.left, bottom}, std::array{right, bottom}}) {
            EXPECT_TRUE(near(at(x, y), text)) << "text at " << x << ", " << y;
        }
        // One black pixel past each side shows that the block is no larger than expected; the
        // corners alone would also pass for a bigger one.
        int middle = c.top + 6;
        for (auto [x, y] :
             {std::array{c.left - 1, middle}, std::array{right + 1, middle},
              std::array{c.left + 4, c.top - 1}, std::array{c.left + 4, bottom + 1}}) {
            EXPECT_EQ(at(x, y), Black) << "beside the text at " << x << ", " << y;
        }
    }
}

// The fitting tests have a suite name of their own because GoogleTest refuses to mix TEST and
// TEST_F in one suite.
TEST(Gui3dLabelFit, TextLongerThanTheFrameIsCutOrEndsInDotsThatFit) {
    testing::FontPointer font = testing::blockFont32();
    const std::string twelve(12, 'H');
    struct Case {
        std::string text;
        float width;
        const char* clipped;
        const char* ellipsis;
    };
    // The last character needs room for its ink only: three 'H's take 10 + 10 + 9 = 29, not 30. A
    // dot is 2 wide and advances 3, so three take 8, two take 5 and one takes 2, and dots that do
    // not fit are left off. In 55 pixels five blocks fit, but only four with dots: 40 + 8 = 48,
    // where five would need 58.
    const Case cases[] = {
        {"", 100, "", ""},         {"H", 100, "H", "H"},       {"H", 9, "H", "H"},
        {"H", 8, "", "..."},       {"H", 5, "", ".."},         {"H", 2, "", "."},
        {"H", 1, "", ""},          {"HHH", 29, "HHH", "HHH"},  {twelve, 55, "HHHHH", "HHHH..."},
        {"HiW", 31, "HiW", "HiW"}, {"HiW", 30, "Hi", "Hi..."}, {"WW", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        Label label({0, 0, c.width, 20}, c.text.c_str());
        label.setFont(font.get());
        EXPECT_STREQ(label.getShown(), c.clipped);
        label.setOverflow(Label::Ellipsis);
        EXPECT_STREQ(label.getShown(), c.ellipsis);
    }
}

TEST(Gui3dLabelFit, ANewFrameTextOrFontFitsTheTextAgain) {
    testing::FontPointer font = testing::blockFont32();
    Label label({0, 0, 25, 20}, "HHH");
    EXPECT_STREQ(label.getShown(), "") << "no font, nothing to show";
    EXPECT_EQ(label.getPreferredSize().width, 0.0f);
    label.setFont(font.get());
    // Two blocks take 19 of the 25 pixels and a third would need 29.
    EXPECT_STREQ(label.getShown(), "HH");
    // The preferred width counts the whole text in advances, 3 x 10, whatever the frame cuts off.
    EXPECT_EQ(label.getPreferredSize().width, 30.0f);
    EXPECT_EQ(label.getPreferredSize().height, 32.0f);
    label.setFrame({5, 5, 40, 20});
    EXPECT_STREQ(label.getShown(), "HHH");
    label.setText("HHHHH");
    // Four blocks take 39 of the 40 pixels; getText() still gives all five characters.
    EXPECT_STREQ(label.getShown(), "HHHH");
    EXPECT_STREQ(label.getText().c_str(), "HHHHH");
    label.setFont(nullptr);
    EXPECT_STREQ(label.getShown(), "");
    EXPECT_STREQ(label.getClassName().c_str(), "Object:Handler:View:Label");
}

// Twelve 'H's in 55 pixels: five whole blocks, or four and three dots.
TEST_F(Gui3dLabel, CutTextDrawsNothingPastTheFrame) {
    testing::FontPointer font = testing::blockFont32();
    auto* clipped = add(new Label({10, 60, 55, 20}, "HHHHHHHHHHHH"));
    auto* dotted = add(new Label({10, 100, 55, 20}, "HHHHHHHHHHHH"));
    clipped->setFont(font.get());
    dotted->setFont(font.get());
    dotted->setOverflow(Label::Ellipsis);
    show();
    const Rgb text = testing::rgbOf(clipped->getColor());
    // The middle places the blocks' rows at 64 to 75 and 104 to 115.
    EXPECT_TRUE(near(at(50, 64), text)) << "the fifth block";
    EXPECT_TRUE(near(at(58, 75), text)) << "the fifth block";
    // The fifth block covers 50 to 58; a sixth would end at 68, past the frame's edge at 65.
    EXPECT_FALSE(anyShows(59, 60, 20, 20, text)) << "past the fifth block";
    EXPECT_TRUE(near(at(48, 115), text)) << "the fourth block";
    for (int x : {50, 51, 53, 54, 56, 57}) {
        EXPECT_TRUE(near(at(x, 115), text)) << "a dot at " << x;
        EXPECT_EQ(at(x, 112), Black) << "above the dots at " << x;
    }
    EXPECT_FALSE(anyShows(58, 100, 20, 20, text)) << "past the dots";
}

TEST_F(Gui3dLabel, EmptyOrFontlessLabelsDrawNothingAndOneCharacterDrawsOneBlock) {
    testing::FontPointer font = testing::blockFont32();
    auto* empty = add(new Label({0, 0, 60, 30}, ""));
    empty->setFont(font.get());
    add(new Label({0, 40, 60, 30}, "HHH"));
    auto* one = add(new Label({0, 80, 60, 30}, "i"));
    one->setFont(font.get());
    one->setAlignment(Label::Center, Label::Top);
    show();
    const Rgb text = testing::rgbOf(one->getColor());
    EXPECT_FALSE(anyShows(0, 0, 70, 75, text));
    // "i" advances 2: centred at (60 - 2) / 2.
    EXPECT_TRUE(near(at(29, 80), text));
    EXPECT_TRUE(near(at(29, 91), text));
    EXPECT_EQ(at(28, 85), Black);
    EXPECT_EQ(at(30, 85), Black);
}

} // namespace
} // namespace korvel::gui3d
