/*
 * Runs open windows and checks the split between the test's thread, which owns the window, and the
 * loop thread that show() starts, where messages are handled and native windows live. Tests act
 * from the owner's side, by posted messages or through the X server, then use onLoop() or
 * waitFor() to look at the result on the loop thread. How a window ends decides what it can do
 * next: after close() by its owner it opens again, but after a loop that ended by itself, or a
 * failed opening, show() keeps returning false.
 */
#include "GuiTest.h"

#include "../system/TestThreads.h"

#include "platform/testing/XInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace korvel::gui {
namespace {

using testing::RecordingView;

// Anchored to all four edges, a view grows by as much as its window does.
constexpr std::uint32_t FollowAll =
    View::AnchorLeft | View::AnchorRight | View::AnchorTop | View::AnchorBottom;

using GuiWindowTest = testing::RecordingWindowFixture;

TEST_F(GuiWindowTest, OpensOnItsOwnLoopThreadAndClosesFromTheOwner) {
    window.setTitle("Lifecycle");
    window.setSize({320.0f, 240.0f});
    RecordingView* view = place({10.0f, 20.0f, 100.0f, 50.0f});

    ASSERT_TRUE(window.show());
    EXPECT_TRUE(window.isOpen());
    system::Thread* loopThread = window.getThread();
    ASSERT_NE(loopThread, nullptr);
    EXPECT_NE(loopThread, system::Thread::current());
    EXPECT_TRUE(loopThread->isStarted());
    EXPECT_FALSE(window.show()) << "already open";

    // Copied out of the closure because window and view forget their handles on closing.
    // IsWindow() on the copies then shows that the native windows themselves are gone, not just
    // the members that named them.
    HWND hwnd = nullptr;
    HWND viewHwnd = nullptr;
    window.onLoop([&] {
        hwnd = window.getHwnd();
        viewHwnd = view->getHwnd();
        EXPECT_EQ(window.getContext().hwnd, hwnd);
        EXPECT_EQ(window.getContext().hdc, window.getHdc());
        EXPECT_NE(window.getHdc(), nullptr);
        EXPECT_EQ(window.getStyle(), 0x00CD0000u);
        EXPECT_EQ(window.getFrame().width, 320.0f);
        EXPECT_EQ(window.getFrame().height, 240.0f);
        EXPECT_EQ(view->getContext().hwnd, viewHwnd);
        EXPECT_EQ(view->getContext().hdc, view->getHdc());
        EXPECT_EQ(GetParent(viewHwnd), hwnd);
        RECT client{};
        GetClientRect(viewHwnd, &client);
        EXPECT_EQ(client.right, 100);
        EXPECT_EQ(client.bottom, 50);
        char text[32] = {};
        GetWindowTextA(hwnd, text, sizeof(text));
        EXPECT_STREQ(text, "Lifecycle");
        GetWindowTextA(viewHwnd, text, sizeof(text));
        EXPECT_STREQ(text, "view");
    });
    ASSERT_TRUE(IsWindow(hwnd));
    ASSERT_TRUE(IsWindow(viewHwnd));

    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.getThread(), nullptr) << "the loop thread ended and was let go";
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(viewHwnd));
    EXPECT_EQ(window.getContext().hwnd, nullptr);
    EXPECT_EQ(window.getContext().hdc, nullptr);
    EXPECT_EQ(view->getHwnd(), nullptr);
    EXPECT_EQ(view->getContext().hwnd, nullptr);
    EXPECT_EQ(view->getWindow(), &window) << "the view stays placed";
    EXPECT_FALSE(window.close());

    ASSERT_TRUE(window.show()) << "a window closed by its owner opens again";
    EXPECT_TRUE(window.close());
}

TEST_F(GuiWindowTest, ReleasingAnOpenWindowClosesIt) {
    auto* owned = new Window;
    auto* view = new RecordingView({0.0f, 0.0f, 20.0f, 20.0f});
    owned->addView(view);
    ASSERT_TRUE(owned->show());
    system::Thread* loopThread = owned->getThread();
    // The window drops its own reference to the thread when it goes, so without this one
    // isStarted() below would read a thread that may be destroyed.
    loopThread->acquire();
    // No close() comes first: giving up the last reference to the window has to end the loop by
    // itself.
    owned->release();
    EXPECT_FALSE(loopThread->isStarted()) << "the loop thread ended with the window";
    loopThread->release();
    EXPECT_EQ(view->getWindow(), nullptr);
    EXPECT_EQ(view->getHwnd(), nullptr);
    // The test has kept its reference from new until here, which is what lets it question the view
    // after its window is gone.
    view->release();
}

