/*
 * Tests the clipboard calls in the order a program makes them: open, empty, set or get data,
 * close. The cases cover calls made without opening, a second thread that wants the clipboard,
 * ownership by the window that emptied it, and the text format that is made from the other one.
 * Memory objects pass to the clipboard when SetClipboardData succeeds, so the tests free only
 * those it refused. Checks that hold for the layer but not for Windows are guarded by onWindows.
 */
#include "ClipboardText.h"

#include <thread>

namespace korvel::platform::testing {
namespace {

TEST_F(ClipboardTest, CallsThatNeedTheClipboardOpenFailWithoutIt) {
    HGLOBAL text = ansiObject("text");
    struct Case {
        const char* call;
        bool failed;
    };
    // The four calls run while the list is built, from left to right, so all of them have been
    // made before the first check.
    for (Case c : {Case{"CloseClipboard", CloseClipboard() == FALSE},
                   Case{"EmptyClipboard", EmptyClipboard() == FALSE},
                   Case{"SetClipboardData", SetClipboardData(CF_TEXT, text) == nullptr},
                   Case{"GetClipboardData", GetClipboardData(CF_TEXT) == nullptr}}) {
        EXPECT_TRUE(c.failed) << c.call;
    }
    // Cleared first, so the code read afterwards must come from the call in between.
    SetLastError(0);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    SetLastError(0);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    GlobalFree(text);
}

TEST_F(ClipboardTest, OneThreadHoldsTheClipboardOpenAtATime) {
    ASSERT_TRUE(OpenClipboard(window));
    // Opening again with the same window succeeds and does not nest: the single close below is
    // enough for another thread to open it.
    EXPECT_TRUE(OpenClipboard(window));
    std::thread([] {
        // The last error is kept per thread, so it is both cleared and read inside this one.
        SetLastError(0);
        EXPECT_FALSE(OpenClipboard(nullptr));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(CloseClipboard());
        EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    }).join();
    ASSERT_TRUE(CloseClipboard());
    // A thread that ends with the clipboard open leaves it closed.
    std::thread([] { EXPECT_TRUE(OpenClipboard(nullptr)); }).join();
    // This would fail if the ended thread still held the clipboard.
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(0x1234)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(ClipboardTest, EmptiedWithoutAWindowItTakesNoData) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Opened with no window, emptying leaves the clipboard without an owner, and that is why the
    // data is refused below.
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL text = ansiObject("text");
    SetLastError(0);
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    GlobalFree(text);
}

TEST_F(ClipboardTest, TheWindowThatEmptiesItOwnsItAndFillsIt) {
    HGLOBAL text = ansiObject("text");
    ASSERT_TRUE(OpenClipboard(window));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), window);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    if (!korvel::testing::onWindows) {
        // Windows renders on request and takes every format.
        EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
        EXPECT_EQ(SetClipboardData(2, text), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    }
    // The refused calls above left the object with the test, so it can still be handed over here.
    // From now on it belongs to the clipboard and must not be freed.
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    EXPECT_EQ(GetClipboardData(CF_TEXT), text);
    SetLastError(0);
    EXPECT_EQ(GetClipboardData(2), nullptr);
    if (!korvel::testing::onWindows) {
        EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
    }
    ASSERT_TRUE(CloseClipboard());
    // Only CF_TEXT was set; the Unicode form is offered because it can be made from it.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(2));

    HWND other = topLevel();
    ASSERT_TRUE(OpenClipboard(other));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    // Emptying is what moves ownership to the other window, and it drops the first window's text
    // as well.
    EXPECT_EQ(GetClipboardOwner(), other);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipboardTest, EachTextFormatIsMadeFromTheOther) {
    copy(window, u"Gr\u00FC\u00DFe 1\r\n2");
    ASSERT_TRUE(OpenClipboard(window));
    EXPECT_EQ(ansiOf(GetClipboardData(CF_TEXT)), "Gr\xFC\xDF"
                                                 "e 1\r\n2");
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_TEXT, ansiObject("caf\xE9")), nullptr);
    // Windows makes the other formats once the clipboard is closed.
    ASSERT_TRUE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(window));
    EXPECT_EQ(unicodeOf(GetClipboardData(CF_UNICODETEXT)), u"caf\u00E9");
    ASSERT_TRUE(CloseClipboard());
    if (!korvel::testing::onWindows) {
        // The layer's 8-bit text is ISO 8859-1; Windows' is its code page.
        copy(window, u"\u20AC 1");
        // The Unicode text comes back whole, while the 8-bit form below has a question mark for
        // the euro sign, which ISO 8859-1 lacks.
        EXPECT_EQ(paste(), u"\u20AC 1");
        ASSERT_TRUE(OpenClipboard(window));
        EXPECT_EQ(ansiOf(GetClipboardData(CF_TEXT)), "? 1");
        ASSERT_TRUE(CloseClipboard());
    }
}

} // namespace
} // namespace korvel::platform::testing
