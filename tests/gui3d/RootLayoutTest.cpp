/*
 * Places real controls with nested boxes and checks their frames as the window changes size. Each
 * control is added twice: to the Root, which draws it, and to a box, which sets its frame. The
 * outer box becomes the Root's content layout and is applied at once and again on each resize, so
 * frames are read right after SetWindowPos.
 */
#include "ScreenFixture.h"

#include "korvel/gui3d/Box.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/CheckBox.h"
#include "korvel/gui3d/Label.h"
#include "korvel/gui3d/Slider.h"

namespace korvel::gui3d {
namespace {

// Compares exactly, as the expected values are whole numbers. The class name tells which control
// failed, since each failure is reported from this helper.
void expectFrame(const View& view, const graphics::Rect& expected) {
    const graphics::Rect& frame = view.getFrame();
    EXPECT_EQ(frame.x, expected.x) << view.getClassName().c_str();
    EXPECT_EQ(frame.y, expected.y) << view.getClassName().c_str();
    EXPECT_EQ(frame.width, expected.width) << view.getClassName().c_str();
    EXPECT_EQ(frame.height, expected.height) << view.getClassName().c_str();
}

using Gui3dRootLayout = testing::ScreenTest;

// A column of a label, a check box and a row of a stretching slider and a button. With the
// 32-pixel font and the theme's padding of 4 they ask for 20 x 32, 40 x 40, 120 x 24 and
// 18 x 40.
TEST_F(Gui3dRootLayout, ControlsAskForTheirLabelsAndPaddingAndFollowTheWindow) {
    testing::FontPointer font = testing::blockFont32();
    // The 1 x 1 frames are only starting values; the layout replaces them.
    auto* label = add(new Label({0, 0, 1, 1}, "HH"));
    auto* box = add(new CheckBox({0, 0, 1, 1}, "H"));
    auto* slider = add(new Slider({0, 0, 1, 1}, Slider::Horizontal));
    auto* button = add(new Button({0, 0, 1, 1}, "H"));
    label->setFont(font.get());
    box->setFont(font.get());
    button->setFont(font.get());
    EXPECT_EQ(label->getPreferredSize().width, 20.0f);
    EXPECT_EQ(box->getPreferredSize().width, 40.0f);
    EXPECT_EQ(button->getPreferredSize().height, 40.0f);

    object::Ref<Box> column = object::Ref<Box>::adopt(new Box(Box::Column));
    column->setPadding({10, 10, 10, 10});
    column->setSpacing(5);
    object::Ref<Box> row = object::Ref<Box>::adopt(new Box(Box::Row));
    column->add(label);
    column->add(box);
    // The row fills the column's width but keeps its preferred height; the other children keep
    // both.
    column->add(row.get(), Sizing::stretch(), Sizing::preferred());
    row->add(slider, Sizing::stretch());
    row->add(button);
    root->setContentLayout(column.get());
    EXPECT_EQ(root->getContentLayout(), column.get());

    // Down the column: 10 + 32 + 5 = 47, then 47 + 40 + 5 = 92. Across, 240 less the padding of 20
    // and the button's 18 leaves the slider 202, so the button starts at 212.
    expectFrame(*label, {10, 10, 20, 32});
    expectFrame(*box, {10, 47, 40, 40});
    expectFrame(*slider, {10, 92, 202, 24});
    expectFrame(*button, {212, 92, 18, 40});

    // The 60 extra pixels all go to the slider: 202 + 60 = 262.
    SetWindowPos(window->hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    expectFrame(*slider, {10, 92, 262, 24});
    expectFrame(*button, {272, 92, 18, 40});
    expectFrame(*box, {10, 47, 40, 40});

    // Smaller than the column asks for: everything shrinks, nothing overlaps.
    SetWindowPos(window->hwnd, nullptr, 0, 0, 100, 60, SWP_NOMOVE | SWP_NOZORDER);
    // The children need 122 pixels of height and get 40, so only their order and bounds are
    // checked. The right limit is 100 - 10 = 90.
    EXPECT_LE(label->getFrame().y + label->getFrame().height, box->getFrame().y);
    EXPECT_LE(box->getFrame().y + box->getFrame().height, slider->getFrame().y);
    EXPECT_LE(button->getFrame().x + button->getFrame().width, 90.0f);
    EXPECT_GE(slider->getFrame().width, 0.0f);
    show();

    root->setContentLayout(nullptr);
    // An active layout would now put the button's right edge back at 230.
    SetWindowPos(window->hwnd, nullptr, 0, 0, 240, 180, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_LE(button->getFrame().x + button->getFrame().width, 90.0f) << "no layout, no move";
}

} // namespace
} // namespace korvel::gui3d
