/*
 * Edits and draws one line of text whose content, caret and selection live in a model. relayout()
 * derives the shown string, its characters' offsets and their pen positions, which caretX() and
 * draw() index together, so it must follow a change of text, font or password setting. Edits by
 * the user end in changed(), which lays out, repaints and sends the new length; caret moves end in
 * keepCaretInView(), which scrolls. A ticker's thread only asks for repaints, and whether the
 * caret shows is worked out from the clock while drawing.
 */
#include "korvel/gui3d/TextField.h"

#include "korvel/freetype/Font.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/gui3d/FontMetrics.h"
#include "korvel/gui3d/Paint.h"
#include "korvel/gui3d/Root.h"
#include "korvel/object/Ref.h"
#include "korvel/system/Ticker.h"
#include "korvel/types/Utf8Reader.h"

#include "platform/selection.h"
#include "platform/user.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvel::gui3d {

namespace {

// The text's baseline sits this share of the font's nominal height below the middle.
constexpr float BaselineDrop = 0.33f;
// What a password's characters show: a middle dot, which every font of 256 codes has.
constexpr char Bullet[] = "\u00B7";
constexpr auto DoubleClickTime = std::chrono::milliseconds(500);
constexpr float DoubleClickDistance = 4.0f;

// GetKeyState() sets the top bit of its signed result while the key is down, so held reads as
// negative.
bool held(int key) {
    return GetKeyState(key) < 0;
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string wide;
    types::Utf8Reader reader(utf8.data(), utf8.size());
    while (!reader.atEnd()) {
        char32_t c = reader.next();
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten,
            // 0x200, give 0xDE00.
            wide.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(c));
        }
    }
    return wide;
}

// Unpaired surrogates become U+FFFD.
std::string fromUtf16(const char16_t* wide, std::size_t units) {
    std::string utf8;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = wide[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // falls to the replacement below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = types::replacementCharacter;
        }
        char bytes[4];
        utf8.append(bytes, types::encodeUtf8(c, bytes));
    }
    return utf8;
}

} // namespace

// Repaints the field's window at every turn of the caret, from the ticker's thread.
class TextField::Blink : public system::Ticker {
public:
    explicit Blink(HWND window) : window(window) { setPeriod(BlinkTime); }
    // Stopping is not left to the base's destructor, because by then tick() would no longer
    // resolve to this class.
    ~Blink() override { stop(); }

    types::String getClassName() const override { return Ticker::getClassName() + ":Blink"; }
    void tick() override { InvalidateRect(window, nullptr, FALSE); }

    // Fixed for the object's life, as the ticker's thread reads it; restartBlink() makes a new
    // Blink for another window.
    const HWND window;
};

TextField::TextField(const graphics::Rect& frame) : TextField(frame, application::Message()) {}

TextField::TextField(const graphics::Rect& frame, const application::Message& message)
    : ValueControl(frame, message) {
    setDrawsThroughContextOnly(true);
    relayout();
}

TextField::~TextField() {
    if (fontMap != nullptr) {
        fontMap->release();
    }
    if (blink != nullptr) {
        blink->release();
    }
}

types::String TextField::getClassName() const {
    return ValueControl::getClassName() + ":TextField";
}

freetype::Font* TextField::shownFont() const {
    return font != nullptr ? font : getTheme().font.get();
}

// shownOffsets holds where each shown character starts in the model's text, shownStarts where it
// starts in the shown string. The two agree for plain text but not for a password, where each
// boundary step of the model becomes one two-byte bullet: "é" then "a" start at 0 and 2 in both,
// while "abc" starts at 0, 1, 2 in the text and at 0, 2, 4 in the bullets.
void TextField::relayout() {
    measuredFont = shownFont();
    shown.clear();
    shownOffsets.clear();
    shownStarts.clear();
    const std::string& text = model.getText();
    std::size_t offset = 0;
    types::Utf8Reader reader(text.data(), text.size());
    while (offset < text.size()) {
        shownOffsets.push_back(offset);
        shownStarts.push_back(shown.size());
        std::size_t next = 0;
        if (password) {
            next = model.nextBoundary(offset);
            shown.append(Bullet);
        } else {
            reader.next();
            next = reader.offset();
            shown.append(text, offset, next - offset);
        }
        offset = next;
    }
    // The other methods read one pen more than there are characters, the one after the last, and
    // pens.back() even for empty text. The scroll depends on the pens, so it is settled after
    // them.
    FontMetrics(measuredFont).positions(shown, shownStarts, pens);
    keepCaretInView();
}