// A window that cannot reach its display stays closed, and show() reports it.
TEST_F(GuiWindowTest, WithoutItsDisplayAWindowStaysClosed) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows' windows need no display server to reach";
    }
    // Declared outside the block so that the checks run after the environment object has ended.
    // The second show() below then fails because of the finished loop thread, not because of the
    // display name.
    bool shown = false;
    {
        korvel::testing::ScopedEnvironment unreachable("DISPLAY", ":65000");
        shown = window.show();
    }
    EXPECT_FALSE(shown);
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.getHwnd(), nullptr);
    EXPECT_FALSE(window.show()) << "the failed opening keeps its finished loop thread";
    EXPECT_FALSE(window.close());
}

TEST_F(GuiWindowTest, SetTitleReachesAnOpenWindow) {
    ASSERT_TRUE(window.show());
    window.setTitle("Renamed");
    window.onLoop([&] {
        char text[32] = {};
        // Asks the native window for its text, so a title stored only in the object would not
        // pass.
        GetWindowTextA(window.getHwnd(), text, sizeof(text));
        EXPECT_STREQ(text, "Renamed");
    });
}

TEST_F(GuiWindowTest, ClosingFromItsOwnProcedureEndsTheLoop) {
    ASSERT_TRUE(window.show());
    // Handle and thread are fetched before anything closes, because the closing window forgets its
    // handle and the test still needs both afterwards.
    HWND hwnd = window.getHwnd();
    system::Thread* loopThread = window.getThread();
    bool resumed = false;
    bool runningAtJoin = false;
    // The posted close wakes the loop thread, which may well run to its end before the joiner
    // gets the processor back; a join that starts after that end returns false at once.
    auto* joiner = new korvel::testing::FunctionThread([&] {
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        // Sampled before the join, because afterwards the thread has ended in either case and the
        // value would tell nothing.
        runningAtJoin = loopThread->isStarted();
        resumed = loopThread->join();
    });
    joiner->start(true);
    // The closure writes to this function's locals, so its thread must have ended before they are
    // read or go out of scope.
    EXPECT_TRUE(joiner->awaitEnd());
    joiner->release();
    EXPECT_TRUE(resumed || !runningAtJoin) << "a join of the running loop resumes once it ends";
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(window.show()) << "the finished loop thread is still held";
    EXPECT_FALSE(window.close());
}

// A view whose click closes its window and then looks at itself, as a "Quit" button would.
class ClosingView : public View {
public:
    using View::View;

    bool onMouseButton(const graphics::Point&, unsigned state) override {
        // 0x10000 is the left button's release. Other button changes are accepted without closing,
        // so a press does not end the window before the click is complete.
        if (state == 0x10000) {
            closed = window->close();
            // Looks at the view while its own hook is still running. Both the native window and
            // its device context must still be there, since close() on the loop thread only takes
            // effect after the message.
            realizedAfterClose = getHwnd() != nullptr && getContext().hdc != nullptr;
            openAfterClose = window->isOpen();
        }
        return true;
    }

    // Written on the loop thread and read by the test only after awaitEnd(), so the plain bools
    // need no lock.
    bool closed = false;
    bool realizedAfterClose = false;
    bool openAfterClose = false;
};

