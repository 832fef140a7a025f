/*
 * Provides the Windows clipboard calls for the two text formats on top of the X CLIPBOARD
 * selection. One state object per process, guarded by its mutex, records which thread has the
 * clipboard open and which window owns its contents. To publish text, a thread opens the clipboard
 * with a window, empties it, which claims the selection, and then sets data, which offers the text
 * to other programs. Reading returns the process's own objects while it is the owner, and
 * otherwise fetches the other program's text and keeps it until the clipboard is closed. Either
 * text format is made from the other when it is missing.
 */
#include "window/Clipboard.h"

#include "kernel/Error.h"
#include "window/SelectionReader.h"
#include "window/Selections.h"
#include "window/TextEncoding.h"
#include "window/ThreadQueue.h"
#include "window/WindowTable.h"

#include "platform/user.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>

using namespace korvel::platform;

namespace {

struct Data {
    // Belongs to the clipboard once stored, which frees it when it is replaced or the formats are
    // cleared.
    HGLOBAL memory = nullptr;
    bool converted = false; // made from the other text format, not set by the owner
};

// The clipboard of the process. The owner's formats stand while its window owns the X
// CLIPBOARD selection; another program's text is read once per opening.
struct ClipboardState {
    std::mutex lock;
    // 0 while the clipboard is closed. The window below can be null even when it is open, so this
    // field is the one to test.
    DWORD openThread = 0;
    HWND openWindow = nullptr;
    HWND owner = nullptr;
    std::map<UINT, Data> formats;
    std::map<UINT, HGLOBAL> fetched;
    // An optional, so that an empty text that has been read differs from one not read yet.
    std::optional<std::string> fetchedText;

    void freeFormats() {
        for (auto& [format, data] : formats) {
            GlobalFree(data.memory);
        }
        formats.clear();
    }
    void freeFetched() {
        for (auto& [format, memory] : fetched) {
            GlobalFree(memory);
        }
        fetched.clear();
        fetchedText.reset();
    }
    // Leaves the owner and its formats in place, so that set data outlives the closing. Handles
    // made from another program's text end here.
    void close() {
        freeFetched();
        openThread = 0;
        openWindow = nullptr;
    }
};

ClipboardState& state() {
    // Never destroyed: threads may still end, closing the clipboard, while the process exits.
    static ClipboardState* instance = new ClipboardState;
    return *instance;
}

bool isText(UINT format) {
    return format == CF_TEXT || format == CF_UNICODETEXT;
}

// The text of a clipboard object, up to its first NUL, as UTF-8 with LF line ends.
std::string textOf(UINT format, HGLOBAL memory) {
    SIZE_T size = GlobalSize(memory);
    const void* data = GlobalLock(memory);
    if (data == nullptr) {
        return {};
    }
    std::string utf8;
    if (format == CF_UNICODETEXT) {
        // The division drops an odd last byte: 7 bytes give 3 units.
        std::u16string units(size / sizeof(char16_t), u'\0');
        std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
        // The object may be larger than its text, so the text is cut at the first NUL. If there is
        // none, find returns npos and substr keeps the whole block, still bounded by the object's
        // size.
        utf8 = utf8FromUtf16(units.substr(0, units.find(u'\0')));
    } else {
        std::string_view bytes(static_cast<const char*>(data), size);
        utf8 = utf8FromLatin1(bytes.substr(0, bytes.find('\0')));
    }
    GlobalUnlock(memory);
    return withoutCrLf(utf8);
}

// A new moveable object holding `utf8` in `format`, NUL-terminated, lines ended with CR LF.
HGLOBAL objectOf(UINT format, const std::string& utf8) {
    std::string text = withCrLf(utf8);
    std::u16string units;
    std::string latin1;
    // Points into one of the two strings above, which are declared outside the branches so that
    // they live until the copy.
    const void* bytes;
    SIZE_T size;
    if (format == CF_UNICODETEXT) {
        units = utf16FromUtf8(text);
        bytes = units.c_str();
        // The added unit is the terminating NUL. The text "hi" with a line end becomes 4 units
        // with CR LF, so 5 units or 10 bytes here, and 5 bytes as CF_TEXT.
        size = (units.size() + 1) * sizeof(char16_t);
    } else {
        latin1 = latin1FromUtf8(text);
        bytes = latin1.c_str();
        size = latin1.size() + 1;
    }
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) {
        return nullptr;
    }
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    return memory;
}

// Meaningful for the two text formats only; callers check with isText first.
UINT otherText(UINT format) {
    return format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
}