void TextField::keepCaretInView() {
    const float room = std::max(bounds.width - 2.0f * getTheme().padding, 0.0f);
    // Adding the scroll cancels the one caretX() takes off, leaving the caret's place in the
    // unscrolled text.
    const float caret = caretX(model.getCaret()) + scroll - bounds.x - getTheme().padding;
    // With a room of 100 and the caret at 250, a scroll of 0 becomes 150, just enough to bring the
    // caret to the right edge. The next line pulls the text back when it would leave blank space
    // at its end: a text 120 long scrolls by 20 at most.
    scroll = std::clamp(scroll, caret - room, caret);
    scroll = std::max(std::min(scroll, pens.back() - room), 0.0f);
    // Wherever the caret went, it shows at once.
    restartBlink();
}

// Focus within the root and the window's own keyboard focus are separate; the caret needs both.
bool TextField::windowHasKeyboard() const {
    return root != nullptr && GetFocus() == root->getHwnd();
}

void TextField::restartBlink() {
    // The start is reset even when no ticker is started, so the clock counts from the latest caret
    // move.
    blinkStart = std::chrono::steady_clock::now();
    if (!isFocused() || !windowHasKeyboard()) {
        return;
    }
    if (blink != nullptr && blink->window != root->getHwnd()) {
        blink->release();
        blink = nullptr;
    }
    if (blink == nullptr) {
        blink = new Blink(root->getHwnd());
    }
    // Setting the period again starts the turns from now.
    if (blink->isRunning()) {
        blink->setPeriod(BlinkTime);
    } else {
        blink->start();
    }
}

void TextField::stopBlink() {
    if (blink != nullptr) {
        blink->stop();
    }
}

bool TextField::isCaretShown() const {
    if (!isFocused() || !windowHasKeyboard()) {
        return false;
    }
    // The division gives whole turns, so the caret shows during turns 0, 2 and so on. Since
    // nothing is toggled, extra or missed repaints cannot put it out of step.
    auto turns =
        (std::chrono::steady_clock::now() - blinkStart) / std::chrono::milliseconds(BlinkTime);
    return turns % 2 == 0;
}

float TextField::caretX(std::size_t offset) const {
    // An offset at the end of the text finds no character and so picks the last pen. The result
    // may lie outside the field, so draw() clips against it.
    auto at = std::lower_bound(shownOffsets.begin(), shownOffsets.end(), offset);
    float pen = pens[static_cast<std::size_t>(at - shownOffsets.begin())];
    return bounds.x + getTheme().padding + pen - scroll;
}

// With boundaries at 10, 20 and 34, an x of 28 gives 18, 8 and 6 and takes the last; an x of 27 is
// 7 from both 20 and 34 and keeps the earlier. Offset 0 is measured before the loop, which lets 0
// serve as its end mark.
std::size_t TextField::offsetAt(float x) const {
    std::size_t best = 0;
    float distance = std::abs(caretX(0) - x);
    const std::size_t size = model.getText().size();
    // The pens only grow, so the distance falls to the nearest boundary and then rises; zero
    // advances make stretches of equal distances, which the nearest may follow.
    for (std::size_t at = model.nextBoundary(0); at > 0;) {
        float d = std::abs(caretX(at) - x);
        if (d > distance) {
            break;
        }
        if (d < distance) {
            distance = d;
            best = at;
        }
        at = at < size ? model.nextBoundary(at) : 0;
    }
    return best;
}

