/*
 * Edits the text of a single-line field as UTF-8 bytes, with the caret and anchor as byte offsets
 * into it. New text passes through clean() and the length cut in insert(), which setText() also
 * uses. Moves and word selection find character edges with nextBoundary() and previousBoundary(),
 * and a deletion without a selection first selects the neighbouring character, then erases it. The
 * code point count is adjusted with each edit rather than recounted over the whole text.
 */
#include "korvel/gui3d/TextFieldModel.h"

#include "korvel/types/Utf8Reader.h"

#include <algorithm>

namespace korvel::gui3d {

namespace {

constexpr char32_t ZeroWidthJoiner = U'\u200D';

// Counts the bytes that are not continuation bytes (10xxxxxx), so the two bytes of "é", C3 A9,
// count once. The result is right only for well-formed UTF-8.
std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085' ||
           c == U'\u2028' || c == U'\u2029';
}

// What joins the character before it: combining marks, variation selectors, emoji modifiers,
// the zero-width joiner and tags.
bool extendsCharacter(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) ||
           (c >= 0x0591 && c <= 0x05BD) || (c >= 0x0610 && c <= 0x061A) ||
           (c >= 0x064B && c <= 0x065F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || c == ZeroWidthJoiner || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

bool isWordCharacter(char32_t c) {
    if (c < 0x80) {
        return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
               c == U'_';
    }
    // From U+0080 up, everything counts as a word character except what is excluded here and
    // below, so accented and non-Latin letters need no table.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) {
        return false;
    }
    return !(c >= 0x2000 && c <= 0x206F) && !(c >= 0x3000 && c <= 0x303F) && c != 0xFFFD;
}

// `offset` must be the start of a code point. It is passed by value, so a caller may hand in the
// address of the same variable as `next` to step through a text.
char32_t characterAt(const std::string& text, std::size_t offset, std::size_t* next = nullptr) {
    types::Utf8Reader reader(text.data() + offset, text.size() - offset);
    char32_t c = reader.next();
    if (next != nullptr) {
        *next = offset + reader.offset();
    }
    return c;
}

} // namespace

std::string TextFieldModel::clean(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    types::Utf8Reader reader(text.data(), text.size());
    while (!reader.atEnd()) {
        char32_t c = reader.next();
        // Breaks are dropped, not replaced by spaces: "a\r\nb" becomes "ab". Tabs stay.
        if (c == U'\0' || isLineBreak(c)) {
            continue;
        }
        char bytes[4];
        cleaned.append(bytes, types::encodeUtf8(c, bytes));
    }
    return cleaned;
}

void TextFieldModel::setText(std::string_view newText) {
    text.clear();
    length = 0;
    caret = anchor = 0;
    insert(newText);
}

void TextFieldModel::setMaximumLength(std::size_t codePoints) {
    maximumLength = codePoints;
    if (length <= maximumLength) {
        return;
    }
    // The cut counts code points, not characters, so it may drop a mark and keep its base.
    std::size_t kept = 0;
    std::size_t offset = 0;
    while (offset < text.size() && kept < maximumLength) {
        characterAt(text, offset, &offset);
        ++kept;
    }
    text.resize(offset);
    length = kept;
    caret = std::min(caret, text.size());
    anchor = std::min(anchor, text.size());
}

std::string_view TextFieldModel::selectedText() const {
    return std::string_view(text).substr(selectionStart(), selectionEnd() - selectionStart());
}

// A joiner binds whatever follows it, even a code point that does not extend by itself. For two
// 4-byte emoji with the 3-byte joiner between them, `next` goes 4, 7, 11, and all 11 bytes are one
// character.
std::size_t TextFieldModel::nextBoundary(std::size_t offset) const {
    if (offset >= text.size()) {
        return text.size();
    }
    std::size_t next = 0;
    bool joined = characterAt(text, offset, &next) == ZeroWidthJoiner;
    while (next < text.size()) {
        std::size_t after = 0;
        char32_t c = characterAt(text, next, &after);
        if (!joined && !extendsCharacter(c)) {
            break;
        }
        joined = c == ZeroWidthJoiner;
        next = after;
    }
    return next;
}

// Gives the last boundary strictly before `offset`, or 0. It walks from the start of the text
// because where a character begins depends on what precedes it, so the cost grows with the offset.
std::size_t TextFieldModel::previousBoundary(std::size_t offset) const {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = nextBoundary(start);
        if (next >= offset) {
            break;
        }
        start = next;
    }
    return std::min(start, text.size());
}

