/*
 * Exercises windows that are never shown, so views, focus and layout are checked on the test's own
 * thread without a native window. The window tests place views, call setSize(), setFocus() or a
 * hook directly, and read the result from frames or from the calls a recording view has logged.
 * The remaining tests feed Win32 message words to the input functions, first the single
 * conversions and then decode(), which yields a whole event. The same bit layout for buttons and
 * modifiers runs through all of those.
 */
#include "GuiTest.h"

#include "korvel/gui/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel::gui {
namespace {

using testing::RecordingView;

// A view that reports its destruction.
class MortalView : public View {
public:
    MortalView(bool& destroyed) : View({0.0f, 0.0f, 10.0f, 10.0f}), destroyed(destroyed) {}
    ~MortalView() override { destroyed = true; }

private:
    // Bound to the creator's flag, which must outlive the view because the destructor writes
    // through it.
    bool& destroyed;
};

TEST(GuiWindow, StartsClosedWithDefaultSizes) {
    Window window;
    EXPECT_EQ(window.getMinimumSize().width, 2.0f);
    EXPECT_EQ(window.getMinimumSize().height, 2.0f);
    EXPECT_EQ(window.getMaximumSize().width, 4096.0f);
    EXPECT_EQ(window.getMaximumSize().height, 4096.0f);
    EXPECT_STREQ(window.getTitle().c_str(), "");
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.getThread(), nullptr);
    EXPECT_EQ(window.getContext().hwnd, nullptr);
    EXPECT_EQ(window.getContext().hdc, nullptr);
    EXPECT_TRUE(window.isValid());
    EXPECT_STREQ(window.getClassName().c_str(), "Object:Handler:Messenger:Looper:Window");
    EXPECT_FALSE(window.close()) << "a window that is not open does not close";

    // The title is read back through getName(), so setting one sets the other.
    window.setTitle("Korvel");
    EXPECT_STREQ(window.getName().c_str(), "Korvel");

    application::Message unknown{0x12345678, nullptr, nullptr};
    EXPECT_TRUE(window.handleMessage(&unknown)) << "other codes are accepted and ignored";
    application::Message paintNothing{application::Message::PaintView, nullptr, nullptr};
    EXPECT_TRUE(window.handleMessage(&paintNothing));
}

TEST(GuiWindow, HoldsItsViewsUntilTheyAreRemoved) {
    Window window;
    Window other;
    bool destroyed = false;
    auto* view = new MortalView(destroyed);
    ASSERT_TRUE(window.addView(view));
    // Gives up the reference that came with new. From here on the window's reference alone keeps
    // the view alive, which the untouched flag confirms.
    view->release();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(view->getWindow(), &window);
    EXPECT_EQ(view->getMessenger(), &window);
    EXPECT_EQ(window.getViews().count(), 1);
    // One view makes two handlers, and one handler is left when the view is gone, so the handler
    // count stays one above the view count.
    EXPECT_EQ(window.getHandlers().count(), 2);

    EXPECT_FALSE(view->invalidate()) << "no native window to repaint yet";
    EXPECT_FALSE(window.addView(view)) << "already in this window";
    EXPECT_FALSE(other.addView(view)) << "already in another window";
    EXPECT_FALSE(other.removeView(view));
    EXPECT_FALSE(window.addView(nullptr));
    EXPECT_EQ(window.getViews().count(), 1);

    // This destroys the view, so the pointer is dead afterwards and only the flag and the window's
    // counts may be looked at.
    EXPECT_TRUE(window.removeView(view)) << "the last references go with it";
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(window.getViews().count(), 0);
    EXPECT_EQ(window.getHandlers().count(), 1);
}

TEST(GuiWindow, GivesAndTakesTheFocus) {
    Window window;
    // The views are stack objects declared after the window, so they die before it and the window
    // must not hold them at the end. The two it is given are taken out again below.
    RecordingView first({0.0f, 0.0f, 10.0f, 10.0f});
    RecordingView second({0.0f, 0.0f, 10.0f, 10.0f});
    RecordingView stranger({0.0f, 0.0f, 10.0f, 10.0f});
    window.addView(&first);
    window.addView(&second);

    EXPECT_FALSE(window.setFocus(&stranger));
    EXPECT_EQ(window.getFocus(), nullptr);
    EXPECT_TRUE(window.setFocus(&first));
    EXPECT_TRUE(window.setFocus(&first)) << "no second notification";
    EXPECT_TRUE(window.setFocus(&second));
    EXPECT_EQ(window.getFocus(), &second);
    EXPECT_EQ(first.operations(), (std::vector<std::string>{"focusGained", "focusLost"}));

    // The view's answer comes back as the result of onMouseWheel(), so false proves that the view
    // was asked: without a focus the same call returns true.
    second.answer = false;
    EXPECT_FALSE(window.onMouseWheel(-120.0f, 0)) << "the wheel goes to the focus view";
    EXPECT_EQ(second.callsOf("wheel").size(), 1u);

    EXPECT_TRUE(window.removeView(&second));
    EXPECT_EQ(window.getFocus(), nullptr);
    EXPECT_EQ(second.operations(), (std::vector<std::string>{"focusGained", "wheel", "focusLost"}));
    EXPECT_TRUE(window.onMouseWheel(-120.0f, 0)) << "without a focus the window takes it";

    window.setFocus(&first);
    EXPECT_TRUE(window.removeAllViews());
    // The first loss came when the second view took the focus, the other from removeAllViews(),
    // which has to notify the focus view as removeView() does.
    EXPECT_EQ(first.callsOf("focusLost").size(), 2u);
    EXPECT_EQ(first.getWindow(), nullptr);
}