// Whether the calling thread has the clipboard open; ERROR_CLIPBOARD_NOT_OPEN when not.
bool openHere(const ClipboardState& clipboard) {
    if (clipboard.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    return true;
}

// The owner's text, the one it set in Unicode first.
std::string ownerText(const ClipboardState& clipboard) {
    for (UINT format : {CF_UNICODETEXT, CF_TEXT}) {
        auto found = clipboard.formats.find(format);
        // Converted entries are skipped because they only repeat the other format, and a Latin-1
        // copy may have lost characters.
        if (found != clipboard.formats.end() && !found->second.converted) {
            return textOf(format, found->second.memory);
        }
    }
    return {};
}

// Called with the clipboard's lock held. The handle returned stays the clipboard's property.
HANDLE ownData(ClipboardState& clipboard, UINT format) {
    auto found = clipboard.formats.find(format);
    if (found != clipboard.formats.end()) {
        return found->second.memory;
    }
    auto other = clipboard.formats.find(otherText(format));
    if (other == clipboard.formats.end()) {
        return fail(ERROR_NOT_FOUND, HANDLE{nullptr});
    }
    HGLOBAL converted = objectOf(format, textOf(other->first, other->second.memory));
    if (converted != nullptr) {
        // Storing the conversion makes a second request return the same handle and lets
        // freeFormats release it.
        clipboard.formats[format] = Data{converted, true};
    }
    return converted;
}

} // namespace

namespace korvel::platform {

void closeClipboardOf(DWORD thread) {
    ClipboardState& clipboard = state();
    std::lock_guard guard(clipboard.lock);
    // Compares the thread first, so that one ending does not close the clipboard another has open.
    if (clipboard.openThread == thread) {
        clipboard.close();
    }
}

} // namespace korvel::platform