bool TextField::draw() {
    if (context == nullptr) {
        return true;
    }
    const Theme& look = getTheme();
    freetype::Font* current = shownFont();
    // The theme's font can change without a call to setFont(), so the layout is checked against
    // the current font at each draw.
    if (current != measuredFont) {
        relayout();
    }
    useColor(*context, enabled ? look.controlBackground : look.disabled.fill);
    context->fillRect(bounds);
    useColor(*context, enabled ? look.button[isFocused() ? 1 : 0].outline : look.disabled.outline);
    context->strokeRect(bounds);
    drawFocusRing();
    // Tracked apart from measuredFont: a layout can be redone at any time, but a map comes from
    // the context's cache, so it is exchanged only while drawing.
    if (current != mappedFont && fontMap != nullptr) {
        fontMap->release();
        fontMap = nullptr;
    }
    if (current == nullptr) {
        return true;
    }
    if (fontMap == nullptr) {
        fontMap = context->fontCache.get(current);
        fontMap->acquire();
        mappedFont = current;
    }
    const float left = bounds.x + look.padding;
    const float right = bounds.x + bounds.width - look.padding;
    const float top = bounds.y + look.padding;
    const float bottom = bounds.y + bounds.height - look.padding;
    if (model.hasSelection() && isFocused()) {
        float from = std::max(caretX(model.selectionStart()), left);
        float to = std::min(caretX(model.selectionEnd()), right);
        if (to > from) {
            useColor(*context, look.button[2].fill);
            context->fillRect({from, top, to - from, bottom - top});
        }
    }
    // A field 30 high at y 0 with a font height of 15 puts the baseline at 15 + 4.95, rounded to
    // 20.
    const float baseline = std::round(bounds.y + bounds.height * 0.5f +
                                      BaselineDrop * current->getDescriptor().size.height);
    context->setFontMap(fontMap);
    if (shown.empty()) {
        if (!placeholder.empty() && !isFocused()) {
            FontMetrics(current).fit(placeholder.c_str(), right - left, false, visible);
            useColor(*context, enabled ? look.button[1].outline : look.disabled.text);
            context->drawText({left, baseline}, visible.c_str());
        }
    } else {
        // Only the characters wholly inside the field are drawn.
        std::size_t first = 0;
        const std::size_t count = shownStarts.size();
        // With a scroll of 25 and pens at 0, 10, 20, 30 and 40, the third character starts 5
        // before the edge and is left out, so drawing begins with the fourth. The half unit
        // forgives rounding at either edge.
        while (first < count && pens[first] - scroll < -0.5f) {
            ++first;
        }
        std::size_t last = first;
        while (last < count && left + pens[last + 1] - scroll <= right + 0.5f) {
            ++last;
        }
        if (last > first) {
            const std::size_t end = last < shownStarts.size() ? shownStarts[last] : shown.size();
            visible.assign(shown, shownStarts[first], end - shownStarts[first]);
            useColor(*context, enabled ? look.button[0].text : look.disabled.text);
            context->drawText({left + pens[first] - scroll, baseline}, visible.c_str());
        }
    }
    // A window that lost the keyboard stops the blinking; one that got it back starts it.
    if (isFocused() && (blink == nullptr || !blink->isRunning()) && windowHasKeyboard()) {
        restartBlink();
    } else if (!windowHasKeyboard()) {
        stopBlink();
    }
    if (isCaretShown()) {
        float x = std::round(caretX(model.getCaret()));
        if (x >= left - 1.0f && x <= right) {
            useColor(*context, look.button[2].text);
            context->fillRect({x, top, 1.0f, bottom - top});
        }
    }
    return true;
}

bool TextField::onResized(const graphics::Size& size) {
    ValueControl::onResized(size);
    keepCaretInView();
    return true;
}

bool TextField::onKeyDown(int key) {
    handleKey(key);
    return true;
}