// Views placed before the window opens follow setSize at once.
TEST(GuiWindow, SetSizeBeforeShowLaysOutByAnchors) {
    Window window;
    // Sized before any view is added, so the views see only the step from 400 by 300 to 410 by
    // 320, a change of 10 and 20. With the views already in place this first size would move them
    // as well.
    window.setSize({400.0f, 300.0f});
    std::vector<RecordingView*> views;
    for (const testing::AnchorCase& c : testing::AnchorCases) {
        auto* view = new RecordingView({10.0f, 20.0f, 100.0f, 50.0f});
        view->setLayout(c.layout);
        window.addView(view);
        view->release();
        views.push_back(view);
    }
    window.setSize({410.0f, 320.0f});
    for (std::size_t i = 0; i < views.size(); ++i) {
        const testing::AnchorCase& c = testing::AnchorCases[i];
        SCOPED_TRACE(::testing::Message() << "layout 0x" << std::hex << c.layout);
        testing::expectFrame(views[i]->getFrame(), c.expected);
        // A view without any anchor bits records no size, while each other layout records exactly
        // one for the single change.
        EXPECT_EQ(views[i]->sizes.size(), c.layout == 0 ? 0u : 1u);
        EXPECT_EQ(views[i]->getBounds().width, views[i]->getFrame().width);
    }
    EXPECT_EQ(window.getFrame().width, 410.0f);
    // After the layout the previous frame has caught up with the current one, so the next change
    // is measured from 410 by 320.
    EXPECT_EQ(window.getPreviousFrame().width, 410.0f);
    EXPECT_EQ(window.getPreviousFrame().height, 320.0f);

    window.setSize({410.0f, 320.0f});
    for (RecordingView* view : views) {
        EXPECT_LE(view->sizes.size(), 1u) << "an unchanged size lays nothing out";
    }
}

TEST(GuiWindow, TheFirstSizeCountsFromNothing) {
    Window window;
    auto* view = new RecordingView({0.0f, 0.0f, 460.0f, 420.0f});
    view->setLayout(View::AnchorLeft | View::AnchorRight | View::AnchorTop | View::AnchorBottom);
    window.addView(view);
    view->release();
    // An unsized window counts as 0 by 0, so the whole size is taken as growth: 460 + 460 = 920
    // and 420 + 420 = 840. A view meant to fill the window must therefore be placed after the
    // first setSize().
    window.setSize({460.0f, 420.0f});
    EXPECT_EQ(view->getFrame().width, 920.0f);
    EXPECT_EQ(view->getFrame().height, 840.0f);
}

TEST(GuiWindow, MovingCopiesTheFrame) {
    Window window;
    window.setSize({300.0f, 200.0f});
    // The hook is called directly, as no native window sends a move here. The size must survive in
    // the previous frame although only a position is passed.
    EXPECT_TRUE(window.onMoved({5.0f, 5.0f}));
    EXPECT_EQ(window.getPreviousFrame().width, 300.0f);
    EXPECT_EQ(window.getPreviousFrame().height, 200.0f);
}