BOOL WINAPI OpenClipboard(HWND newOwner) {
    // A thread that ends with the clipboard open closes it through its queue's end.
    ThreadQueue::current();
    if (newOwner != nullptr && !IsWindow(newOwner)) {
        return fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    ClipboardState& clipboard = state();
    std::lock_guard guard(clipboard.lock);
    // The thread that already has it open may open it again, which replaces the window.
    if (clipboard.openThread != 0 && clipboard.openThread != GetCurrentThreadId()) {
        return fail(ERROR_ACCESS_DENIED, FALSE);
    }
    clipboard.openThread = GetCurrentThreadId();
    clipboard.openWindow = newOwner;
    // Another program may have taken the selection, or the owner window gone, since.
    if (clipboard.owner != nullptr &&
        Selections::instance().owner(Selection::Clipboard) != clipboard.owner) {
        // With the owner cleared, GetClipboardData turns to the other program's text instead of
        // these outdated objects.
        clipboard.freeFormats();
        clipboard.owner = nullptr;
    }
    return TRUE;
}

BOOL WINAPI CloseClipboard() {
    ClipboardState& clipboard = state();
    std::lock_guard guard(clipboard.lock);
    if (!openHere(clipboard)) {
        return FALSE;
    }
    clipboard.close();
    return TRUE;
}

BOOL WINAPI EmptyClipboard() {
    ClipboardState& clipboard = state();
    std::lock_guard guard(clipboard.lock);
    if (!openHere(clipboard)) {
        return FALSE;
    }
    clipboard.freeFormats();
    clipboard.freeFetched();
    Selections& selections = Selections::instance();
    // A claim held through a different window is given up before the new one is made.
    if (clipboard.owner != nullptr && clipboard.owner != clipboard.openWindow) {
        selections.release(Selection::Clipboard, clipboard.owner);
    }
    // Opening with a null window leaves no owner here, and SetClipboardData then fails with
    // ERROR_ACCESS_DENIED.
    clipboard.owner = clipboard.openWindow;
    if (clipboard.owner != nullptr &&
        !selections.claim(Selection::Clipboard, clipboard.owner, nullptr)) {
        // A failed claim must not leave an owner behind, or data could be set that no other
        // program can see.
        clipboard.owner = nullptr;
        return FALSE;
    }
    return TRUE;
}

// The refusals all come before anything is changed, so after a null result the memory is still the
// caller's. On success it belongs to the clipboard.
HANDLE WINAPI SetClipboardData(UINT format, HANDLE memory) {
    ClipboardState& clipboard = state();
    std::lock_guard guard(clipboard.lock);
    if (!openHere(clipboard)) {
        return nullptr;
    }
    // Only the window that emptied the clipboard may fill it.
    if (clipboard.owner == nullptr || clipboard.owner != clipboard.openWindow) {
        return fail(ERROR_ACCESS_DENIED, HANDLE{nullptr});
    }
    // Rendering on request is not provided; nor are formats other than text.
    if (!isText(format) || memory == nullptr) {
        return fail(ERROR_NOT_SUPPORTED, HANDLE{nullptr});
    }
    // Locked only to test the handle; the contents are read later by ownerText.
    if (GlobalLock(memory) == nullptr) {
        return fail(ERROR_INVALID_HANDLE, HANDLE{nullptr});
    }
    GlobalUnlock(memory);
    for (UINT replaced : {format, otherText(format)}) {
        auto found = clipboard.formats.find(replaced);
        // The entry being set is replaced in any case, the other one only if it was converted from
        // the old text. Setting CF_TEXT after the owner set CF_UNICODETEXT keeps the Unicode
        // entry, but a Unicode entry made from an earlier CF_TEXT is dropped and converted anew on
        // request.
        bool stale =
            replaced == format || found == clipboard.formats.end() || found->second.converted;
        // Setting the same handle again must not free it, since it is stored once more below.
        if (found != clipboard.formats.end() && stale && found->second.memory != memory) {
            GlobalFree(found->second.memory);
        }
        if (found != clipboard.formats.end() && stale) {
            clipboard.formats.erase(found);
        }
    }
    clipboard.formats[format] = Data{memory, false};
    // The offer carries its own copy of the text, chosen with Unicode first, so a later CF_TEXT
    // does not displace what the owner set in Unicode.
    Selections::instance().offer(Selection::Clipboard, clipboard.owner,
                                 std::make_shared<const std::string>(ownerText(clipboard)));
    return memory;
}

HANDLE WINAPI GetClipboardData(UINT format) {
    ClipboardState& clipboard = state();
    {
        std::lock_guard guard(clipboard.lock);
        if (!openHere(clipboard)) {
            return nullptr;
        }
        if (!isText(format)) {
            return fail(ERROR_NOT_FOUND, HANDLE{nullptr});
        }
        if (clipboard.owner != nullptr) {
            return ownData(clipboard, format);
        }
        if (auto found = clipboard.fetched.find(format); found != clipboard.fetched.end()) {
            return found->second;
        }
    }
    // Only the thread that opened the clipboard changes what was fetched, so the wait for the
    // other program needs no lock.
    std::string text;
    // One read serves both formats: after CF_TEXT, a request for CF_UNICODETEXT converts the kept
    // text. A failed read stores nothing, so the next request tries again.
    if (!clipboard.fetchedText) {
        SelectionReader* reader = SelectionReader::instance();
        if (reader == nullptr) {
            return nullptr;
        }
        DWORD error = reader->readText(Selections::instance().atomOf(Selection::Clipboard), text);
        if (error != ERROR_SUCCESS) {
            return fail(error, HANDLE{nullptr});
        }
    }
    std::lock_guard guard(clipboard.lock);
    if (!clipboard.fetchedText) {
        clipboard.fetchedText = std::move(text);
    }
    HGLOBAL memory = objectOf(format, *clipboard.fetchedText);
    if (memory != nullptr) {
        // Kept so that repeated requests return the same handle, which is good until the clipboard
        // is closed or emptied.
        clipboard.fetched[format] = memory;
    }
    return memory;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
    if (!isText(format)) {
        return FALSE;
    }
    HWND owner = Selections::instance().owner(Selection::Clipboard);
    ClipboardState& clipboard = state();
    {
        std::lock_guard guard(clipboard.lock);
        // The stored owner is refreshed only by opening or emptying, so it is compared with the
        // selection's present owner before the formats are trusted.
        if (owner != nullptr && owner == clipboard.owner) {
            // Any entry is enough, whichever format was asked for, because ownData converts
            // between the two.
            return !clipboard.formats.empty();
        }
    }
    // The lock has been released by now, so waiting for another program does not block other
    // clipboard calls.
    SelectionReader* reader = SelectionReader::instance();
    if (reader == nullptr) {
        return FALSE;
    }
    bool offers = false;
    DWORD error = reader->offersText(Selections::instance().atomOf(Selection::Clipboard), offers);
    if (error != ERROR_SUCCESS) {
        return fail(error, FALSE);
    }
    return offers ? TRUE : FALSE;
}

// Asks the selection rather than the stored owner, which may be outdated until the next opening.
HWND WINAPI GetClipboardOwner() {
    return Selections::instance().owner(Selection::Clipboard);
}