TEST_F(GuiWindowTest, ClosingFromAHandlerTakesEffectOnceTheMessageIsHandled) {
    auto* view = new ClosingView({0.0f, 0.0f, 50.0f, 50.0f});
    window.addView(view);
    view->release();
    ASSERT_TRUE(window.show());
    HWND viewHwnd = nullptr;
    window.onLoop([&] { viewHwnd = view->getHwnd(); });
    // Posted rather than sent, so the loop takes it from its queue like a real click and the
    // test's thread does not wait inside the hook.
    PostMessageA(viewHwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(window.awaitEnd());
    EXPECT_TRUE(view->closed);
    EXPECT_TRUE(view->realizedAfterClose) << "the view was unrealized under its own hook";
    EXPECT_TRUE(view->openAfterClose);
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(IsWindow(viewHwnd));
    // The view itself outlives the closing, because the window still holds a reference to it; only
    // its native window is gone.
    EXPECT_EQ(view->getHwnd(), nullptr);
    EXPECT_EQ(window.getFailure(), nullptr);
}

TEST_F(GuiWindowTest, TheWindowManagersCloseEndsTheLoopAndResumesAJoiner) {
    platform::testing::XInput input;
    ASSERT_TRUE(input.available());
    RecordingView* view = place({0.0f, 0.0f, 50.0f, 50.0f});
    ASSERT_TRUE(window.show());
    HWND hwnd = nullptr;
    HWND viewHwnd = nullptr;
    window.onLoop([&] {
        hwnd = window.getHwnd();
        viewHwnd = view->getHwnd();
    });
    // Fetched while the window is open, for the joiner and for the check that the loop has ended.
    system::Thread* loopThread = window.getThread();
    bool resumed = false;
    bool runningAtJoin = false;
    // As above, a join that starts only after the loop has ended returns false at once.
    auto* joiner = new korvel::testing::FunctionThread([&] {
        runningAtJoin = loopThread->isStarted();
        resumed = loopThread->join();
    });
    // The joiner starts before the close request goes out, so here the request comes from a thread
    // other than the one that joins.
    joiner->start(true);

    input.sendDeleteWindow(hwnd);
    EXPECT_TRUE(joiner->awaitEnd());
    joiner->release();
    EXPECT_TRUE(resumed || !runningAtJoin) << "a join of the running loop resumes once it ends";
    EXPECT_FALSE(loopThread->isStarted());
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(viewHwnd));
    EXPECT_EQ(view->getHwnd(), nullptr);
    // The loop ended without the owner's close(), so the window still holds its finished thread
    // and does not open again.
    EXPECT_FALSE(window.show());
}

// A user's resize, made from outside as a window manager makes it, lays the views out by
// their anchors.
TEST_F(GuiWindowTest, AUserResizeLaysOutByAnchors) {
    platform::testing::XInput input;
    ASSERT_TRUE(input.available());
    // Sized before the views are placed, so they start from 300 by 200. The resize to 310 by 220
    // is then a change of 10 and 20, the same as in the closed window's anchor test, and the
    // shared expected frames fit both.
    window.setSize({300.0f, 200.0f});
    std::vector<RecordingView*> views;
    for (const testing::AnchorCase& c : testing::AnchorCases) {
        views.push_back(place({10.0f, 20.0f, 100.0f, 50.0f}, c.layout));
    }
    ASSERT_TRUE(window.show());
    HWND hwnd = nullptr;
    window.onLoop([&] { hwnd = window.getHwnd(); });

    input.resize(hwnd, 310, 220);
    // The resize travels through the X server and arrives at some later time, so the width is
    // polled before anything else is read.
    ASSERT_TRUE(window.waitFor([&] { return window.getFrame().width == 310.0f; }));
    // Read on the loop thread, checked here: a trace left in a loop thread's gtest record
    // could outlive the test's process exit.
    graphics::Rect frame{};
    graphics::Rect previous{};
    // Given their full length up front, so the closure can fill them by index on the loop thread.
    std::vector<graphics::Rect> frames(views.size());
    std::vector<RECT> natives(views.size());
    window.onLoop([&] {
        frame = window.getFrame();
        previous = window.getPreviousFrame();
        for (std::size_t i = 0; i < views.size(); ++i) {
            frames[i] = views[i]->getFrame();
            GetClientRect(views[i]->getHwnd(), &natives[i]);
        }
    });
    EXPECT_EQ(frame.height, 220.0f);
    EXPECT_EQ(previous.width, 310.0f);
    EXPECT_EQ(previous.height, 220.0f);
    for (std::size_t i = 0; i < views.size(); ++i) {
        const testing::AnchorCase& c = testing::AnchorCases[i];
        SCOPED_TRACE(::testing::Message() << "layout 0x" << std::hex << c.layout);
        testing::expectFrame(frames[i], c.expected);
        // The native child window must follow as well; a layout that changed only the view's
        // stored frame would pass the check above and fail here.
        EXPECT_EQ(natives[i].right, static_cast<LONG>(c.expected.width));
        EXPECT_EQ(natives[i].bottom, static_cast<LONG>(c.expected.height));
    }
}