TEST(GuiInputWords, MouseStateFromTheMouseKeys) {
    struct Case {
        WPARAM keys;
        unsigned state;
    };
    // Left, middle and right use 0x1000, 0x2000 and 0x4000 when down, and 0x10000, 0x20000 and
    // 0x40000 when up, so each button sets one of its two bits. Left alone gives 0x1000 + 0x20000
    // + 0x40000 = 0x61000. MK_SHIFT and MK_CONTROL do not tell left from right, so each sets both
    // of its bits, 0x3 and 0xC.
    const Case cases[] = {
        {0, 0x70000},
        {MK_LBUTTON, 0x61000},
        {MK_MBUTTON, 0x52000},
        {MK_RBUTTON, 0x34000},
        {MK_SHIFT, 0x70003},
        {MK_CONTROL | MK_LBUTTON | MK_RBUTTON, 0x2500C},
        {MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_MBUTTON | MK_RBUTTON, 0x700F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(input::mouseState(c.keys), c.state) << "keys 0x" << std::hex << c.keys;
    }
}

TEST(GuiInputWords, ButtonStateNamesOneButton) {
    EXPECT_EQ(input::buttonState(WM_LBUTTONDOWN), 0x1000u);
    EXPECT_EQ(input::buttonState(WM_LBUTTONUP), 0x10000u);
    EXPECT_EQ(input::buttonState(WM_MBUTTONDOWN), 0x2000u);
    EXPECT_EQ(input::buttonState(WM_MBUTTONUP), 0x20000u);
    EXPECT_EQ(input::buttonState(WM_RBUTTONDOWN), 0x4000u);
    EXPECT_EQ(input::buttonState(WM_RBUTTONUP), 0x40000u);
}

TEST(GuiInputWords, PointsAndWheelFromTheMessageWords) {
    // Both halves are signed 16-bit values: 0xFFFF reads as -1 and 0xFFF6 as 65526 - 65536 = -10.
    // Read as unsigned, a drag past the left or top edge would jump far to the right or down.
    graphics::Point point = input::pointOf(MAKELPARAM(0xFFFF, 37));
    EXPECT_EQ(point.x, -1.0f) << "a captured pointer may be left of the window";
    EXPECT_EQ(point.y, 37.0f);
    EXPECT_EQ(input::pointOf(MAKELPARAM(4095, 0xFFF6)).y, -10.0f);
    EXPECT_EQ(input::wheelDistance(MAKEWPARAM(0, static_cast<WORD>(-120))), -120.0f);
    // The distance sits in the high word alone; the key flags in the low word must not leak into
    // it.
    EXPECT_EQ(input::wheelDistance(MAKEWPARAM(MK_SHIFT, 240)), 240.0f);
}

// Every input message becomes one event in the hooks' words; anything else is no event.
TEST(GuiInputEvents, EachInputMessageDecodesToOneEvent) {
    using input::Event;
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        Event expected;
    };
    // A button event carries the changed button in state and the full picture in held, as 0x1000
    // and 0x61000 for left down; moves and the wheel have the same word in both. The wheel's
    // position is dropped, since its lParam is not in client coordinates. Bit 30 of lParam turns a
    // key press into a repeat, but a key release has that bit set too, so the message must be
    // looked at first.
    const Case cases[] = {
        {"move",
         WM_MOUSEMOVE,
         MK_LBUTTON | MK_SHIFT,
         MAKELPARAM(7, 9),
         {Event::PointerMove, {7, 9}, 0x61003, 0x61003}},
        {"left down",
         WM_LBUTTONDOWN,
         MK_LBUTTON,
         MAKELPARAM(1, 2),
         {Event::PointerButton, {1, 2}, 0x1000, 0x61000}},
        {"middle up",
         WM_MBUTTONUP,
         0,
         MAKELPARAM(3, 4),
         {Event::PointerButton, {3, 4}, 0x20000, 0x70000}},
        {"right down",
         WM_RBUTTONDOWN,
         MK_RBUTTON | MK_CONTROL,
         MAKELPARAM(5, 6),
         {Event::PointerButton, {5, 6}, 0x4000, 0x3400C}},
        {"wheel",
         WM_MOUSEWHEEL,
         MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-240)),
         MAKELPARAM(8, 8),
         {Event::Wheel, {}, 0x70003, 0x70003, 0, -240.0f}},
        {"leave", WM_MOUSELEAVE, 0, 0, {Event::PointerLeave, {}}},
        {"key down", WM_KEYDOWN, VK_LEFT, 1, {Event::KeyDown, {}, 0, 0, VK_LEFT}},
        {"key repeat", WM_KEYDOWN, VK_BACK, 1 | (1 << 30), {Event::KeyRepeat, {}, 0, 0, VK_BACK}},
        {"key up", WM_KEYUP, 'A', 1 | (3u << 30), {Event::KeyUp, {}, 0, 0, 'A'}},
        {"character", WM_CHAR, 'a', 1, {Event::Character, {}, 0, 0, 'a'}},
        {"paint", WM_PAINT, 0, 0, {Event::None, {}}},
        {"system key", WM_SYSKEYDOWN, VK_F10, 1, {Event::None, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event event = input::decode(c.message, c.wParam, c.lParam);
        // Fields that a kind does not use are compared as well, so they must keep their defaults.
        EXPECT_EQ(event.kind, c.expected.kind);
        EXPECT_EQ(event.point.x, c.expected.point.x);
        EXPECT_EQ(event.point.y, c.expected.point.y);
        EXPECT_EQ(event.state, c.expected.state);
        EXPECT_EQ(event.held, c.expected.held);
        EXPECT_EQ(event.code, c.expected.code);
        EXPECT_EQ(event.distance, c.expected.distance);
    }
}

} // namespace
} // namespace korvel::gui
