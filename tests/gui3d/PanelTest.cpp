/*
 * Checks that views nested in panels are placed, drawn, cut and reached by input as one tree,
 * whose frame origins add up to window coordinates. The geometry tests build panels without a Root
 * and read frames and transforms straight back. The fixture tests add panels to a Root, then draw
 * a frame or feed it pointer, wheel and key input. They look at pixels, at the Root's hover, focus
 * and capture, or at the log the recording views share. Expected positions are sums of the nested
 * frames' origins, so changing one frame shifts the samples and pointer positions that depend on
 * it.
 */
#include "ControlFixture.h"

#include "korvel/gui3d/Box.h"
#include "korvel/gui3d/ComboBox.h"
#include "korvel/gui3d/Panel.h"
#include "korvel/gui3d/ProgressBar.h"
#include "korvel/gui3d/Slider.h"
#include "korvel/gui3d/Theme.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace korvel::gui3d {
namespace {

using testing::Black;
using testing::CallLog;
using ::testing::ElementsAre;
using testing::near;
using testing::RecordingView;
using testing::Rgb;
using testing::rgbOf;

// Held down around a Tab press to walk the focus backwards.
constexpr unsigned long KeyShift = 0xFFE1;
// The state word of a move with every button up.
constexpr unsigned Up = 0x70000;

// Puts a new view in the panel, which keeps the only reference.
template <typename T>
T* put(Panel* panel, T* view) {
    // The panel must take its reference before the one from `new` is released, or the view would
    // be gone. The returned pointer is borrowed and holds good only while something keeps the
    // view.
    EXPECT_TRUE(panel->addView(view));
    view->release();
    return view;
}

// A square that draws with GL itself, so the Root cannot record it.
class GlSquare : public View {
public:
    explicit GlSquare(const graphics::Rect& frame) : View(frame) {}