TEST_F(GuiWindowTest, SetSizeOfAnOpenWindowLaysOutOnTheLoopThread) {
    window.setSize({300.0f, 200.0f});
    RecordingView* follower = place({0.0f, 0.0f, 300.0f, 200.0f}, FollowAll);
    RecordingView* corner = place({250.0f, 150.0f, 50.0f, 50.0f}, 0x22);
    ASSERT_TRUE(window.show());

    // The window grows by 40 and 60. The follower becomes 300 + 40 by 200 + 60, and the corner
    // view moves to 250 + 40 = 290 and 150 + 60 = 210.
    window.setSize({340.0f, 260.0f});
    // There is no waitFor() here: whatever setSize() hands to the loop has to be done before a
    // closure that is handed over after it runs.
    window.onLoop([&] {
        EXPECT_EQ(window.getFrame().width, 340.0f);
        EXPECT_EQ(window.getFrame().height, 260.0f);
        EXPECT_EQ(window.getPreviousFrame().width, 340.0f);
        EXPECT_EQ(window.getPreviousFrame().height, 260.0f);
        EXPECT_EQ(follower->getFrame().width, 340.0f);
        EXPECT_EQ(follower->getFrame().height, 260.0f);
        EXPECT_EQ(corner->getFrame().x, 290.0f);
        EXPECT_EQ(corner->getFrame().y, 210.0f);
        RECT client{};
        GetClientRect(follower->getHwnd(), &client);
        EXPECT_EQ(client.right, 340);
        EXPECT_EQ(client.bottom, 260);
        // Guards back(), which is undefined on an empty vector. The assertion leaves only the
        // closure, not the test.
        ASSERT_FALSE(follower->sizes.empty());
        EXPECT_EQ(follower->sizes.back().width, 340.0f);
    });
}

// A view anchored to the right edge may be pushed past the left one; its frame keeps the
// negative position.
TEST_F(GuiWindowTest, AViewMayMovePastTheLeftEdge) {
    window.setSize({300.0f, 200.0f});
    RecordingView* view = place({10.0f, 10.0f, 50.0f, 50.0f}, View::AnchorRight);
    ASSERT_TRUE(window.show());
    // The window shrinks by 30, so the right anchor pulls the view from 10 to -20.
    window.setSize({270.0f, 200.0f});
    window.onLoop([&] { EXPECT_EQ(view->getFrame().x, -20.0f); });
    // Growing back by 30 gives -20 + 30 = 10. Had the position been stopped at 0, the view would
    // end up at 30, so this shows that no distance is lost.
    window.setSize({300.0f, 200.0f});
    window.onLoop([&] { EXPECT_EQ(view->getFrame().x, 10.0f); });
}

// The user's resizes come first: a resize of the window's own may still be on its way to the
// X server and would overtake them.
TEST_F(GuiWindowTest, TheMinimumSizeHoldsAgainstASmallerSize) {
    platform::testing::XInput input;
    ASSERT_TRUE(input.available());
    window.setMinimumSize({256.0f, 256.0f});
    window.setSize({460.0f, 420.0f});
    ASSERT_TRUE(window.show());
    HWND hwnd = nullptr;
    window.onLoop([&] { hwnd = window.getHwnd(); });
    // First a size above the minimum, to have a known width from which the next resize can be told
    // apart.
    input.resize(hwnd, 300, 300);
    ASSERT_TRUE(window.waitFor([&] { return window.getFrame().width == 300.0f; }));
    input.resize(hwnd, 120, 100);
    // Waits for any change, because the width at which the resize stops depends on the borders,
    // which are measured only below.
    ASSERT_TRUE(window.waitFor([&] { return window.getFrame().width != 300.0f; }));
    // The minimum is a window size, as Windows' tracking sizes are; the frame lies inside it.
    RECT outer{};
    RECT client{};
    window.onLoop([&] {
        GetWindowRect(hwnd, &outer);
        GetClientRect(hwnd, &client);
    });
    // Outer width less client width is what the borders take, and the frame gets the rest of the
    // 256. With borders of 8 in all, for instance, the smallest frame would be 248 wide.
    const auto minimumWidth = static_cast<float>(256 - (outer.right - outer.left - client.right));
    const auto minimumHeight = static_cast<float>(256 - (outer.bottom - outer.top - client.bottom));
    graphics::Rect frame = frameOnLoop();
    EXPECT_EQ(frame.width, minimumWidth) << "a user's resize stops at the minimum";
    EXPECT_EQ(frame.height, minimumHeight);

    window.setSize({100.0f, 120.0f});
    frame = frameOnLoop();
    EXPECT_EQ(frame.width, minimumWidth) << "so does the window's own";
    EXPECT_EQ(frame.height, minimumHeight);
}

