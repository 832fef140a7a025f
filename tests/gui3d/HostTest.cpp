#include "TestEnvironment.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui/Window.h"
#include "korvel/gui3d/Host.h"
#include "korvel/object/Ref.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace korvel::gui3d {
namespace {

// A view that says when it goes.
class Witness : public View {
public:
    explicit Witness(std::vector<std::string>& log) : View({0, 0, 10, 10}), log(log) {}
    ~Witness() override { log.push_back("view gone"); }

    std::vector<std::string>& log;
};

class Gui3dHost : public korvel::testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        window = object::Ref<gui::Window>::adopt(new gui::Window());
        window->setTitle("host test");
        window->setSize({64.0f, 48.0f});
    }

    Host* addHost(Host::Build build) {
        auto* host = new Host({0.0f, 0.0f, 64.0f, 48.0f}, std::move(build));
        window->addView(host);
        host->release();
        return host;
    }

    object::Ref<gui::Window> window;
    std::vector<std::string> log;
};

// The build runs with the view's context current on a new Root, which is active once shown,
// each frame shows the background, and the views go with the Root when the window closes.
TEST_F(Gui3dHost, BuildsTheRootOnTheViewsContextAndReleasesItOnClose) {
    graphics3d::Context* current = nullptr;
    Host* host = addHost([&](Root& root) {
        current = graphics3d::Context::current();
        auto* witness = new Witness(log);
        root.addView(witness);
        witness->release();
    });
    host->setBackground({0.0f, 0.0f, 1.0f, 1.0f});
    ASSERT_TRUE(window->show());
    std::array<unsigned char, 4> pixel{};
    ASSERT_TRUE(window->runOnLoop([&] {
        ASSERT_NE(host->getRoot(), nullptr);
        EXPECT_EQ(current, host->getRenderContext());
        EXPECT_TRUE(host->getRoot()->isActive());
        EXPECT_EQ(host->getRoot()->getViews().count(), 1u);
        host->getRenderContext()->makeCurrent();
        host->render();
        glReadPixels(32, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    }));
    EXPECT_EQ(pixel, (std::array<unsigned char, 4>{0, 0, 255, 255}));
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(window->close());
    EXPECT_EQ(log, std::vector<std::string>{"view gone"});
    EXPECT_EQ(host->getRoot(), nullptr);
}

// run() gives back the exception that failed the build, after the window is gone again.
TEST_F(Gui3dHost, RunThrowsWhatTheBuildThrew) {
    addHost([&](Root& root) {
        auto* witness = new Witness(log);
        root.addView(witness);
        witness->release();
        throw std::runtime_error("no font for the labels");
    });
    try {
        window->run();
        ADD_FAILURE() << "run() returned";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "no font for the labels");
    }
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(log, std::vector<std::string>{"view gone"});
}

// A view that counts the frames it is drawn in, on the loop thread.
class FrameCounter : public View {
public:
    FrameCounter() : View({0, 0, 10, 10}) {}
    bool draw() override {
        ++frames;
        return true;
    }

    int frames = 0;
};

// The window's activation and deactivation each draw the GUI again, so that its focus view
// shows or hides its signs of the keyboard, such as a text field's caret.
TEST_F(Gui3dHost, TheWindowsActivationAndDeactivationDrawTheGuiAgain) {
    FrameCounter* counter = nullptr;
    Host* host = addHost([&](Root& root) {
        counter = new FrameCounter();
        root.addView(counter);
        counter->release();
    });
    ASSERT_TRUE(window->show());
    auto frames = [&] {
        int seen = 0;
        window->runOnLoop([&] { seen = counter->frames; });
        return seen;
    };
    auto drawnAgainAfter = [&](bool (Host::*hook)()) {
        int before = 0;
        window->runOnLoop([&] {
            before = counter->frames;
            (host->*hook)();
        });
        for (int wait = 0; wait < 200 && frames() == before; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return frames() > before;
    };
    for (int wait = 0; wait < 200 && frames() == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(drawnAgainAfter(&Host::onWindowDeactivated));
    EXPECT_TRUE(drawnAgainAfter(&Host::onWindowActivated));
    ASSERT_TRUE(window->close());
}

// A close made on the loop thread, as a handler's, ends run() with the exit status.
TEST_F(Gui3dHost, RunReturnsSuccessOnceTheWindowCloses) {
    addHost({});
    std::thread closer([&] {
        while (!window->isOpen()) {
            std::this_thread::yield();
        }
        window->runOnLoop([&] { window->close(); });
    });
    EXPECT_EQ(window->run(), EXIT_SUCCESS);
    closer.join();
    EXPECT_FALSE(window->isOpen());
}

} // namespace
} // namespace korvel::gui3d
