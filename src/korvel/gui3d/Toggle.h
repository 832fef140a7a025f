#pragma once

#include "korvel/gui3d/TextLine.h"
#include "korvel/gui3d/ValueControl.h"

namespace korvel::gui3d {

struct Theme;

/// A control shown as an indicator with a label to its right, worked like a button: a press
/// of the left button and its release over it, or Space pressed and released while it has
/// the focus, activate it. The label's font is the control's own or its theme's; a label
/// longer than its room ends in "...".
class Toggle : public ValueControl {
public:
    /// A toggle with a label that sends a copy of `message` when changed.
    Toggle(const graphics::Rect& frame, const application::Message& message, const char* label);

    types::String getClassName() const override;
    bool draw() override;
    bool onResized(const graphics::Size& size) override;
    bool onKeyDown(int key) override;
    bool onKeyUp(int key) override;
    bool onMouseButton(const graphics::Point& point, unsigned state) override;
    bool onMouseEntered(const graphics::Point& point, unsigned state) override;
    bool onMouseLeft() override;
    bool onFocusLost() override;

    /// Shows another label.
    void setLabel(const char* text);
    /// The font must outlive the control; null takes the theme's.
    void setFont(freetype::Font* newFont);

    /// Shown pressed: the left button or Space is down on it.
    bool isPressed() const { return pointerPressed || keyPressed; }
    /// Whether the pointer is over the toggle.
    bool isPointerOver() const { return pointerOver; }
    /// The label's line.
    const TextLine& getLine() const { return line; }
    /// The square the indicator is drawn in, in the control's coordinates.
    graphics::Rect getIndicator() const;
    /// Where the label starts on its baseline.
    graphics::Point getBaseline() const;
    /// The indicator, the label and the theme's padding around and between them.
    graphics::Size getPreferredSize() const override;

protected:
    /// A click, or Space released, over the control.
    virtual void onActivated() = 0;
    /// In the current batch, with the GL colour to be set by the drawing.
    virtual void drawIndicator(const graphics::Rect& square, const Theme& look) = 0;
    /// What the indicator is drawn in around its mark.
    void drawFrame(const graphics::Rect& square, const Theme& look);

private:
    // Fits the label to the room right of the indicator, in the font now in effect.
    void fit();
    void setPressed(bool& flag, bool value);

    TextLine line;
    freetype::Font* font = nullptr;
    bool pointerOver = false;
    bool pointerPressed = false;
    bool keyPressed = false;
};

} // namespace korvel::gui3d