    // The corners come from the view's own bounds, so the square lands in its place in the window
    // only if the transforms of the panels around it are loaded when this runs.
    bool draw() override {
        glColor3f(1.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(bounds.x, bounds.y);
        glVertex2f(bounds.x, bounds.y + bounds.height);
        glVertex2f(bounds.x + bounds.width, bounds.y + bounds.height);
        glVertex2f(bounds.x + bounds.width, bounds.y);
        glEnd();
        return true;
    }
};

// What the colour set in GlSquare::draw reads back as in bytes.
const Rgb Magenta{255, 0, 255};

TEST(Gui3dPanelGeometry, ViewsInsideComposeTheirTransformsAndFollowThePanel) {
    object::Ref<Panel> outer = object::Ref<Panel>::adopt(new Panel({5, 5, 100, 100}));
    Panel* inner = put(outer.get(), new Panel({10, 10, 50, 50}));
    View* view = put(inner, new View({1, 2, 10, 10}));
    EXPECT_EQ(view->getParent(), inner);
    EXPECT_EQ(inner->getParent(), outer.get());
    // The origins add up from the outside in: 5 + 10 + 1 = 16 across and 5 + 10 + 2 = 17 down.
    EXPECT_EQ(view->getRootTransform().tx, 16.0f);
    EXPECT_EQ(view->getRootTransform().ty, 17.0f);
    graphics::Rect placed = view->getRootFrame();
    EXPECT_EQ(placed.x, 16.0f);
    EXPECT_EQ(placed.y, 17.0f);
    EXPECT_EQ(placed.width, 10.0f);

    View* anchored = put(outer.get(), new View({80, 80, 10, 10}));
    anchored->setLayout(View::AnchorRight | View::AnchorBottom);
    View* stretched = put(outer.get(), new View({0, 0, 100, 10}));
    stretched->setLayout(View::AnchorLeft | View::AnchorRight);

    // The panel moves and also grows by 20 across and 10 down. The inner panel keeps its place,
    // giving 20 + 10 + 1 = 31 and 30 + 10 + 2 = 42. The anchored view keeps its distance to the
    // right and bottom edges, so 80 becomes 100 and 90, and the stretched one widens from 100 to
    // 120.
    outer->setFrame({20, 30, 120, 110});
    EXPECT_EQ(view->getRootTransform().tx, 31.0f) << "moved with both panels";
    EXPECT_EQ(view->getRootTransform().ty, 42.0f);
    EXPECT_EQ(anchored->getFrame().x, 100.0f) << "anchored right";
    EXPECT_EQ(anchored->getFrame().y, 90.0f) << "anchored at the bottom";
    EXPECT_EQ(anchored->getRootTransform().tx, 120.0f);
    EXPECT_EQ(stretched->getFrame().width, 120.0f) << "anchored to both sides";
}

TEST(Gui3dPanelGeometry, ALayoutPlacesThePanelsViewsAgainWhenItIsResized) {
    object::Ref<Panel> panel = object::Ref<Panel>::adopt(new Panel({10, 10, 100, 40}));
    View* left = put(panel.get(), new View({0, 0, 10, 10}));
    View* right = put(panel.get(), new View({0, 0, 10, 10}));
    object::Ref<Box> row = object::Ref<Box>::adopt(new Box(Box::Row));
    row->setPadding({4, 4, 4, 4});
    row->setSpacing(2);
    row->add(left, Sizing::stretch(), Sizing::stretch());
    row->add(right, Sizing::stretch(), Sizing::stretch());
    // Setting the layout places the views at once, with no resize needed. Of the width of 100,
    // padding takes 8 and spacing 2, leaving 45 for each view; the right one starts at 4 + 45 + 2
    // = 51. The height is 40 - 8 = 32.
    panel->setContentLayout(row.get());
    EXPECT_EQ(left->getFrame().x, 4.0f);
    EXPECT_EQ(left->getFrame().width, 45.0f);
    EXPECT_EQ(right->getFrame().x, 51.0f);
    EXPECT_EQ(right->getFrame().height, 32.0f);

    // The same sums for the new size: (200 - 8 - 2) / 2 = 95 wide, the right view at 4 + 95 + 2 =
    // 101, and 60 - 8 = 52 high. In the window the right view lies at 30 + 101 = 131.
    panel->setFrame({30, 10, 200, 60});
    EXPECT_EQ(left->getFrame().width, 95.0f);
    EXPECT_EQ(right->getFrame().x, 101.0f);
    EXPECT_EQ(right->getFrame().height, 52.0f);
    EXPECT_EQ(right->getRootTransform().tx, 131.0f);
}

TEST(Gui3dPanelGeometry, RefusesWhatWouldMakeAViewTwoParentsOrACycle) {
    object::Ref<Panel> outer = object::Ref<Panel>::adopt(new Panel({0, 0, 100, 100}));
    Panel* inner = put(outer.get(), new Panel({10, 10, 50, 50}));
    object::Ref<Panel> other = object::Ref<Panel>::adopt(new Panel({0, 0, 10, 10}));
    View* view = put(inner, new View({1, 1, 5, 5}));
    // Keeps the view alive once the inner panel lets go of it, so that the second removal below is
    // asked about a live view.
    auto keep = object::Ref<View>::share(view);

    EXPECT_FALSE(outer->addView(nullptr));
    EXPECT_FALSE(outer->addView(outer.get())) << "itself";
    EXPECT_FALSE(inner->addView(outer.get())) << "the panel holding it";
    EXPECT_FALSE(other->addView(view)) << "a view of another panel";
    EXPECT_FALSE(outer->removeView(view)) << "a view of a panel inside";
    EXPECT_FALSE(outer->removeView(other.get()));
    EXPECT_EQ(view->getParent(), inner);
    EXPECT_TRUE(inner->removeView(view));
    EXPECT_FALSE(inner->removeView(view)) << "no longer its own";
}

// Fixture for panels shown in a window with a Root. It adds the shared log and the theme colours
// the pixels are compared with.
class Gui3dPanel : public testing::ControlTest {
protected:
    template <typename T>
    T* put(Panel* panel, T* view) {
        // The qualified name picks the free function; a plain `put` here would find this member
        // and call itself without end.
        return gui3d::put(panel, view);
    }