// Windows asks for the tracking sizes before WM_CREATE has named the window's object; a
// window of the class without one leaves them as proposed.
TEST_F(GuiWindowTest, TrackingSizesStayAsProposedWithoutAWindowObject) {
    ASSERT_TRUE(window.show());
    // The last argument is null, so this window gets no object. The test's thread creates it, so
    // that thread also runs its procedure for the SendMessageA below and has to be the one to
    // destroy it.
    HWND bare = CreateWindowExA(0, Window::WindowClassName, "bare", WS_CAPTION | WS_THICKFRAME, 0,
                                0, 50, 50, nullptr, nullptr, Window::getInstance(), nullptr);
    ASSERT_NE(bare, nullptr);
    MINMAXINFO info{};
    // Four different numbers, so that a size which was overwritten or swapped would show.
    info.ptMinTrackSize = {11, 12};
    info.ptMaxTrackSize = {13, 14};
    // The result 1 goes with sizes left alone. The same message to the real window below returns 0
    // and fills in that window's own limits.
    EXPECT_EQ(SendMessageA(bare, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 1);
    EXPECT_EQ(info.ptMinTrackSize.x, 11);
    EXPECT_EQ(info.ptMaxTrackSize.y, 14);
    DestroyWindow(bare);

    window.onLoop([&] {
        window.setMinimumSize({256.0f, 200.0f});
        MINMAXINFO known{};
        EXPECT_EQ(
            SendMessageA(window.getHwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&known)),
            0);
        EXPECT_EQ(known.ptMinTrackSize.x, 256);
        EXPECT_EQ(known.ptMinTrackSize.y, 200);
        // No maximum was set, so the default of 4096 is reported.
        EXPECT_EQ(known.ptMaxTrackSize.x, 4096);
    });
}

// The owner's thread may place and remove views while the window is open; their native
// windows are still made and destroyed by the loop thread. The view lies in the client area,
// since Windows paints no part of a child outside it.
TEST_F(GuiWindowTest, ViewsPlacedInAnOpenWindowByItsOwnerLiveOnTheLoopThread) {
    window.setSize({320.0f, 240.0f});
    ASSERT_TRUE(window.show());
    RecordingView* late = place({5.0f, 5.0f, 40.0f, 30.0f});
    // Read right after place() on the owner's thread, so place() may return only once the loop
    // thread has made the native window.
    HWND lateHwnd = late->getHwnd();
    ASSERT_NE(lateHwnd, nullptr);
    EXPECT_TRUE(IsWindow(lateHwnd));
    EXPECT_TRUE(late->invalidate());
    // invalidate() only asks for a repaint. The drawing follows on the loop thread, so it is
    // waited for before the first draw call is looked at.
    ASSERT_TRUE(window.waitFor([&] { return !late->callsOf("draw").empty(); }));
    window.onLoop([&] {
        EXPECT_EQ(GetParent(lateHwnd), window.getHwnd());
        EXPECT_EQ(late->callsOf("draw")[0].thread, window.getThread()->getId());
    });
    EXPECT_TRUE(window.removeView(late));
    EXPECT_FALSE(IsWindow(lateHwnd)) << "destroyed, so it cannot call a released view";
    window.settle();
}

// The loop thread walks the views for every activation while the owner places and removes
// them; each view hears of everything on the loop thread, its focus loss included.
TEST_F(GuiWindowTest, TheOwnersViewChangesReachTheLoopThreadWhole) {
    // Placed before the rounds and never removed, so it hears every activation and can be used to
    // count them at the end.
    RecordingView* resident = place({0.0f, 0.0f, 20.0f, 20.0f});
    ASSERT_TRUE(window.show());
    HWND hwnd = nullptr;
    window.onLoop([&] { hwnd = window.getHwnd(); });
    constexpr int Rounds = 20;
    DWORD loopThread = window.getThread()->getId();
    for (int round = 0; round < Rounds; ++round) {
        // Posted without waiting, so the loop may be walking the views while place() adds one from
        // this thread. The deactivation below does the same to removeView().
        PostMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
        RecordingView* late = place({5.0f, 5.0f, 40.0f, 30.0f});
        // The window drops its reference in removeView(), and this one keeps the view's log
        // readable until the end of the round.
        late->acquire();
        window.onLoop([&] { window.setFocus(late); });
        PostMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        EXPECT_TRUE(window.removeView(late));
        EXPECT_EQ(window.getFocus(), nullptr);
        // The log is read on the test's thread without a lock, which relies on a removed view
        // receiving no further calls.
        for (const testing::Call& call : late->calls) {
            EXPECT_EQ(call.thread, loopThread) << call.operation;
        }
        EXPECT_EQ(late->callsOf("focusLost").size(), 1u);
        late->release();
    }
    // The window manager may activate the window as well.
    EXPECT_TRUE(window.waitFor([&] {
        // At least 20 of each, one pair from every round; posted messages may still be queued
        // after the last round, hence the wait.
        return resident->callsOf("activated").size() >= Rounds &&
               resident->callsOf("deactivated").size() >= Rounds;
    }));
    window.onLoop([&] { EXPECT_EQ(window.getViews().count(), 1); });
}

