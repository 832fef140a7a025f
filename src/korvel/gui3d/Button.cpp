/*
 * Draws a labelled push button and turns pointer and key input into presses and clicks. The state
 * doubles as the index into the theme's button colours and changes through setState(), which asks
 * for a redraw. Two flags record whether Space began the press and whether the pointer is over the
 * button; they decide how a press ends and which look follows. draw() fetches the font map and
 * measures the label when it has no map for the font in use, then reuses both.
 */
#include "korvel/gui3d/Button.h"

#include "korvel/freetype/Font.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/gui3d/FontMetrics.h"
#include "korvel/object/Ref.h"

#include "platform/user.h"

#include <GL/gl.h>

namespace korvel::gui3d {

namespace {

// The label's baseline sits this share of the font's nominal height below the middle.
constexpr float BaselineDrop = 0.33f;

// Sets the context's colour and GL's current one together, so that neither is left behind. Alpha
// is not used.
void useColor(Context& context, const Color& color) {
    context.setColor(color);
    glColor3f(color.red, color.green, color.blue);
}

} // namespace

Button::Button(const graphics::Rect& frame, const char* label) : Control(frame), label(label) {
    setDrawsThroughContextOnly(true);
}

Button::Button(const graphics::Rect& frame, const application::Message& message, const char* label)
    : Control(frame, message), label(label) {
    setDrawsThroughContextOnly(true);
}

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
    const Theme& look = getTheme();
    freetype::Font* shown = font != nullptr ? font : look.font.get();
    // The theme's font can differ from the last draw's without a call to setFont(), so the fonts
    // are compared here.
    if (shown != mappedFont && fontMap != nullptr) {
        fontMap->release();
        fontMap = nullptr;
    }
    if (fontMap == nullptr) {
        if (shown == nullptr) {
            return true;
        }
        fontMap = context->fontCache.get(shown);
        // This reference is given back when the font changes or the button is destroyed.
        fontMap->acquire();
        mappedFont = shown;
        context->setFontMap(fontMap);
        labelExtent = context->measureText(label.c_str());
    }
    const Colors current =
        enabled ? look.button[buttonState]
                : Colors{look.disabled.text, look.disabled.fill, look.disabled.outline};
    useColor(*context, current.fill);
    context->fillRect(bounds);
    useColor(*context, current.outline);
    context->strokeRect(bounds);
    drawFocusRing();
    // A label 40 wide in a button 100 by 30 starts at 30; with a font size of 12 its baseline is
    // at 15 + 3.96 = 18.96.
    graphics::Point baseline{(bounds.width - labelExtent.width) * 0.5f,
                             bounds.height * 0.5f +
                                 BaselineDrop * shown->getDescriptor().size.height};
    useColor(*context, current.text);
    context->setFontMap(fontMap);
    context->drawText(baseline, label.c_str());
    return true;
}

bool Button::onKeyDown(int key) {
    // While the mouse holds the button down, Space is ignored and the flag stays false, so letting
    // go of Space does not end the mouse's press.
    if (key == VK_SPACE && buttonState != Pressed) {
        keyPressed = true;
        setState(Pressed);
        onPressed();
    } else if (key == VK_RETURN) {
        auto hold = object::Ref<Button>::share(this);
        onClicked();
    }
    return true;
}

bool Button::onKeyUp(int key) {
    if (key == VK_SPACE && keyPressed) {
        keyPressed = false;
        if (buttonState == Pressed) {
            endPress(true, pointerOver ? Hover : Normal);
        }
    }
    return true;
}

bool Button::onMouseButton(const graphics::Point&, unsigned state) {
    if ((state & gui::input::LeftDown) != 0) {
        if (buttonState != Pressed) {
            setState(Pressed);
            onPressed();
        }
    } else if ((state & gui::input::LeftUp) != 0) {
        // Clearing the flag keeps a later release of Space from clicking a second time.
        keyPressed = false;
        pointerOver = true;
        if (buttonState == Pressed) {
            endPress(true, Hover);
        } else {
            setState(Hover);
        }
    }
    return true;
}

// A press of Space outlasts the pointer's coming.
bool Button::onMouseEntered(const graphics::Point&, unsigned) {
    pointerOver = true;
    if (!keyPressed) {
        setState(Hover);
    }
    return true;
}

bool Button::onMouseLeft() {
    pointerOver = false;
    keyPressed = false;
    // Leaving cancels the press: onReleased() runs without onClicked().
    if (buttonState == Pressed) {
        onReleased();
    }
    setState(Normal);
    return true;
}

bool Button::onFocusLost() {
    invalidate();
    // Losing the focus cancels a press by Space; one by the mouse goes on.
    if (keyPressed) {
        keyPressed = false;
        if (buttonState == Pressed) {
            endPress(false, pointerOver ? Hover : Normal);
        }
    }
    return true;
}

graphics::Size Button::getPreferredSize() const {
    const Theme& look = getTheme();
    FontMetrics metrics(font != nullptr ? font : look.font.get());
    return {metrics.advance(label.c_str()) + 2.0f * look.padding,
            metrics.getHeight() + 2.0f * look.padding};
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
    invalidate();
}

void Button::setState(State state) {
    if (buttonState != state) {
        buttonState = state;
        invalidate();
    }
}

// Held, so that a hook that removes the button from its Root leaves it alive for the rest.
void Button::endPress(bool clicks, State after) {
    auto hold = object::Ref<Button>::share(this);
    onReleased();
    if (clicks) {
        onClicked();
    }
    // Set last, so that the hooks run while the state is still Pressed.
    setState(after);
}

} // namespace korvel::gui3d