    // A default theme, so the comparisons hold for panels that draw in the default colours.
    const Theme look{};
    // Outlives the Root, whose views write into it until they go.
    CallLog log;
};

// A panel at (20, 20, 120, 80) holding a bar that reaches past its right edge, a square
// drawn with GL that reaches past its right and bottom edges, and a panel at (30, 60, 40, 30)
// in the window, whose own bar reaches past it.
TEST_F(Gui3dPanel, ViewsInsideMoveWithItAndAreCutAtItsEdges) {
    // In the window the panel spans 20 to 140 across and 20 to 100 down. Its bar would run from 80
    // to 180 and the GL square from 120 to 160 and 70 to 110, so samples at x = 150 or y = 105
    // fall in the parts cut off.
    auto* outer = add(new Panel({20, 20, 120, 80}));
    auto* bar = put(outer, new ProgressBar({60, 10, 100, 20}));
    // No value is set on these bars, so they stay at fraction 0 and the samples see the track
    // colour.
    const ProgressBar::Colors red{{0.8f, 0.1f, 0.1f, 0.0f}, {}, {0.8f, 0.1f, 0.1f, 0.0f}};
    bar->setColors(red);
    put(outer, new GlSquare({100, 50, 40, 40}));
    auto* inner = put(outer, new Panel({10, 40, 40, 30}));
    auto* innerBar = put(inner, new ProgressBar({5, 5, 50, 10}));
    const ProgressBar::Colors blue{{0.1f, 0.1f, 0.8f, 0.0f}, {}, {0.1f, 0.1f, 0.8f, 0.0f}};
    innerBar->setColors(blue);
    put(outer, new ProgressBar({200, 10, 20, 20}));

    const Rgb background = rgbOf(look.panelBackground);
    const Rgb border = rgbOf(look.panelBorder);
    show();
    EXPECT_TRUE(near(at(25, 25), background)) << "the panel's background";
    // The outline may light the pixel on either side of the frame's edge, so both are accepted.
    EXPECT_TRUE(testing::near(at(20, 60), border) || near(at(19, 60), border)) << "its border";
    EXPECT_TRUE(near(at(100, 40), rgbOf(red.track))) << "the bar inside it";
    EXPECT_TRUE(near(at(138, 40), rgbOf(red.track))) << "the bar up to the edge";
    EXPECT_EQ(at(150, 40), Black) << "the bar cut at the panel's right edge";
    EXPECT_TRUE(near(at(130, 85), Magenta)) << "the GL square inside";
    EXPECT_EQ(at(150, 85), Black) << "the GL square cut at the right edge";
    EXPECT_EQ(at(130, 105), Black) << "the GL square cut at the bottom edge";
    EXPECT_TRUE(near(at(50, 70), rgbOf(blue.track))) << "the inner panel's bar";
    // The inner bar would reach x = 85, but its panel ends at 70, so the outer panel's background
    // shows at 75.
    EXPECT_TRUE(near(at(75, 70), background)) << "cut at the inner panel's edge";
    EXPECT_EQ(at(225, 40), Black) << "a view wholly outside shows nothing";

    // The panel now spans 60 to 180 across and 40 to 120 down. The bar starts at 120 and is cut at
    // 180, the inner panel ends at 110, and the GL square starts at (160, 90) and is cut at y =
    // 120.
    outer->setFrame({60, 40, 120, 80});
    show();
    EXPECT_EQ(at(25, 25), Black) << "the panel has gone from where it was";
    EXPECT_TRUE(near(at(170, 60), rgbOf(red.track))) << "the bar moved with it";
    EXPECT_EQ(at(185, 60), Black) << "and is cut at its new edge";
    EXPECT_TRUE(near(at(90, 90), rgbOf(blue.track))) << "the inner bar moved with both";
    EXPECT_TRUE(near(at(115, 90), background));
    EXPECT_TRUE(near(at(170, 110), Magenta));
    EXPECT_EQ(at(170, 125), Black);
}

// A view `a` at (30, 30, 40, 30) in the window inside the outer panel, and `b` at
// (90, 80, 30, 20) inside the inner one, over `under`, which declines everything.
class Gui3dPanelInput : public Gui3dPanel {
protected:
    void SetUp() override {
        Gui3dPanel::SetUp();
        // Returning early from the base SetUp does not end this one, so a skipped or failed setup
        // has to be checked before the window's Root is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        outer = add(new Panel({20, 20, 150, 120}));
        a = put(outer, new RecordingView("a", {10, 10, 40, 30}, log));
        inner = put(outer, new Panel({60, 50, 80, 60}));
        // Shares its frame with `b` and goes in first, so `b` is asked before it and it gets its
        // turn once `b` declines or is gone.
        under = put(inner, new RecordingView("under", {10, 10, 30, 20}, log));
        under->answer = false;
        b = put(inner, new RecordingView("b", {10, 10, 30, 20}, log));
        slider = put(inner, new Slider({10, 35, 60, 20}, Slider::Horizontal));
        // Drops what building the tree logged, so a test sees only its own calls.
        log.clear();
    }