bool TextField::onKeyRepeat(int key) {
    // A held Enter must not click again and again.
    if (key != VK_RETURN) {
        handleKey(key);
    }
    return true;
}

// Moves leave the switch by break and share selectionMoved(); edits return early because changed()
// has already laid out and repainted. The reference covers handlers run by changed() and
// onClicked(), which may let go of the field.
bool TextField::handleKey(int key) {
    const bool shift = held(VK_SHIFT);
    const bool control = held(VK_CONTROL);
    auto hold = object::Ref<TextField>::share(this);
    switch (key) {
    // A password's words are not shown, so Ctrl jumps to its ends.
    case VK_LEFT:
        if (!control) {
            model.moveLeft(shift);
        } else if (password) {
            model.moveHome(shift);
        } else {
            model.moveWordLeft(shift);
        }
        break;
    case VK_RIGHT:
        if (!control) {
            model.moveRight(shift);
        } else if (password) {
            model.moveEnd(shift);
        } else {
            model.moveWordRight(shift);
        }
        break;
    case VK_HOME:
        model.moveHome(shift);
        break;
    case VK_END:
        model.moveEnd(shift);
        break;
    case VK_BACK:
        if (model.deleteBackward()) {
            changed();
        }
        return true;
    case VK_DELETE:
        if (model.deleteForward()) {
            changed();
        }
        return true;
    case VK_RETURN:
        onClicked();
        return true;
    case 'A':
        if (!control) {
            return false;
        }
        model.selectAll();
        break;
    case 'C':
        return control && copy();
    case 'X':
        // The text is deleted only once the clipboard has it, so a failed copy loses nothing.
        // copy() refuses a password, so cutting one does nothing either.
        if (!control || !copy()) {
            return false;
        }
        if (model.deleteBackward()) {
            changed();
        }
        return true;
    case 'V':
        return control && paste(false);
    default:
        return false;
    }
    selectionMoved();
    return true;
}

bool TextField::onChar(int code, unsigned) {
    // Control characters come from keys handled as keys (Enter, Backspace, Ctrl with a letter).
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0x10FFFF) {
        return true;
    }
    char bytes[4];
    insert({bytes, types::encodeUtf8(static_cast<char32_t>(code), bytes)});
    return true;
}

bool TextField::onMouseMoved(const graphics::Point& point, unsigned) {
    if (dragging) {
        // The selection grows with the drag, but it is offered as the primary selection only at
        // the button's release, not at each move.
        model.setCaret(offsetAt(point.x), true);
        keepCaretInView();
        invalidate();
    }
    return true;
}

bool TextField::onMouseButton(const graphics::Point& point, unsigned state) {
    if ((state & gui::input::LeftDown) != 0) {
        auto now = std::chrono::steady_clock::now();
        bool twice = now - lastPress <= DoubleClickTime &&
                     std::abs(point.x - lastPressPoint.x) <= DoubleClickDistance &&
                     std::abs(point.y - lastPressPoint.y) <= DoubleClickDistance;
        // Clearing the time after a double click makes a quick third press count as a first one
        // instead of a second double click.
        lastPress = twice ? std::chrono::steady_clock::time_point() : now;
        lastPressPoint = point;
        if (twice) {
            if (password) {
                model.selectAll();
            } else {
                model.selectWordAt(offsetAt(point.x));
            }
            dragging = false;
        } else {
            model.setCaret(offsetAt(point.x), (state & gui::input::ShiftHeld) != 0);
            dragging = root != nullptr && root->setCapture(this);
        }
        keepCaretInView();
        invalidate();
    } else if ((state & gui::input::LeftUp) != 0 && dragging) {
        dragging = false;
        selectionMoved();
    } else if ((state & gui::input::MiddleDown) != 0) {
        // The caret goes to the pointer first, so the primary selection is inserted there.
        model.setCaret(offsetAt(point.x), false);
        paste(true);
    }
    return true;
}

