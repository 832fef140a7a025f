/*
 * Clicks buttons in a real window by sending it mouse messages, and checks what a click sets off:
 * a message to a target handler, a function, or both. Handlers attached to the root run at once on
 * the same thread, so results can be read straight after the click. Further tests cover functions
 * that replace themselves or remove their button while running, and heap use once warm. The last
 * one checks which theme, font and focus ring a button is drawn with.
 */
#include "CountingAllocation.h"
#include "Gui3dTest.h"
#include "RootFixture.h"

#include "korvel/application/Handler.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/FontMap.h"

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

namespace korvel::gui3d {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A handler that keeps the codes and parameter names it was handed and the thread it ran on.
class Inbox : public application::Handler {
public:
    bool handleMessage(application::Message* message) override {
        codes.push_back(message->what);
        application::Message::Parameter* parameter = message->findParameter("amount");
        named.push_back(parameter != nullptr);
        // Counted while the message is being handled, so the copy's own share is included. 0 means
        // it came without parameters.
        uses.push_back(message->parameters != nullptr ? message->parameters->getUseCount() : 0);
        return true;
    }

    std::vector<int> codes;
    std::vector<bool> named;
    std::vector<int> uses;
};

class Gui3dControlClick : public testing::ActiveRootTest<> {
protected:
    // The move comes first so that the button is under the pointer when the press arrives.
    // MK_LBUTTON reports the button as held, and the release no longer does.
    void clickAt(int x, int y) {
        send(WM_MOUSEMOVE, 0, at(x, y));
        send(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
        send(WM_LBUTTONUP, 0, at(x, y));
    }
};

// On the thread of the target's messenger the copy is handled at once, sharing the
// parameters; a target attached nowhere cannot take it.
TEST_F(Gui3dControlClick, AClickHandsACopyOfTheMessageToItsTargetAtOnce) {
    auto* inbox = new Inbox();
    ASSERT_TRUE(root->attach(inbox));
    application::Message message{0x77, nullptr, inbox};
    message.addParameter("amount", nullptr);
    add(new Button({10, 10, 50, 30}, message, "send"));
    // One share is the local message's and one the button's. The copy in flight makes it 3, and
    // once handled the count is back at 2.
    ASSERT_EQ(message.parameters->getUseCount(), 2);

    clickAt(20, 20);
    EXPECT_THAT(inbox->codes, ElementsAre(0x77));
    EXPECT_THAT(inbox->named, ElementsAre(true));
    EXPECT_THAT(inbox->uses, ElementsAre(3)) << "the copy shares the parameters";
    EXPECT_EQ(message.parameters->getUseCount(), 2);

    // Never attached to a root, so there is nowhere to deliver: onClicked() reports false and the
    // handler sees nothing.
    Inbox stray;
    application::Message unattached{0x78, nullptr, &stray};
    Control control({0, 0, 10, 10}, unattached);
    EXPECT_FALSE(control.onClicked());
    Control silent({0, 0, 10, 10});
    EXPECT_TRUE(silent.onClicked()) << "without a target there is nothing to send";
    EXPECT_THAT(stray.codes, IsEmpty());

    message.releaseParameters();
    // Detached before the test gives up its reference, so the root is not left with a handler that
    // may be gone.
    root->detach(inbox);
    inbox->release();
}

TEST_F(Gui3dControlClick, TheClickFunctionRunsPerClickAndMayReplaceItself) {
    std::vector<std::string> ran;
    auto* button = add(new Button({10, 10, 50, 30}, "b"));
    button->setOnClick([&] {
        ran.push_back("first");
        // Replaces the function while it is still running. The new one must wait for the next
        // click, so one click adds one entry.
        button->setOnClick([&] { ran.push_back("second"); });
    });
    clickAt(20, 20);
    clickAt(20, 20);
    button->setOnClick([&] {
        ran.push_back("last");
        // Clears itself, so the fourth click runs nothing and three entries stand for four clicks.
        button->setOnClick(nullptr);
    });
    clickAt(20, 20);
    clickAt(20, 20);
    EXPECT_THAT(ran, ElementsAre("first", "second", "last"));
}

TEST_F(Gui3dControlClick, ClicksAllocateNothingOnceWarm) {
    auto* inbox = new Inbox();
    ASSERT_TRUE(root->attach(inbox));
    // Room for more than the 21 clicks to come, so that the inbox's own vectors do not allocate
    // during the count.
    inbox->codes.reserve(64);
    inbox->named.reserve(64);
    inbox->uses.reserve(64);
    int clicks = 0;
    add(new Button({10, 10, 50, 30}, application::Message{0x79, nullptr, inbox}, "send"))
        ->setOnClick([&clicks] { ++clicks; });
    // The first click is left out of the count, since it may allocate what later ones reuse. It
    // still makes the total 21.
    clickAt(20, 20);
    std::uint64_t before = korvel::testing::heapAllocations();
    for (int i = 0; i < 20; ++i) {
        clickAt(20, 20);
    }
    EXPECT_EQ(korvel::testing::heapAllocations() - before, 0u);
    EXPECT_EQ(clicks, 21);
    EXPECT_EQ(inbox->codes.size(), 21u);
    root->detach(inbox);
    inbox->release();
}

// The button a click removes from its Root finishes the click on itself, then goes.
TEST_F(Gui3dControlClick, AButtonItsOwnClickRemovesFinishesAndGoes) {
    testing::CallLog log;
    struct GoneButton : Button {
        GoneButton(testing::CallLog& log) : Button({10, 10, 50, 30}, "close"), log(log) {}
        ~GoneButton() override { log.push_back({"button", "destroyed"}); }
        bool onReleased() override {
            log.push_back({"button", "released"});
            return true;
        }
        testing::CallLog& log;
    };
    auto* button = add(new GoneButton(log));
    // The root lets go of the button in the middle of its click. "released" logged before
    // "destroyed" shows that the object lived until the click was done.
    button->setOnClick([&] { root->removeView(button); });
    // Covers the clicked point too, so a part of the click that went astray to this view would
    // appear in the log.
    auto* below = add(new testing::RecordingView("below", {0, 0, 100, 100}, log));
    log.clear();
    clickAt(20, 20);
    EXPECT_EQ(root->getViews().count(), 1);
    EXPECT_EQ(root->getFocus(), nullptr);
    EXPECT_THAT(log, ElementsAre(testing::Call{"button", "released"},
                                 testing::Call{"button", "destroyed"}));
    // The view writes to a log that ends with this test while the root lives on in the fixture, so
    // it is removed first.
    root->removeView(below);
}

// Red, green and blue of the back buffer's pixel, counted from the top left.
std::array<int, 3> drawn(int x, int y) {
    std::array<unsigned char, 4> rgba{};
    // OpenGL counts rows from the bottom, so row 0 is read at Height - 1.
    glReadPixels(x, testing::RootWindow::Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    return {rgba[0], rgba[1], rgba[2]};
}

TEST_F(Gui3dControlClick, ControlsTakeTheRootsThemeUnlessTheyHaveTheirOwn) {
    freetype::testing::FontPointer font = testing::blockFont();
    auto* plain = add(new Button({10, 10, 60, 40}, "H"));
    auto* own = add(new Button({100, 10, 60, 40}, "H"));
    Theme theme;
    theme.font = object::Ref<freetype::Font>::share(font.get());
    theme.button[Button::Normal].fill = {0.0f, 1.0f, 0.0f, 0.0f};
    root->setTheme(theme);
    Theme mine;
    // Has a fill but no font. A button without a font draws nothing, not even its fill, and does
    // not fall back on the root's theme.
    mine.button[Button::Normal].fill = {0.0f, 0.0f, 1.0f, 0.0f};
    own->setTheme(mine);

    glViewport(0, 0, testing::RootWindow::Width, testing::RootWindow::Height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    root->draw();
    EXPECT_EQ(drawn(15, 15), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(drawn(105, 15), (std::array<int, 3>{0, 0, 0})) << "no font of its own or its theme's";
    EXPECT_EQ(plain->getFontMap()->getFont(), font.get()) << "the theme's font";
    EXPECT_EQ(own->getFontMap(), nullptr);

    mine.font = theme.font;
    own->setTheme(mine);
    root->setFocus(own);
    glClear(GL_COLOR_BUFFER_BIT);
    root->draw();
    EXPECT_EQ(drawn(105, 15), (std::array<int, 3>{0, 0, 255}));
    const std::array<int, 3> ring{89, 166, 255};
    auto ringNear = [&](int left) {
        bool seen = false;
        // Looks at five pixels from the button's left edge, so the check does not depend on how
        // far in the ring is drawn.
        for (int x = left; x < left + 5; ++x) {
            seen = seen || drawn(x, 30) == ring;
        }
        return seen;
    };
    EXPECT_TRUE(ringNear(100)) << "the focused button draws its ring";
    EXPECT_FALSE(ringNear(10)) << "no ring without the focus";
}

} // namespace
} // namespace korvel::gui3d
