/*
 * Works a labelled on/off style control from pointer and keyboard input, leaving the mark and the
 * effect of activation to derived classes. A press sets one of two flags, and its release clears
 * the flag before calling onActivated(). Positions are computed on demand from bounds, theme and
 * font metrics; fit() gives the line its font, so it comes before anything that measures the
 * label.
 */
#include "korvel/gui3d/Toggle.h"

#include "korvel/gui/Input.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Paint.h"
#include "korvel/gui3d/Theme.h"
#include "korvel/object/Ref.h"

#include "platform/user.h"

#include <algorithm>
#include <cmath>

namespace korvel::gui3d {

namespace {

// The indicator's side at most, in pixels.
constexpr float IndicatorSide = 18.0f;

} // namespace

Toggle::Toggle(const graphics::Rect& frame, const application::Message& message, const char* label)
    : ValueControl(frame, message), line(label) {
    // Binds derived classes too: drawIndicator() must make no GL call of its own, since the Root
    // may merge this drawing with other views'.
    setDrawsThroughContextOnly(true);
    fit();
}

types::String Toggle::getClassName() const {
    return ValueControl::getClassName() + ":Toggle";
}

bool Toggle::draw() {
    if (context == nullptr) {
        return true;
    }
    const Theme& look = getTheme();
    // Repeated on every draw, so a changed theme font or padding is picked up and setLabel() only
    // has to invalidate.
    fit();
    drawIndicator(getIndicator(), look);
    drawFocusRing();
    line.draw(*context, getBaseline(), enabled ? look.button[0].text : look.disabled.text);
    return true;
}

// Disabled wins over pressed. Mere hovering changes the outline but not the fill.
void Toggle::drawFrame(const graphics::Rect& square, const Theme& look) {
    useColor(*context, !enabled      ? look.disabled.fill
                       : isPressed() ? look.button[1].fill
                                     : look.controlBackground);
    context->fillRect(square);
    useColor(*context, !enabled                     ? look.disabled.outline
                       : isPressed() || pointerOver ? look.button[1].outline
                                                    : look.button[0].outline);
    context->strokeRect(square);
}

bool Toggle::onResized(const graphics::Size&) {
    fit();
    return true;
}

bool Toggle::onKeyDown(int key) {
    if (key == VK_SPACE) {
        setPressed(keyPressed, true);
    }
    return true;
}

bool Toggle::onKeyUp(int key) {
    // Without the flag, a Space pressed elsewhere, or cancelled by onFocusLost(), would activate
    // on release.
    if (key == VK_SPACE && keyPressed) {
        setPressed(keyPressed, false);
        // Keeps the toggle alive until onActivated() returns, even if a handler drops the other
        // references.
        auto hold = object::Ref<Toggle>::share(this);
        onActivated();
    }
    return true;
}

bool Toggle::onMouseButton(const graphics::Point&, unsigned state) {
    if ((state & gui::input::LeftDown) != 0) {
        setPressed(pointerPressed, true);
    } else if ((state & gui::input::LeftUp) != 0 && pointerPressed) {
        setPressed(pointerPressed, false);
        auto hold = object::Ref<Toggle>::share(this);
        onActivated();
    }
    return true;
}

bool Toggle::onMouseEntered(const graphics::Point&, unsigned) {
    if (!pointerOver) {
        pointerOver = true;
        invalidate();
    }
    return true;
}

bool Toggle::onMouseLeft() {
    pointerOver = false;
    // Cancels the press, so coming back and releasing does not activate.
    pointerPressed = false;
    invalidate();
    return true;
}

bool Toggle::onFocusLost() {
    setPressed(keyPressed, false);
    return true;
}

void Toggle::setLabel(const char* text) {
    line.setText(text);
    invalidate();
}

void Toggle::setFont(freetype::Font* newFont) {
    font = newFont;
    fit();
    invalidate();
}

graphics::Rect Toggle::getIndicator() const {
    const float padding = getTheme().padding;
    // With padding 4, a height of 30 leaves 22, cut to 18; a height of 6 gives -2, raised to 0.
    float side = std::clamp(bounds.height - 2.0f * padding, 0.0f, IndicatorSide);
    return {bounds.x + padding, bounds.y + std::round((bounds.height - side) * 0.5f), side, side};
}

graphics::Point Toggle::getBaseline() const {
    graphics::Rect indicator = getIndicator();
    const FontMetrics& metrics = line.getMetrics();
    float middle = (bounds.height - metrics.getAscent() - metrics.getDescent()) * 0.5f;
    return {indicator.x + indicator.width + getTheme().padding,
            std::round(bounds.y + middle + metrics.getAscent())};
}

// Measures the whole label, not the fitted one. With padding 4 and a 50 wide label the width is 12
// + 18 + 50 = 80, from which fit() gets back exactly 50.
graphics::Size Toggle::getPreferredSize() const {
    const float padding = getTheme().padding;
    const FontMetrics& metrics = line.getMetrics();
    return {3.0f * padding + IndicatorSide + metrics.advance(line.getText().c_str()),
            2.0f * padding + std::max(IndicatorSide, metrics.getHeight())};
}

void Toggle::fit() {
    const Theme& look = getTheme();
    line.setFont(font != nullptr ? font : look.font.get());
    graphics::Rect indicator = getIndicator();
    line.fit(bounds.width - (indicator.x + indicator.width) - 2.0f * look.padding, true);
}

void Toggle::setPressed(bool& flag, bool value) {
    if (flag != value) {
        flag = value;
        invalidate();
    }
}

} // namespace korvel::gui3d