    // What happened to the named view since the last look, and no more.
    CallLog callsOf(const std::string& who) {
        // The whole log is cleared, other views' calls included, so a test that needs two views'
        // calls from one step has to copy the log first.
        CallLog calls;
        for (const testing::Call& call : log) {
            if (call.who == who) {
                calls.push_back(call);
            }
        }
        log.clear();
        return calls;
    }

    // Borrowed pointers: the panels hold the views, so one of these dangles once its view is
    // removed and nothing else keeps it.
    Panel* outer = nullptr;
    Panel* inner = nullptr;
    RecordingView* a = nullptr;
    RecordingView* under = nullptr;
    RecordingView* b = nullptr;
    Slider* slider = nullptr;
};

TEST_F(Gui3dPanelInput, HoverAndPressesReachTheViewsInsideInTheirCoordinates) {
    moveTo(40, 40);
    EXPECT_EQ(root->getHover(), a);
    // "entered" carries window coordinates, while "moved" carries the view's own: 40 - 30 = 10
    // both ways.
    EXPECT_THAT(callsOf("a"), ElementsAre(testing::Call("a", "entered", {40, 40}, Up),
                                          testing::Call("a", "moved", {10, 10}, Up)));

    moveTo(100, 90);
    EXPECT_EQ(root->getHover(), b) << "the first view inside that takes the move";
    // Copied before callsOf clears the log, to find the "left" that `a` got in the same move.
    CallLog calls = log;
    EXPECT_THAT(callsOf("b"), ElementsAre(testing::Call("b", "entered", {100, 90}, Up),
                                          testing::Call("b", "moved", {10, 10}, Up)));
    EXPECT_NE(std::find(calls.begin(), calls.end(), testing::Call("a", "left")), calls.end());

    press();
    release();
    EXPECT_THAT(callsOf("b"), ElementsAre(testing::Call("b", "button", {10, 10}, 0x1000),
                                          testing::Call("b", "button", {10, 10}, 0x10000)));

    // Right of the slider, which ends at x = 150, but still within the inner panel, which ends at
    // 160. The next point is past the outer panel's corner at (170, 140).
    moveTo(155, 120);
    EXPECT_EQ(root->getHover(), inner) << "over the inner panel's background";
    EXPECT_THAT(callsOf("b"), ElementsAre(testing::Call("b", "left")));
    moveTo(200, 160);
    EXPECT_EQ(root->getHover(), nullptr) << "over nothing";
    moveTo(35, 35);
    EXPECT_EQ(root->getHover(), a);
}

TEST_F(Gui3dPanelInput, ADragInsideKeepsThePointerOutsideTheWindowAndTheWheelReachesIt) {
    // The slider lies at (90, 105, 60, 20) in the window, its thumb at the left.
    slider->setValue(0);
    moveTo(94, 115);
    press();
    EXPECT_EQ(root->getCapture(), slider);
    EXPECT_EQ(root->getFocus(), slider) << "the press focused it";
    // Captured moves go on reaching the slider wherever the pointer is, and its value stops at the
    // ends of its range: 100 to the right, 0 to the left of x = 90.
    moveTo(300, 115);
    EXPECT_EQ(slider->getValue(), 100.0) << "dragged past the window's right edge";
    moveTo(60, 300);
    EXPECT_EQ(slider->getValue(), 0.0) << "and back from below it";
    release();
    EXPECT_EQ(root->getCapture(), nullptr);
    EXPECT_EQ(slider->getValue(), 0.0) << "released outside the slider and its panels";

    // With the capture gone, moving back over the slider leaves its value alone, so two wheel
    // steps take it from 0 to 2.
    moveTo(120, 115);
    wheel(2);
    EXPECT_EQ(slider->getValue(), 2.0);
    tap(testing::KeyEnd);
    EXPECT_EQ(slider->getValue(), 100.0) << "keys reach the focused view inside";
}

TEST_F(Gui3dPanelInput, RemovingAPanelOrAViewInsideForgetsHoverFocusAndCapture) {
    a->focusable = true;
    ASSERT_TRUE(root->setFocus(a));
    moveTo(100, 90);
    ASSERT_EQ(root->getHover(), b);
    log.clear();

    EXPECT_FALSE(root->removeView(b)) << "not one of the Root's own";
    EXPECT_FALSE(root->addView(b));
    // The panel held the only reference, so `b` is destroyed here and must not be used below.
    ASSERT_TRUE(inner->removeView(b));
    EXPECT_EQ(root->getHover(), nullptr);
    EXPECT_THAT(log, ElementsAre(testing::Call("b", "detached"), testing::Call("b", "destroyed")));
    moveTo(101, 91);
    EXPECT_EQ(root->getHover(), inner) << "the view beneath declines, its panel takes it";

    log.clear();
    // Keeps the panel and the views in it alive once the Root lets go, which is why the log shows
    // them detached but not destroyed.
    auto hold = object::Ref<Panel>::share(outer);
    ASSERT_TRUE(root->removeView(outer));
    EXPECT_EQ(root->getFocus(), nullptr);
    EXPECT_EQ(root->getHover(), nullptr);
    EXPECT_THAT(log, ElementsAre(testing::Call("a", "focusLost"), testing::Call("a", "detached"),
                                 testing::Call("under", "detached")));
    EXPECT_EQ(a->getRoot(), nullptr);
    EXPECT_EQ(slider->getRoot(), nullptr);
    EXPECT_EQ(a->getParent(), outer) << "the views stay in their panels";
    // With no views left in the Root, neither the pointer nor Tab finds anything to focus.
    moveTo(40, 40);
    tap(testing::KeyTab);
    EXPECT_EQ(root->getFocus(), nullptr);

    log.clear();
    ASSERT_TRUE(root->addView(outer));
    EXPECT_THAT(log,
                ElementsAre(testing::Call("a", "attached"), testing::Call("under", "attached")));
    EXPECT_EQ(slider->getRoot(), root.get());
    moveTo(94, 115);
    press();
    ASSERT_EQ(root->getCapture(), slider);
    // Keeps the inner panel, and so the slider read below, alive after its removal. The later move
    // and release no longer reach the slider, whose value stays 0.
    auto keepInner = object::Ref<Panel>::share(inner);
    ASSERT_TRUE(outer->removeView(inner));
    EXPECT_EQ(root->getCapture(), nullptr) << "the panel of the view holding the pointer left";
    EXPECT_EQ(root->getFocus(), nullptr);
    moveTo(200, 160);
    release();
    EXPECT_EQ(slider->getValue(), 0.0);

    log.clear();
    ASSERT_TRUE(root->removeView(outer));
    // Drops the last reference to the outer panel, which destroys `a` with it. `under` logs
    // nothing, as it left with the inner panel, which keepInner still holds.
    hold = {};
    EXPECT_THAT(log, ElementsAre(testing::Call("a", "detached"), testing::Call("a", "destroyed")));
}

// A panel that takes the wheel turns that reach it.
class WheelPanel : public Panel {
public:
    using Panel::Panel;