TEST_F(GuiWindowTest, ViewsAddedToAnOpenWindowOnItsLoopThreadAreRealized) {
    ASSERT_TRUE(window.show());
    RecordingView* late = nullptr;
    window.onLoop([&] {
        // Here place() runs on the loop thread itself, so the native window must exist as soon as
        // it returns, with no handing over in between.
        late = place({5.0f, 5.0f, 40.0f, 30.0f});
        EXPECT_NE(late->getHwnd(), nullptr);
        EXPECT_EQ(GetParent(late->getHwnd()), window.getHwnd());
    });
    HWND lateHwnd = late->getHwnd();
    // Keeps the view alive through its removal, so that getWindow() can still be asked afterwards.
    late->acquire();
    window.onLoop([&] { EXPECT_TRUE(window.removeView(late)); });
    EXPECT_FALSE(IsWindow(lateHwnd));
    EXPECT_EQ(late->getWindow(), nullptr);
    late->release();
}

// Work handed to the loop runs there and only there; the loop thread's own runs at once.
TEST_F(GuiWindowTest, RunOnLoopRunsWorkOnTheLoopThreadOnly) {
    bool ran = false;
    EXPECT_FALSE(window.runOnLoop([&] { ran = true; })) << "no loop thread yet";
    EXPECT_FALSE(ran);

    ASSERT_TRUE(window.show());
    DWORD loopThread = window.getThread()->getId();
    DWORD ranOn = 0;
    bool nestedAtOnce = false;
    EXPECT_TRUE(window.runOnLoop([&] {
        ranOn = GetCurrentThreadId();
        bool nested = false;
        // The loop thread cannot wait for itself to take up queued work, so the inner call has to
        // run its closure directly. Copying the flag before the outer closure ends shows that it
        // ran at once and not later.
        window.runOnLoop([&] { nested = true; });
        nestedAtOnce = nested;
    }));
    EXPECT_EQ(ranOn, loopThread);
    EXPECT_TRUE(nestedAtOnce);

    ASSERT_TRUE(window.close());
    // Refused work is dropped, not kept for a later loop: the result is false and the closure does
    // not run.
    EXPECT_FALSE(window.runOnLoop([&] { ran = true; })) << "the loop thread has ended";
    EXPECT_FALSE(ran);
}

// Threads that hand work over at once each get their own work run, on the loop thread.
TEST_F(GuiWindowTest, ConcurrentHandOversEachRunTheirOwnWork) {
    ASSERT_TRUE(window.show());
    DWORD loopThread = window.getThread()->getId();
    constexpr int Rounds = 200;
    // A plain int, because only the loop thread is meant to touch it, and it is read there too.
    // The two counters below are atomic since they can be raised from several threads.
    int ran = 0;
    std::atomic<int> elsewhere{0};
    std::atomic<int> missed{0};
    korvel::testing::runOnTwoThreads([&] {
        for (int round = 0; round < Rounds; ++round) {
            // Each round has its own counter on the caller's stack, so runOnLoop() must not return
            // before the closure has finished. A value other than 1 means the work was lost, run
            // twice or mixed up with the other thread's.
            int mine = 0;
            bool handed = window.runOnLoop([&] {
                ++mine;
                ++ran;
                if (GetCurrentThreadId() != loopThread) {
                    ++elsewhere;
                }
            });
            if (!handed || mine != 1) {
                ++missed;
            }
        }
    });
    EXPECT_EQ(missed.load(), 0);
    EXPECT_EQ(elsewhere.load(), 0);
    // Two threads with 200 rounds each make 400 runs. Fewer would mean lost work, or increments
    // that overlapped on different threads.
    window.onLoop([&] { EXPECT_EQ(ran, 2 * Rounds); });
}

} // namespace
} // namespace korvel::gui
