#include "korvel/gui3d/Label.h"

#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"

#include <GL/gl.h>

#include <cmath>

namespace korvel::gui3d {

namespace {

// The share of the font's nominal height a button's label baseline sits below its middle.
constexpr float BaselineDrop = 0.33f;

} // namespace

Label::Label(const graphics::Rect& frame, const char* text) : View(frame), text(text) {
    fit();
}

Label::~Label() {
    if (fontMap != nullptr) {
        fontMap->release();
    }
}

types::String Label::getClassName() const {
    return View::getClassName() + ":Label";
}

bool Label::draw() {
    if (font == nullptr || context == nullptr || shown.empty()) {
        return true;
    }
    if (fontMap == nullptr) {
        fontMap = context->fontCache.get(font);
        fontMap->acquire();
    }
    context->setColor(color);
    glColor3f(color.red, color.green, color.blue);
    context->setFontMap(fontMap);
    context->drawText(getBaseline(), shown.c_str());
    return true;
}

bool Label::onResized(const graphics::Size&) {
    fit();
    return true;
}

void Label::setText(const char* newText) {
    text = newText;
    fit();
}

void Label::setFont(freetype::Font* newFont) {
    font = newFont;
    metrics = FontMetrics(newFont);
    if (fontMap != nullptr) {
        fontMap->release();
        fontMap = nullptr;
    }
    fit();
}

void Label::setAlignment(Horizontal newHorizontal, Vertical newVertical) {
    horizontal = newHorizontal;
    vertical = newVertical;
}

void Label::setOverflow(Overflow newOverflow) {
    overflow = newOverflow;
    fit();
}

graphics::Size Label::getPreferredSize() const {
    return {metrics.advance(text.c_str()), metrics.getHeight()};
}

graphics::Point Label::getBaseline() const {
    float x = 0.0f;
    if (horizontal == Center) {
        x = (bounds.width - shownWidth) * 0.5f;
    } else if (horizontal == Right) {
        x = bounds.width - shownWidth;
    }
    float y = metrics.getAscent();
    if (vertical == Middle) {
        y += (bounds.height - metrics.getAscent() - metrics.getDescent()) * 0.5f;
    } else if (vertical == Baseline) {
        y = bounds.height * 0.5f + BaselineDrop * metrics.getHeight();
    }
    // On whole pixels, as the glyphs' cells are.
    return {std::round(bounds.x + x), std::round(bounds.y + y)};
}

void Label::fit() {
    shownWidth = metrics.fit(text.c_str(), bounds.width, overflow == Ellipsis, shown);
}

} // namespace korvel::gui3d
