/*
 * Moves text between C++ strings and the global memory objects that the clipboard holds. The
 * object functions copy a string with its terminator into movable memory, and the reading
 * functions copy it out again up to the first NUL. On top of these, copy and paste each run a
 * whole open-to-close sequence, so the clipboard must not be held by another thread when they are
 * called. ClipboardTest adds the window that serves as owner.
 */
#pragma once

// Text in memory objects on the clipboard, and a window that owns it.

#include "RecordingWindowClass.h"

#include <cstring>
#include <string>
#include <string_view>

namespace korvel::platform::testing {

inline HGLOBAL objectOf(const void* data, std::size_t size) {
    // Clipboard data must be in movable memory, whose handle is not an address, so it is locked
    // for the copy.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), data, size);
    GlobalUnlock(memory);
    return memory;
}

inline HGLOBAL unicodeObject(std::u16string_view text) {
    std::u16string terminated(text);
    // The view need not end in a NUL, hence the copy. Size counts the terminator: "ab" takes 3
    // units, 6 bytes.
    return objectOf(terminated.c_str(), (terminated.size() + 1) * sizeof(char16_t));
}

inline HGLOBAL ansiObject(std::string_view text) {
    std::string terminated(text);
    return objectOf(terminated.c_str(), terminated.size() + 1);
}

inline std::u16string unicodeOf(HANDLE memory) {
    if (memory == nullptr) {
        return u"(null)";
    }
    std::u16string text(static_cast<const char16_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    return text;
}

inline std::string ansiOf(HANDLE memory) {
    if (memory == nullptr) {
        return "(null)";
    }
    std::string text(static_cast<const char*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    return text;
}

// Copies `text` to the clipboard with `owner` as its owner.
inline void copy(HWND owner, std::u16string_view text) {
    // A failed assertion leaves only this function, and the calling test goes on.
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, unicodeObject(text)), nullptr);
    ASSERT_TRUE(CloseClipboard());
}

// The clipboard's text, or "(null)" with `error` set.
inline std::u16string paste(DWORD* error = nullptr) {
    if (!OpenClipboard(nullptr)) {
        return u"(not open)";
    }
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    // Read before any other call can replace the last error.
    if (error != nullptr) {
        *error = data == nullptr ? GetLastError() : ERROR_SUCCESS;
    }
    // Copied out while the clipboard is open, because the handle belongs to the clipboard and may
    // not be used after closing.
    std::u16string text = unicodeOf(data);
    CloseClipboard();
    return text;
}

// A top-level window to own the clipboard.
class ClipboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or failure in the base SetUp returns only from that function, so it has to be
        // checked here.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        window = topLevel();
        ASSERT_NE(window, nullptr);
    }

    HWND window = nullptr;
};

} // namespace korvel::platform::testing
