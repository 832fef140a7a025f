#pragma once

#include "korvel/gui3d/TextFieldModel.h"
#include "korvel/gui3d/ValueControl.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::freetype {
class Font;
} // namespace korvel::freetype

namespace korvel::gui3d {

class FontMap;

/// A single-line text editor. A press places the caret, a drag selects (the field takes the
/// pointer, and the text scrolls while the pointer is beyond an edge), a double click selects
/// a word; the arrows, Home and End move the caret, by words with Ctrl, selecting with Shift;
/// Backspace and Delete remove whole characters; Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V select all
/// and work the clipboard, a middle click pastes the primary selection. Each change by the
/// user sends the message with "value" holding the text's length in code points (getText()
/// has the text); Enter runs the click function and sends the message without a value, by
/// the rule of onClicked(). The text is UTF-8 and drawn with the font's 256 glyph records:
/// code points up to U+00FF as their own glyphs, any other as '?'. The caret shows while the
/// field has the focus and its window the keyboard: on after each edit and move, then off and
/// on every BlinkTime, a ticker of the field's repainting the window for each turn and for
/// nothing else.
class TextField : public ValueControl {
public:
    /// An empty field with no message.
    explicit TextField(const graphics::Rect& frame);
    /// An empty field that sends a copy of `message` on each change by the user.
    TextField(const graphics::Rect& frame, const application::Message& message);
    ~TextField() override;

    types::String getClassName() const override;
    bool draw() override;
    bool onResized(const graphics::Size& size) override;
    bool onKeyDown(int key) override;
    bool onKeyRepeat(int key) override;
    bool onChar(int code, unsigned modifiers) override;
    bool onMouseMoved(const graphics::Point& point, unsigned state) override;
    bool onMouseButton(const graphics::Point& point, unsigned state) override;
    bool onCaptureLost() override;
    bool onFocusGained() override;
    bool onFocusLost() override;
    /// 160 pixels wide, the font's height with the theme's padding above and below.
    graphics::Size getPreferredSize() const override;

    /// The program's text, cleaned and cut as a paste is; sends nothing.
    void setText(std::string_view text);
    /// Replaces the selection by `text`, cleaned and cut to the maximum length as a paste is,
    /// and sends the message when the text changed, as the user's paste does.
    void insert(std::string_view text);
    /// The text, in UTF-8.
    const std::string& getText() const { return model.getText(); }
    /// Shown, dimmed, while the text is empty.
    void setPlaceholder(std::string_view text);
    /// The text shown while the field is empty.
    const std::string& getPlaceholder() const { return placeholder; }
    /// In code points; a shorter maximum cuts the text without sending anything.
    void setMaximumLength(std::size_t codePoints);
    /// Shows a middle dot for each character, keeps the text from the clipboard and the
    /// primary selection, and takes the whole text as one word.
    void setPassword(bool password);
    /// Whether the field hides its text.
    bool isPassword() const { return password; }
    /// The font must outlive the field.
    void setFont(freetype::Font* newFont);
    /// The field's own font, or null for the theme's.
    freetype::Font* getFont() const { return font; }

    /// How long the caret stays on, and then off, in milliseconds.
    static constexpr int BlinkTime = 500;
    /// Whether the caret is on now.
    bool isCaretShown() const;

    /// The text with its caret and selection.
    const TextFieldModel& getModel() const { return model; }
    /// How far the text is scrolled to the left, in pixels.
    float getScroll() const { return scroll; }
    /// Where the caret stands for `offset`, in the field's coordinates.
    float caretX(std::size_t offset) const;
    /// The character boundary nearest to `x`, in the field's coordinates.
    std::size_t offsetAt(float x) const;

private:
    class Blink;

    bool handleKey(int key);
    // Measures the shown text again and keeps the caret in view.
    void relayout();
    void keepCaretInView();
    // The caret on for a whole BlinkTime from now, and the ticker running while it blinks.
    void restartBlink();
    void stopBlink();
    bool windowHasKeyboard() const;
    // After a change by the user: layout, repaint and the message.
    void changed();
    void selectionMoved();
    bool copy();
    bool paste(bool primary);
    freetype::Font* shownFont() const;

    TextFieldModel model;
    std::string placeholder;
    bool password = false;
    freetype::Font* font = nullptr;
    FontMap* fontMap = nullptr;
    freetype::Font* mappedFont = nullptr;
    freetype::Font* measuredFont = nullptr;
    // The text as drawn (a middle dot per character in password mode); for each code point of the
    // text (each character in password mode) the byte offset in the text it stands for and
    // where it starts in the shown text, and the pen position before each with one more at
    // the end.
    std::string shown;
    std::vector<std::size_t> shownOffsets;
    std::vector<std::size_t> shownStarts;
    std::vector<float> pens;
    // What is drawn of the text or the placeholder, kept so that drawing allocates nothing.
    std::string visible;
    float scroll = 0.0f;
    Blink* blink = nullptr;
    std::chrono::steady_clock::time_point blinkStart;
    bool dragging = false;
    std::chrono::steady_clock::time_point lastPress;
    graphics::Point lastPressPoint;
};

} // namespace korvel::gui3d
