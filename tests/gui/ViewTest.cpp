/*
 * Checks contexts and views that belong to no window, without opening one or starting a loop. A
 * view splits its frame into bounds at the origin and a transform to the window. Its hooks give
 * their default answers, and calls that need a native window fail with false. Everything runs on
 * the test's own thread, so results can be read straight after the call.
 */
#include "GuiTest.h"

#include "korvel/gui/Context.h"
#include "korvel/gui/Input.h"
#include "korvel/gui/View.h"

#include <gtest/gtest.h>

namespace korvel::gui {
namespace {

using testing::RecordingView;

TEST(GuiContext, StartsEmptyAndNamesItsClass) {
    Context context;
    EXPECT_EQ(context.hwnd, nullptr);
    EXPECT_EQ(context.hdc, nullptr);
    EXPECT_STREQ(context.getClassName().c_str(), "Object:Context");
}

TEST(GuiView, ConstructionFromAFrame) {
    View view({10.0f, 20.0f, 300.0f, 200.0f});
    const graphics::Rect& bounds = view.getBounds();
    EXPECT_EQ(bounds.x, 0.0f);
    EXPECT_EQ(bounds.y, 0.0f);
    EXPECT_EQ(bounds.width, 300.0f);
    EXPECT_EQ(bounds.height, 200.0f);
    EXPECT_EQ(view.getLayout(), 0u);
    EXPECT_STREQ(view.getName().c_str(), "");
    EXPECT_STREQ(view.getClassName().c_str(), "Object:Handler:View");
    // The frame's position is found here rather than in the bounds: (10, 20) becomes a pure
    // translation with scale 1.
    const graphics::Transform<float>& toWindow = view.getWindowTransform();
    EXPECT_EQ(toWindow.tx, 10.0f);
    EXPECT_EQ(toWindow.ty, 20.0f);
    EXPECT_EQ(toWindow.a, 1.0f);
    EXPECT_EQ(toWindow.d, 1.0f);
    EXPECT_EQ(view.getWindow(), nullptr);
    EXPECT_EQ(view.getHwnd(), nullptr);
    EXPECT_EQ(view.getContext().hwnd, nullptr);
    EXPECT_EQ(view.getSize().width, 300.0f);
    EXPECT_EQ(view.getSize().height, 200.0f);

    view.setName("status");
    EXPECT_STREQ(view.getName().c_str(), "status");
}

TEST(GuiView, HooksAcceptEverythingButTheWheel) {
    View view({0.0f, 0.0f, 10.0f, 10.0f});
    // Both handles in this context are null, so the default draw has to succeed without a device
    // context.
    Context context;
    EXPECT_TRUE(view.spareHook());
    EXPECT_TRUE(view.draw(context, {}));
    EXPECT_TRUE(view.onWindowActivated());
    EXPECT_TRUE(view.onWindowDeactivated());
    EXPECT_TRUE(view.onResized({}));
    EXPECT_TRUE(view.onFocusGained());
    EXPECT_TRUE(view.onFocusLost());
    EXPECT_TRUE(view.onKeyDown(65));
    EXPECT_TRUE(view.onKeyUp(65));
    EXPECT_TRUE(view.onChar(65, 0));
    EXPECT_TRUE(view.onMouseMoved({}, 0));
    EXPECT_TRUE(view.onMouseButton({}, input::LeftDown));
    EXPECT_TRUE(view.onMouseEntered({}, 0));
    EXPECT_TRUE(view.onMouseLeft());
    // An answer of false is what tells the caller that the wheel was not used.
    EXPECT_FALSE(view.onMouseWheel(120.0f, 0));
}

TEST(GuiView, WithoutAWindowNothingNativeHappens) {
    View view({0.0f, 0.0f, 10.0f, 10.0f});
    EXPECT_FALSE(view.invalidate());
    EXPECT_FALSE(view.realize()) << "no parent window to live in";
    // Undoing what was never done is refused as well, and the handle stays null throughout.
    EXPECT_FALSE(view.unrealize());
    EXPECT_EQ(view.getHwnd(), nullptr);
}

TEST(GuiView, AFrameChangeOutsideAnOpenWindowIsToldAtOnce) {
    RecordingView view({5.0f, 6.0f, 100.0f, 50.0f});
    view.setFrame({7.0f, 8.0f, 120.0f, 70.0f});
    // One setFrame gives one notification, made before the call returns. The view hears its size
    // alone; the new position shows up in the transform, and the bounds keep their corner at 0.
    ASSERT_EQ(view.sizes.size(), 1u);
    EXPECT_EQ(view.sizes[0].width, 120.0f);
    EXPECT_EQ(view.sizes[0].height, 70.0f);
    EXPECT_EQ(view.getBounds().width, 120.0f);
    EXPECT_EQ(view.getBounds().height, 70.0f);
    EXPECT_EQ(view.getBounds().x, 0.0f);
    EXPECT_EQ(view.getWindowTransform().tx, 7.0f);
    EXPECT_EQ(view.getWindowTransform().ty, 8.0f);
}

} // namespace
} // namespace korvel::gui
