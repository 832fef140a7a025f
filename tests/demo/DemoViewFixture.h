#pragma once

// The demonstration's view in a window of the demonstration's size, working in a scratch copy
// of its assets.

#include "LoopWindowFixture.h"

#include "DemoView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace korvel::demo {

// The demonstration's view counting its frames.
class TestDemoView : public DemoView {
public:
    using DemoView::DemoView;

    void render() override {
        DemoView::render();
        ++frames;
    }

    int frames = 0;
};

// A scratch copy of the demonstration's assets, the working directory while a window with
// the demonstration's view opens.
class DemoViewFixture : public korvel::testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        scratch = std::filesystem::temp_directory_path() /
                  ("korvel-demo-view-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(scratch);
        std::filesystem::copy(std::filesystem::path(KORVEL_SOURCE_DIR) / "demo" / "assets",
                              scratch);
    }

    void TearDown() override {
        if (!scratch.empty()) {
            std::filesystem::remove_all(scratch);
        }
    }

    // The view as the main routine sets it up, in a window of the demonstration's size;
    // `shown` tells whether the window was open when show() returned.
    TestDemoView* open(korvel::testing::LoopWindow<>& window, bool& shown) {
        auto* view = new TestDemoView({0.0f, 0.0f, 460.0f, 420.0f});
        shown = showInScratch(window, view);
        return view;
    }

    // Shows `view` (taking it over), set up as the main routine sets it, in the window titled
    // and sized as the demonstration's, the scratch folder the working directory meanwhile.
    bool showInScratch(korvel::testing::LoopWindow<>& window, TestDemoView* view) {
        view->setColorBits(24);
        view->setDepthBits(24);
        view->setAlphaBits(8);
        view->setStencilBits(8);
        view->setLayout(0x33);
        window.setTitle("Korvel");
        window.setSize({460.0f, 420.0f});
        window.addView(view);
        view->release();
        std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(scratch);
        bool shown = window.show();
        std::filesystem::current_path(previous);
        return shown;
    }

    std::filesystem::path scratch;
};

} // namespace korvel::demo
