#pragma once

#include "korvel/gui3d/Color.h"
#include "korvel/gui3d/TextLine.h"
#include "korvel/gui3d/View.h"

#include <cstdint>

namespace korvel::freetype {
class Font;
} // namespace korvel::freetype

namespace korvel::gui3d {

/// A line of text placed in its frame: at the left, centred or at the right, and at the top,
/// in the middle or on the baseline a button of its height gives its label, so that labels
/// and buttons side by side read on one line. Text longer than the frame is cut after the
/// last character that fits whole, or ends in "..." that fits. Without a font it draws
/// nothing.
class Label : public View {
public:
    /// Where the text sits across the frame.
    enum Horizontal : std::uint8_t { Left, Center, Right };
    /// Where the text sits down the frame: the top, the middle, or a button's baseline.
    enum Vertical : std::uint8_t { Top, Middle, Baseline };
    /// What a text longer than the frame does: cut off, or end in dots.
    enum Overflow : std::uint8_t { Clip, Ellipsis };

    /// A label showing `text` in the given frame.
    Label(const graphics::Rect& frame, const char* text);

    types::String getClassName() const override;
    bool draw() override;
    bool onResized(const graphics::Size& size) override;

    /// Shows another text.
    void setText(const char* newText);
    /// The font must outlive the label.
    void setFont(freetype::Font* newFont);
    /// Reads the text as UTF-8, shaped (the default), or as bytes, each its own glyph record.
    void setEncoding(types::TextEncoding newEncoding) { line.setEncoding(newEncoding); }
    /// Sets the text's colour.
    void setColor(const Color& newColor) { color = newColor; }
    /// Sets where the text sits in the frame.
    void setAlignment(Horizontal newHorizontal, Vertical newVertical);
    /// Sets what a text longer than the frame does.
    void setOverflow(Overflow newOverflow);

    /// How the text's bytes are read.
    types::TextEncoding getEncoding() const { return line.getEncoding(); }
    /// The text's advance and the font's nominal height.
    graphics::Size getPreferredSize() const override;
    /// The text shown.
    const types::String& getText() const { return line.getText(); }
    /// What is drawn: the text, or as much of it as fits.
    const char* getShown() const { return line.getShown(); }
    /// Where the shown text starts on its baseline, in the label's coordinates.
    graphics::Point getBaseline() const;
    /// The label's own font, or null for the theme's.
    freetype::Font* getFont() const { return line.getFont(); }
    /// The text's colour.
    const Color& getColor() const { return color; }
    /// Where the text sits across.
    Horizontal getHorizontal() const { return horizontal; }
    /// Where the text sits down.
    Vertical getVertical() const { return vertical; }
    /// What a text longer than the frame does.
    Overflow getOverflow() const { return overflow; }

private:
    // Takes what fits of the text into `shown`.
    void fit();

    TextLine line;
    Color color{0.9f, 0.9f, 0.9f, 0.0f};
    Horizontal horizontal = Left;
    Vertical vertical = Middle;
    Overflow overflow = Clip;
};

} // namespace korvel::gui3d