void TextFieldModel::setCaret(std::size_t offset, bool extend) {
    offset = std::min(offset, text.size());
    // Adding 1 turns "strictly before" into "at or before", so an offset already on a boundary
    // stays where it is.
    caret = offset == text.size() ? offset : previousBoundary(offset + 1);
    if (!extend) {
        anchor = caret;
    }
}

void TextFieldModel::moveLeft(bool extend) {
    if (!extend && hasSelection()) {
        setCaret(selectionStart(), false);
    } else {
        setCaret(previousBoundary(caret), extend);
    }
}

void TextFieldModel::moveRight(bool extend) {
    if (!extend && hasSelection()) {
        setCaret(selectionEnd(), false);
    } else {
        setCaret(nextBoundary(caret), extend);
    }
}

void TextFieldModel::moveHome(bool extend) {
    setCaret(0, extend);
}

void TextFieldModel::moveEnd(bool extend) {
    setCaret(text.size(), extend);
}

bool TextFieldModel::isWordAt(std::size_t offset) const {
    return offset < text.size() && isWordCharacter(characterAt(text, offset));
}

// Skips what is not a word, then the word itself: in "ab, cd" with the caret at 4, the first loop
// stops at 2 and the second at 0.
void TextFieldModel::moveWordLeft(bool extend) {
    std::size_t at = caret;
    while (at > 0 && !isWordAt(previousBoundary(at))) {
        at = previousBoundary(at);
    }
    while (at > 0 && isWordAt(previousBoundary(at))) {
        at = previousBoundary(at);
    }
    setCaret(at, extend);
}

void TextFieldModel::moveWordRight(bool extend) {
    std::size_t at = caret;
    while (at < text.size() && !isWordAt(at)) {
        at = nextBoundary(at);
    }
    while (at < text.size() && isWordAt(at)) {
        at = nextBoundary(at);
    }
    setCaret(at, extend);
}

void TextFieldModel::selectAll() {
    anchor = 0;
    caret = text.size();
}

void TextFieldModel::selectWordAt(std::size_t offset) {
    if (text.empty()) {
        return;
    }
    // An offset at or past the end counts as the last byte, so it picks the last run. The empty
    // text has returned already, as size() - 1 would wrap around.
    std::size_t start = previousBoundary(std::min(offset, text.size() - 1) + 1);
    bool word = isWordAt(start);
    while (start > 0 && isWordAt(previousBoundary(start)) == word) {
        start = previousBoundary(start);
    }
    std::size_t end = start;
    while (end < text.size() && isWordAt(end) == word) {
        end = nextBoundary(end);
    }
    anchor = start;
    caret = end;
}

bool TextFieldModel::eraseSelection() {
    if (!hasSelection()) {
        return false;
    }
    std::size_t start = selectionStart();
    std::size_t size = selectionEnd() - start;
    // Counted before the erase, while the bytes are still there.
    length -= codePoints(std::string_view(text).substr(start, size));
    text.erase(start, size);
    caret = anchor = start;
    return true;
}

bool TextFieldModel::insert(std::string_view typed) {
    std::string cleaned = clean(typed);
    std::size_t selected = codePoints(selectedText());
    // The selection is about to go, so its code points count as room. This cannot wrap below zero,
    // because `length` never exceeds the maximum.
    std::size_t room = maximumLength - (length - selected);
    std::size_t kept = 0;
    std::size_t cut = 0;
    while (cut < cleaned.size() && kept < room) {
        characterAt(cleaned, cut, &cut);
        ++kept;
    }
    cleaned.resize(cut);
    // The selection goes even when nothing is left to insert, so pasting only line breaks over it
    // deletes it and reports a change.
    bool changed = eraseSelection();
    if (cleaned.empty()) {
        return changed;
    }
    text.insert(caret, cleaned);
    length += kept;
    // What was inserted may make one character with the marks after it.
    std::size_t end = caret + cleaned.size();
    // With "e" typed before a lone U+0301, `end` is 1 but the character spans 0 to 3; `start` is
    // 0, and the caret goes to 3.
    std::size_t start = previousBoundary(end + 1);
    caret = anchor = end == text.size() || start == end ? end : nextBoundary(start);
    return true;
}

bool TextFieldModel::deleteBackward() {
    if (!hasSelection()) {
        // At the start of the text the anchor stays equal to the caret, so nothing is erased and
        // the result is false.
        anchor = previousBoundary(caret);
    }
    return eraseSelection();
}

bool TextFieldModel::deleteForward() {
    if (!hasSelection()) {
        anchor = nextBoundary(caret);
    }
    return eraseSelection();
}

} // namespace korvel::gui3d
