/*
 * Checks how a window and its view come to be painted or laid out, either by invalidating an area
 * or by sending the window a PaintView or LayoutView message. The recording classes keep the draw
 * calls, the area, the device context drawn into and the sizes told. Painting happens later on the
 * loop thread, so a test first waits for the record to appear and then reads it inside onLoop.
 * Where nothing should happen, or nothing more, settle() comes before the check.
 */
#include "GuiTest.h"

#include "../system/TestThreads.h"

#include <gtest/gtest.h>

namespace korvel::gui {
namespace {

using testing::RecordingView;
using testing::sendWithView;

class GuiPaintTest : public testing::RecordingWindowFixture {
protected:
    void SetUp() override { setUpOpen({300.0f, 200.0f}, {20.0f, 10.0f, 120.0f, 80.0f}); }

    // Counts on the loop thread, where draws are recorded, so the list cannot change while it is
    // read.
    int drawsOnLoop() {
        int draws = 0;
        window.onLoop([&] { draws = static_cast<int>(view->callsOf("draw").size()); });
        return draws;
    }
};

TEST_F(GuiPaintTest, InvalidateFromAnotherThreadPaintsOnceOnTheLoopThread) {
    bool invalidated = false;
    korvel::testing::runOnForeignThread([&] { invalidated = view->invalidate(); });
    EXPECT_TRUE(invalidated);
    // Waiting shows that a paint came; settling afterwards gives a surplus one time to appear
    // before the count is compared with 1.
    ASSERT_TRUE(window.waitFor([&] { return !view->callsOf("draw").empty(); }));
    window.settle();
    EXPECT_EQ(drawsOnLoop(), 1);
    window.onLoop([&] {
        testing::Call call = view->callsOf("draw").front();
        EXPECT_EQ(call.thread, window.getThread()->getId());
        EXPECT_EQ(view->drawnInto, view->getHdc()) << "a view paints into its own context";
        EXPECT_EQ(view->lastArea.x, 0.0f);
        EXPECT_EQ(view->lastArea.width, 120.0f);
        EXPECT_EQ(view->lastArea.height, 80.0f);
    });
}

TEST_F(GuiPaintTest, TheWindowPaintsItsClientAreaAndResetsTheWorldTransform) {
    window.onLoop([&] {
        // An identity matrix with an offset of (5, 5). If it survived into the paint, the window's
        // drawing would be shifted.
        const XFORM shifted{1.0f, 0.0f, 0.0f, 1.0f, 5.0f, 5.0f};
        SetWorldTransform(window.getHdc(), &shifted);
        InvalidateRect(hwnd, nullptr, TRUE);
    });
    ASSERT_TRUE(window.waitFor([&] { return !window.callsOf("draw").empty(); }));
    window.onLoop([&] {
        EXPECT_EQ(window.lastArea.x, 0.0f);
        EXPECT_EQ(window.lastArea.y, 0.0f);
        EXPECT_EQ(window.lastArea.width, 300.0f);
        EXPECT_EQ(window.lastArea.height, 200.0f);
        XFORM after{};
        GetWorldTransform(window.getHdc(), &after);
        EXPECT_EQ(after.eDx, 0.0f);
        EXPECT_EQ(after.eDy, 0.0f);
    });
}

TEST_F(GuiPaintTest, PaintViewDrawsTheNamedViewIntoTheWindowContext) {
    sendWithView(window, application::Message::PaintView, view);
    ASSERT_TRUE(window.waitFor([&] { return !view->callsOf("draw").empty(); }));
    window.onLoop([&] {
        // In contrast to an invalidated view, which draws into its own context, a view painted by
        // message draws into that of the window.
        EXPECT_EQ(view->drawnInto, window.getHdc());
        EXPECT_EQ(view->lastArea.width, view->getBounds().width);
        EXPECT_EQ(view->lastArea.height, view->getBounds().height);
    });
}

TEST_F(GuiPaintTest, LayoutViewTellsTheNamedViewItsSize) {
    sendWithView(window, application::Message::LayoutView, view);
    ASSERT_TRUE(window.waitFor([&] { return !view->sizes.empty(); }));
    window.onLoop([&] {
        EXPECT_EQ(view->sizes.front().width, 120.0f);
        EXPECT_EQ(view->sizes.front().height, 80.0f);
    });
}

// Only a view of this window, named "view", is painted or laid out.
TEST_F(GuiPaintTest, MessagesWithoutAViewOfThisWindowChangeNothing) {
    // A real view, but never added to this window, so its type alone must not be enough to have it
    // painted.
    RecordingView stranger({0.0f, 0.0f, 10.0f, 10.0f});
    object::Object notAView;
    // Each message is tried with a foreign view, an object that is no view, a null pointer and no
    // entry at all.
    for (int what : {application::Message::PaintView, application::Message::LayoutView}) {
        sendWithView(window, what, &stranger);
        sendWithView(window, what, &notAView);
        sendWithView(window, what, nullptr);
        window.send(what);
    }
    // A code that is neither PaintView nor LayoutView must pass without effect too.
    window.send(0x12345678);
    window.settle();
    window.onLoop([&] {
        EXPECT_TRUE(view->calls.empty());
        EXPECT_TRUE(view->sizes.empty());
    });
    EXPECT_TRUE(stranger.calls.empty());
    EXPECT_TRUE(stranger.sizes.empty());
    // An exception on the loop thread would have closed the window, so this also shows that none
    // of the messages caused one.
    EXPECT_TRUE(window.isOpen());
}

} // namespace
} // namespace korvel::gui
