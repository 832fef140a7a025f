/*
 * Checks a view's frame, bounds, root transform, parent link and default hook results through its
 * public calls. Position is judged by mapping local points through getRootTransform, so a test
 * sees where a point lands and not the single matrix entries. A subclass that records onResized
 * shows what a frame change reports. Each test builds its own views on the stack, so nothing
 * carries over between tests.
 */
#include "korvel/gui3d/View.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel::gui3d {
namespace {

// Multiplies by the 2x2 part first and adds the translation last: a and b make x, c and d make y.
graphics::Point toRoot(const View& view, graphics::Point p) {
    const graphics::Transform<float>& t = view.getRootTransform();
    return {t.a * p.x + t.b * p.y + t.tx, t.c * p.x + t.d * p.y + t.ty};
}

class SizeRecordingView : public View {
public:
    using View::View;
    bool onResized(const graphics::Size& size) override {
        sizes.push_back(size);
        return true;
    }
    // Gets one entry per onResized call in call order, so a missing or repeated notification shows
    // as a wrong length.
    std::vector<graphics::Size> sizes;
};

TEST(Gui3dView, ANewViewCoversItsFrame) {
    View view({10.0f, 20.0f, 100.0f, 50.0f});
    EXPECT_STREQ(view.getClassName().c_str(), "Object:Handler:View");
    EXPECT_STREQ(view.getName().c_str(), "");
    EXPECT_EQ(view.getRoot(), nullptr);
    EXPECT_EQ(view.getParent(), nullptr);
    EXPECT_EQ(view.getContext(), nullptr);
    EXPECT_EQ(view.getLayout(), 0u);
    const graphics::Rect& bounds = view.getBounds();
    EXPECT_EQ(bounds.x, 0.0f);
    EXPECT_EQ(bounds.y, 0.0f);
    EXPECT_EQ(bounds.width, 100.0f);
    EXPECT_EQ(bounds.height, 50.0f);
    EXPECT_EQ(view.getSize().width, 100.0f);
    EXPECT_EQ(view.getSize().height, 50.0f);

    struct Case {
        graphics::Point local;
        graphics::Point root;
    };
    // The origin shows the translation alone. The far corner also rules out scaling: 100 + 10 =
    // 110 and 50 + 20 = 70. These small whole numbers are exact in float, so plain equality holds.
    for (const Case& c :
         {Case{{0.0f, 0.0f}, {10.0f, 20.0f}}, Case{{100.0f, 50.0f}, {110.0f, 70.0f}}}) {
        graphics::Point p = toRoot(view, c.local);
        EXPECT_EQ(p.x, c.root.x);
        EXPECT_EQ(p.y, c.root.y);
    }

    view.setName("status");
    EXPECT_STREQ(view.getName().c_str(), "status");
}

TEST(Gui3dView, AChangedFrameGivesNewBoundsAndIsToldToTheView) {
    SizeRecordingView view({10.0f, 20.0f, 100.0f, 50.0f});
    view.setFrame({10.0f, 20.0f, 140.0f, 30.0f});
    EXPECT_EQ(view.getBounds().width, 140.0f);
    EXPECT_EQ(view.getBounds().height, 30.0f);
    graphics::Point origin = toRoot(view, {0.0f, 0.0f});
    EXPECT_EQ(origin.x, 10.0f);
    EXPECT_EQ(origin.y, 20.0f);
    // Building the view adds no entry, only setFrame does. The fatal assert stops the test before
    // an empty vector is indexed.
    ASSERT_EQ(view.sizes.size(), 1u);
    EXPECT_EQ(view.sizes[0].width, 140.0f);
    EXPECT_EQ(view.sizes[0].height, 30.0f);
}

TEST(Gui3dView, AChildComposesItsTransformAfterItsParents) {
    View parent({5.0f, 5.0f, 50.0f, 50.0f});
    View child({10.0f, 10.0f, 20.0f, 20.0f});
    // The child holds a pointer to its parent. Declared second, it is destroyed first, so the
    // pointer never dangles.
    child.setParent(&parent);
    EXPECT_EQ(child.getParent(), &parent);
    graphics::Point p = toRoot(child, {0.0f, 0.0f});
    // The parent's 5 and the child's 10 add up.
    EXPECT_EQ(p.x, 15.0f);
    EXPECT_EQ(p.y, 15.0f);
}

TEST(Gui3dView, EveryHookAcceptsWhatItIsGiven) {
    View view({0.0f, 0.0f, 10.0f, 10.0f});
    EXPECT_TRUE(view.spareHook1());
    EXPECT_TRUE(view.spareHook2());
    EXPECT_TRUE(view.onFocusLost());
    EXPECT_TRUE(view.onAttached());
    EXPECT_TRUE(view.onDetached());
    EXPECT_TRUE(view.draw());
    EXPECT_TRUE(view.onResized({}));
    EXPECT_TRUE(view.onKeyDown(65));
    EXPECT_TRUE(view.onKeyUp(65));
    EXPECT_TRUE(view.onChar(65, 0));
    EXPECT_TRUE(view.onMouseMoved({}, 0));
    EXPECT_TRUE(view.onMouseButton({}, 0x1000));
    EXPECT_TRUE(view.onMouseEntered({}, 0));
    EXPECT_TRUE(view.onMouseLeft());
    EXPECT_TRUE(view.onNotifyFirst());
    EXPECT_TRUE(view.onNotifySecond());
}

} // namespace
} // namespace korvel::gui3d