bool TextField::onCaptureLost() {
    dragging = false;
    return true;
}

bool TextField::onFocusGained() {
    restartBlink();
    invalidate();
    return true;
}

bool TextField::onFocusLost() {
    dragging = false;
    stopBlink();
    invalidate();
    return true;
}

graphics::Size TextField::getPreferredSize() const {
    return {160.0f, FontMetrics(shownFont()).getHeight() + 2.0f * getTheme().padding};
}

// Unlike insert(), this sends no message.
void TextField::setText(std::string_view text) {
    model.setText(text);
    relayout();
    invalidate();
}

void TextField::insert(std::string_view text) {
    auto hold = object::Ref<TextField>::share(this);
    if (model.insert(text)) {
        changed();
    }
}

void TextField::setPlaceholder(std::string_view text) {
    placeholder = TextFieldModel::clean(text);
    invalidate();
}

void TextField::setMaximumLength(std::size_t codePoints) {
    model.setMaximumLength(codePoints);
    relayout();
    invalidate();
}

void TextField::setPassword(bool newPassword) {
    password = newPassword;
    relayout();
    invalidate();
}

// The old font's map stays until the next draw, which sees that mappedFont differs and exchanges
// it.
void TextField::setFont(freetype::Font* newFont) {
    font = newFont;
    relayout();
    invalidate();
}

// The handler runs last, so it finds the layout up to date and nothing here touches the field
// after it. Callers hold a reference across this call. The value sent is the text's length, not
// the text.
void TextField::changed() {
    relayout();
    invalidate();
    onChanged(static_cast<double>(model.getLength()));
}

void TextField::selectionMoved() {
    keepCaretInView();
    invalidate();
    // A password is kept out of the primary selection, as copy() keeps it out of the clipboard.
    if (root != nullptr && model.hasSelection() && !password) {
        platform::setPrimarySelection(root->getHwnd(), model.selectedText());
    }
}

bool TextField::copy() {
    if (password || !model.hasSelection() || root == nullptr) {
        return false;
    }
    std::u16string wide = toUtf16(model.selectedText());
    if (OpenClipboard(root->getHwnd()) == FALSE) {
        return false;
    }
    bool done = false;
    if (EmptyClipboard() != FALSE) {
        // CF_UNICODETEXT ends with a zero unit, hence the one extra: three units of text take 8
        // bytes. The clipboard wants movable memory, unlocked before it is handed over.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(char16_t));
        void* bytes = memory != nullptr ? GlobalLock(memory) : nullptr;
        if (bytes != nullptr) {
            std::memcpy(bytes, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
            GlobalUnlock(memory);
            done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        // After a successful SetClipboardData() the memory belongs to the system and must not be
        // freed; on failure it is still ours.
        if (!done && memory != nullptr) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return done;
}

bool TextField::paste(bool primary) {
    std::string text;
    if (primary) {
        if (platform::getPrimarySelection(text) == FALSE) {
            return false;
        }
    } else {
        if (root == nullptr || OpenClipboard(root->getHwnd()) == FALSE) {
            return false;
        }
        HANDLE memory = GetClipboardData(CF_UNICODETEXT);
        const void* bytes = memory != nullptr ? GlobalLock(memory) : nullptr;
        if (bytes != nullptr) {
            const auto* wide = static_cast<const char16_t*>(bytes);
            // The block may be larger than its text, so the text ends at the first zero, and the
            // block's size bounds the search if there is none. The handle stays the clipboard's,
            // so it is unlocked but not freed.
            std::size_t units = GlobalSize(memory) / sizeof(char16_t);
            text = fromUtf16(wide, std::find(wide, wide + units, u'\0') - wide);
            GlobalUnlock(memory);
        }
        CloseClipboard();
        if (bytes == nullptr) {
            return false;
        }
    }
    // The text was copied out and the clipboard closed before this, so a handler run by the
    // insertion does not find it held open.
    insert(text);
    return true;
}

} // namespace korvel::gui3d
