/*
 * Sets, clears and reads the X primary selection as UTF-8 text, answering from the process's own
 * text when it holds the selection and asking the X owner otherwise.
 */
#include "window/SelectionReader.h"
#include "window/Selections.h"
#include "window/TextEncoding.h"

#include "platform/selection.h"

namespace korvel::platform {

BOOL setPrimarySelection(HWND owner, std::string_view utf8) {
    auto text = std::make_shared<const std::string>(withoutCrLf(cleanUtf8(utf8)));
    return Selections::instance().claim(Selection::Primary, owner, std::move(text)) ? TRUE : FALSE;
}

void clearPrimarySelection(HWND owner) {
    Selections::instance().release(Selection::Primary, owner);
}

BOOL getPrimarySelection(std::string& utf8) {
    utf8.clear();
    Selections& selections = Selections::instance();
    if (Selections::Text own = selections.ownText(Selection::Primary)) {
        // A copy is handed out, so the caller may change it without touching the shared text.
        utf8 = *own;
        return TRUE;
    }
    SelectionReader* reader = SelectionReader::instance();
    // instance() has already set the last error.
    if (reader == nullptr) {
        return FALSE;
    }
    DWORD error = reader->readText(selections.atomOf(Selection::Primary), utf8);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

} // namespace korvel::platform
