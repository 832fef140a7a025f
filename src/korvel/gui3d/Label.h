#pragma once

#include "korvel/gui3d/Color.h"
#include "korvel/gui3d/TextLine.h"
#include "korvel/gui3d/View.h"

#include <cstdint>

namespace korvel::freetype {
class Font;
} // namespace korvel::freetype

namespace korvel::gui3d {

// A line of text placed in its frame: at the left, centred or at the right, and at the top,
// in the middle or on the baseline a button of its height gives its label, so that labels
// and buttons side by side read on one line. Text longer than the frame is cut after the
// last character that fits whole, or ends in "..." that fits. Without a font it draws
// nothing.
class Label : public View {
public:
    enum Horizontal : std::uint8_t { Left, Center, Right };
    enum Vertical : std::uint8_t { Top, Middle, Baseline };
    enum Overflow : std::uint8_t { Clip, Ellipsis };

    Label(const graphics::Rect& frame, const char* text);

    types::String getClassName() const override;
    bool draw() override;
    bool onResized(const graphics::Size& size) override;

    void setText(const char* newText);
    // The font must outlive the label.
    void setFont(freetype::Font* newFont);
    void setColor(const Color& newColor) { color = newColor; }
    void setAlignment(Horizontal newHorizontal, Vertical newVertical);
    void setOverflow(Overflow newOverflow);

    // The text's advance and the font's nominal height.
    graphics::Size getPreferredSize() const override;
    const types::String& getText() const { return line.getText(); }
    // What is drawn: the text, or as much of it as fits.
    const char* getShown() const { return line.getShown(); }
    // Where the shown text starts on its baseline, in the label's coordinates.
    graphics::Point getBaseline() const;
    freetype::Font* getFont() const { return line.getFont(); }
    const Color& getColor() const { return color; }
    Horizontal getHorizontal() const { return horizontal; }
    Vertical getVertical() const { return vertical; }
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
