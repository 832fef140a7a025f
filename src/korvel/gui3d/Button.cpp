#include "korvel/gui3d/Button.h"

#include "korvel/freetype/Font.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"

#include <GL/gl.h>

namespace korvel::gui3d {

namespace {

// The label's baseline sits this share of the font's nominal height below the middle.
constexpr float BaselineDrop = 0.33f;

void useColor(Context& context, const Color& color) {
    context.setColor(color);
    glColor3f(color.red, color.green, color.blue);
}

} // namespace

Button::Button(const graphics::Rect& frame, const application::Message& message, const char* label)
    : Control(frame, message), label(label) {}

Button::~Button() {
    if (fontMap != nullptr) {
        fontMap->release();
    }
}

types::String Button::getClassName() const {
    return Control::getClassName() + ":Button";
}

bool Button::draw() {
    if (context == nullptr) {
        return true;
    }
    if (fontMap == nullptr) {
        if (font == nullptr) {
            return true;
        }
        fontMap = context->fontCache.get(font);
        fontMap->acquire();
        context->setFontMap(fontMap);
        labelExtent = context->measureText(label.c_str());
    }
    const Colors& current = colors[buttonState];
    useColor(*context, current.fill);
    context->fillRect(bounds);
    useColor(*context, current.outline);
    context->strokeRect(bounds);
    graphics::Point baseline{(bounds.width - labelExtent.width) * 0.5f,
                             bounds.height * 0.5f +
                                 BaselineDrop * font->getDescriptor().size.height};
    useColor(*context, current.text);
    context->setFontMap(fontMap);
    context->drawText(baseline, label.c_str());
    return true;
}

bool Button::onMouseButton(const graphics::Point&, unsigned state) {
    if ((state & gui::input::LeftDown) != 0) {
        if (buttonState != Pressed) {
            buttonState = Pressed;
            onPressed();
        }
    } else if ((state & gui::input::LeftUp) != 0) {
        if (buttonState == Pressed) {
            onReleased();
            onClicked();
        }
        buttonState = Hover;
    }
    return true;
}

bool Button::onMouseEntered(const graphics::Point&, unsigned) {
    buttonState = Hover;
    return true;
}

bool Button::onMouseLeft() {
    if (buttonState == Pressed) {
        onReleased();
    }
    buttonState = Normal;
    return true;
}

bool Button::onPressed() {
    return true;
}

bool Button::onReleased() {
    return true;
}

void Button::setFont(freetype::Font* newFont) {
    font = newFont;
    if (fontMap != nullptr) {
        fontMap->release();
        fontMap = nullptr;
    }
}

} // namespace korvel::gui3d
