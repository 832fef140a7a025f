#pragma once

#include "korvel/gui3d/Color.h"
#include "korvel/gui3d/Control.h"
#include "korvel/types/String.h"

#include <cstdint>

namespace korvel::freetype {
class Font;
} // namespace korvel::freetype

namespace korvel::gui3d {

class FontMap;

// A push button with a centred label, drawn filled and outlined in the colours of its state.
// Only the left mouse button works it: pressed over the button it shows pressed, released
// over it it clicks. Other buttons are consumed and change nothing. Without a font it draws
// nothing.
class Button : public Control {
public:
    enum State : std::int32_t {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
    };

    // The colours of one state.
    struct Colors {
        Color text;
        Color fill;
        Color outline;
    };

    Button(const graphics::Rect& frame, const application::Message& message, const char* label);
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;
    ~Button() override;

    types::String getClassName() const override;
    bool draw() override;
    bool onMouseButton(const graphics::Point& point, unsigned state) override;
    bool onMouseEntered(const graphics::Point& point, unsigned state) override;
    bool onMouseLeft() override;

    virtual bool onPressed();
    virtual bool onReleased();

    // The font must outlive the button; the label is measured again on the next draw.
    void setFont(freetype::Font* newFont);

    State getState() const { return static_cast<State>(buttonState); }
    const types::String& getLabel() const { return label; }
    freetype::Font* getFont() const { return font; }
    FontMap* getFontMap() const { return fontMap; }
    const graphics::Rect& getLabelExtent() const { return labelExtent; }
    const Colors& getColors(State state) const { return colors[state]; }

private:
    std::int32_t buttonState = Normal;
    types::String label;
    freetype::Font* font = nullptr;
    FontMap* fontMap = nullptr;
    graphics::Rect labelExtent{};
    Colors colors[3] = {
        {{0.9f, 0.9f, 0.9f, 0.0f}, {0.2f, 0.2f, 0.2f, 0.0f}, {0.3f, 0.3f, 0.3f, 0.0f}},
        {{0.9f, 0.9f, 0.9f, 0.0f}, {0.3f, 0.3f, 0.3f, 0.0f}, {0.6f, 0.6f, 0.6f, 0.0f}},
        {{1.0f, 1.0f, 1.0f, 0.0f}, {0.8f, 0.6f, 0.2f, 0.0f}, {1.0f, 0.8f, 0.2f, 0.0f}},
    };
};

} // namespace korvel::gui3d
