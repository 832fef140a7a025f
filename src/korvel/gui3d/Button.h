#pragma once

#include "korvel/gui3d/Color.h"
#include "korvel/gui3d/Control.h"
#include "korvel/gui3d/Theme.h"
#include "korvel/types/String.h"

#include <cstdint>

namespace korvel::freetype {
class Font;
} // namespace korvel::freetype

namespace korvel::gui3d {

class FontMap;

/// A push button with a centred label, drawn filled and outlined in its theme's colours for
/// its state. The left mouse button works it: pressed over the button it shows pressed,
/// released over it it clicks. Other buttons are consumed and change nothing. With the focus,
/// Space works it the same way (pressed while held, the click on release) and Enter clicks.
/// Without a font of its own or its theme's it draws nothing. It draws only through the
/// context; a subclass whose draw() makes GL calls of its own says so with
/// setDrawsThroughContextOnly(false).
class Button : public Control {
public:
    /// The look a button has: normal, under the pointer, pressed.
    enum State : std::int32_t {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
    };

    /// The colours of one state.
    using Colors = ButtonColors;

    /// A button with a label and no message.
    explicit Button(const graphics::Rect& frame, const char* label);
    /// A button that sends a copy of `message` when clicked.
    Button(const graphics::Rect& frame, const application::Message& message, const char* label);
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;
    ~Button() override;

    types::String getClassName() const override;
    bool draw() override;
    bool onKeyDown(int key) override;
    bool onKeyUp(int key) override;
    bool onMouseButton(const graphics::Point& point, unsigned state) override;
    bool onMouseEntered(const graphics::Point& point, unsigned state) override;
    bool onMouseLeft() override;
    bool onFocusLost() override;

    /// The label's advance and the font's nominal height, with the theme's padding around.
    graphics::Size getPreferredSize() const override;

    /// Hook: the button went down.
    virtual bool onPressed();
    /// Hook: the button came up.
    virtual bool onReleased();

    /// The font must outlive the button; the label is measured again on the next draw.
    void setFont(freetype::Font* newFont);

    /// The button's look now.
    State getState() const { return static_cast<State>(buttonState); }
    /// The label.
    const types::String& getLabel() const { return label; }
    /// The button's own font, or null for the theme's.
    freetype::Font* getFont() const { return font; }
    /// The font map the label is drawn with, once it is.
    FontMap* getFontMap() const { return fontMap; }
    /// Where the label is drawn, in the button's coordinates.
    const graphics::Rect& getLabelExtent() const { return labelExtent; }
    /// The colours of a state, from the theme.
    const Colors& getColors(State state) const { return getTheme().button[state]; }

private:
    void setState(State state);
    // The end of a press: onReleased(), onClicked() when `clicks`, then `after`.
    void endPress(bool clicks, State after);

    std::int32_t buttonState = Normal;
    types::String label;
    freetype::Font* font = nullptr;
    FontMap* fontMap = nullptr;
    graphics::Rect labelExtent{};
    // The font `fontMap` belongs to: the button's own or its theme's.
    freetype::Font* mappedFont = nullptr;
    bool pointerOver = false;
    // The press came from Space, so its release clicks.
    bool keyPressed = false;
};

} // namespace korvel::gui3d
