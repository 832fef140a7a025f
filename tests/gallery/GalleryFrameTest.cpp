#include "../application/CountingAllocation.h"
#include "CubePanel.h"
#include "Gallery.h"
#include "GlTestWindow.h"
#include "TemporaryDirectory.h"
#include "TestEnvironment.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/ComboBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace korvel::gallery {
namespace {

// The gallery built into a Root on a window of its size, in this process, as its program
// builds it, so that its frames can be counted.
class GalleryFrameTest : public korvel::testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(window.ready() && window.bind()) << "no GL context on the display";
        std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "demo" / "assets" /
                                       "test.png",
                                   scratch.path() / "test.png");
        // The gallery reads its picture from the working directory.
        std::filesystem::current_path(scratch.path());
        root = std::make_unique<gui3d::Root>(graphics3d::Context::current());
        gallery.build(*root);
    }

    void TearDown() override {
        root.reset();
        std::filesystem::current_path(KORVEL_SOURCE_DIR);
    }

    // Heap allocations of `count` frames.
    std::uint64_t allocationsOf(int count) {
        const std::uint64_t before = korvel::testing::heapAllocations();
        for (int i = 0; i < count; ++i) {
            root->draw();
        }
        return korvel::testing::heapAllocations() - before;
    }

    korvel::testing::GlTestWindow window{{.title = "gallery frames",
                                          .width = static_cast<int>(Gallery::Size.width),
                                          .height = static_cast<int>(Gallery::Size.height)}};
    korvel::testing::TemporaryDirectory scratch{"korvel-gallery-frames"};
    Gallery gallery;
    std::unique_ptr<gui3d::Root> root;
};

// Every control on screen, the cube turning, the popup and a list open, in each theme.
TEST_F(GalleryFrameTest, AWarmFrameAllocatesNothing) {
    gallery.getPopupOpener()->onClicked();
    gui3d::ComboBox* list = gallery.getFontBox();
    ASSERT_TRUE(list->open());
    ASSERT_EQ(root->getPopups().count(), 2) << "the popup and the list are not both open";
    // The GL renderer compiles its code for each way the cube's faces meet the screen the
    // first time it meets it: a whole turn warms it.
    CubePanel* cube = gallery.getCube();
    cube->setSpeed(3600.0f);
    for (int i = 0; i < 150; ++i) {
        root->draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    cube->setSpeed(60.0f);
    for (int theme = 0; theme < 3; ++theme) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        gallery.applyTheme(theme);
        allocationsOf(2);
        const float angle = cube->getAngle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(allocationsOf(20), 0u);
        EXPECT_NE(cube->getAngle(), angle) << "the cube does not turn";
    }
}

} // namespace
} // namespace korvel::gallery
