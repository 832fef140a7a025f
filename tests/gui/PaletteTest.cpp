/*
 * Checks the palette that a window holds on a palette display, and how the window and its view
 * answer the palette messages, with a true-color display as the counterpart. Each test calls
 * openOn() first, which may install a fake palette device and then opens the fixture's window with
 * one view. The palette is then read on the loop thread, and messages go to both native windows.
 */
#include "GuiTest.h"

#include "platform/testing/PaletteDevice.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvel::gui {
namespace {

using testing::RecordingView;

class GuiPaletteTest : public testing::RecordingWindowFixture {
protected:
    void openOn(bool paletteDisplay) {
        // The fake is emplaced before open(), so the window already opens on it; for a true-color
        // display the optional stays empty.
        if (paletteDisplay) {
            device.emplace();
        }
        open({200.0f, 200.0f}, {0.0f, 0.0f, 50.0f, 50.0f});
    }

    std::optional<platform::testing::FakePaletteDevice> device;
};

TEST_F(GuiPaletteTest, APaletteDisplayGetsTheWindowsOwnPalette) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "a palette display cannot be faked on Windows";
    }
    openOn(true);
    HPALETTE palette = nullptr;
    window.onLoop([&] { palette = window.getPalette(); });
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[256] = {};
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
    EXPECT_EQ(entries[0].peRed + entries[0].peGreen + entries[0].peBlue, 0);
    EXPECT_EQ(entries[0xFF].peRed, 255);
    EXPECT_EQ(entries[0xFF].peGreen, 255);
    EXPECT_EQ(entries[0xFF].peBlue, 255);
    EXPECT_EQ(entries[0x07].peRed, 255);
    EXPECT_EQ(entries[0x07].peGreen, 0);

    EXPECT_EQ(sendOnLoop(hwnd, WM_QUERYNEWPALETTE, 0), 1);
    EXPECT_EQ(sendOnLoop(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd)), 0)
        << "its own change asks for nothing";
    EXPECT_EQ(sendOnLoop(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(viewHwnd)), 1);
    EXPECT_EQ(sendOnLoop(viewHwnd, WM_QUERYNEWPALETTE, 0), 0) << "views leave palettes alone";
    EXPECT_EQ(sendOnLoop(viewHwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd)), 0);

    ASSERT_TRUE(window.close());
    EXPECT_EQ(window.getPalette(), nullptr);
    // The handle was copied before close(). GetPaletteEntries returns 0 for a handle that names no
    // palette, so this checks the deletion itself, while getPalette() above only shows that the
    // window forgot it.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 256, entries), 0u) << "the palette was deleted";
}

TEST_F(GuiPaletteTest, ATrueColorDisplayHasNoPalette) {
    openOn(false);
    window.onLoop([&] { EXPECT_EQ(window.getPalette(), nullptr); });
    EXPECT_EQ(sendOnLoop(hwnd, WM_QUERYNEWPALETTE, 0), 0);
    EXPECT_EQ(sendOnLoop(hwnd, WM_PALETTECHANGED, 0), 0);
}

} // namespace
} // namespace korvel::gui