    bool onMouseWheel(float distance, unsigned) override {
        // One wheel step in the tests arrives as a distance of 120. Returning true ends the turn's
        // way up through the panels.
        turned += distance;
        return true;
    }

    float turned = 0.0f;
};

TEST_F(Gui3dPanel, AWheelTurnAViewInsideLeavesGoesToItsPanel) {
    auto* outer = add(new WheelPanel({20, 20, 150, 120}));
    auto* inner = put(outer, new Panel({10, 10, 100, 80}));
    auto* slider = put(inner, new Slider({10, 10, 60, 20}, Slider::Horizontal));
    put(inner, new RecordingView("plain", {10, 40, 60, 20}, log));
    // The plain view lies at (40, 70, 60, 20) in the window and the slider at (40, 40, 60, 20), so
    // this point is over the first and (60, 50) over the second.
    moveTo(60, 80);
    wheel(1);
    EXPECT_EQ(outer->turned, 120.0f) << "past the plain view and the inner panel";
    moveTo(60, 50);
    wheel(2);
    EXPECT_EQ(slider->getValue(), 2.0) << "the slider takes it";
    EXPECT_EQ(outer->turned, 120.0f);
}

TEST_F(Gui3dPanel, AComboBoxInsideOpensItsListUnderItInTheWindow) {
    testing::FontPointer font = testing::blockFont32();
    auto* outer = add(new Panel({20, 20, 150, 120}));
    auto* inner = put(outer, new Panel({10, 10, 100, 60}));
    auto* combo = put(inner, new ComboBox({5, 5, 80, 20}));
    combo->setFont(font.get());
    combo->addItem("H");
    combo->addItem("W");
    ASSERT_TRUE(combo->open());
    // Asserted, since the next line reads the first popup.
    ASSERT_EQ(root->getPopups().count(), 1);
    const graphics::Rect& list = (*root->getPopups().begin())->getFrame();
    // The box starts at 20 + 10 + 5 = 35 both ways and is 20 high, so the list starts at y = 55.
    // It ends at 95, past the inner panel's bottom at 90, which it may do as a popup of the Root.
    EXPECT_EQ(list.x, 35.0f);
    EXPECT_EQ(list.y, 55.0f) << "below the box, in the window's coordinates";
    EXPECT_EQ(list.width, 80.0f);
    EXPECT_EQ(list.height, 40.0f);
    combo->close();
}

// The window's views: a, a panel holding b, a panel holding c, d and a view that takes no
// focus, then e; and f after the panel.
TEST_F(Gui3dPanel, TabGoesIntoNestedPanelsAndOutAgainInOrder) {
    // Views in the same panel share one frame, so the expected order follows the order they were
    // added in, not their positions.
    auto focusable = [&](const char* who) {
        auto* view = new RecordingView(who, {0, 0, 5, 5}, log);
        view->setName(who);
        view->focusable = true;
        return view;
    };
    add(focusable("a"));
    auto* outer = add(new Panel({10, 10, 100, 100}));
    put(outer, focusable("b"));
    auto* inner = put(outer, new Panel({10, 10, 50, 50}));
    put(inner, focusable("c"));
    put(inner, focusable("d"));
    put(inner, new RecordingView("none", {0, 0, 5, 5}, log));
    put(outer, focusable("e"));
    add(focusable("f"));

    auto walk = [&](bool backwards) {
        std::string order;
        // Six views take the focus, so the seventh step shows the walk wrapping round.
        for (int i = 0; i < 7; ++i) {
            if (backwards) {
                keyDown(KeyShift);
            }
            tap(testing::KeyTab);
            if (backwards) {
                keyUp(KeyShift);
            }
            order += root->getFocus() != nullptr ? root->getFocus()->getName().c_str() : "-";
        }
        return order;
    };
    EXPECT_EQ(walk(false), "abcdefa");
    // Starts from `a`, where the first walk ended, so the first step back wraps to `f`.
    EXPECT_EQ(walk(true), "fedcbaf");
}

} // namespace
} // namespace korvel::gui3d
