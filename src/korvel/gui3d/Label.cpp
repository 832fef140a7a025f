#include "korvel/gui3d/Label.h"

#include <cmath>

namespace korvel::gui3d {

namespace {

// The share of the font's nominal height a button's label baseline sits below its middle.
constexpr float BaselineDrop = 0.33f;

} // namespace

Label::Label(const graphics::Rect& frame, const char* text) : View(frame), line(text) {
    setDrawsThroughContextOnly(true);
    fit();
}

types::String Label::getClassName() const {
    return View::getClassName() + ":Label";
}

bool Label::draw() {
    if (context != nullptr) {
        line.draw(*context, getBaseline(), color);
    }
    return true;
}

bool Label::onResized(const graphics::Size&) {
    fit();
    return true;
}

void Label::setText(const char* newText) {
    line.setText(newText);
}

void Label::setFont(freetype::Font* newFont) {
    line.setFont(newFont);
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
    const FontMetrics& metrics = line.getMetrics();
    return {metrics.advance(line.getText().c_str(), line.getEncoding()), metrics.getHeight()};
}

graphics::Point Label::getBaseline() const {
    const FontMetrics& metrics = line.getMetrics();
    float shownWidth = line.getShownWidth();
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
    line.fit(bounds.width, overflow == Ellipsis);
}

} // namespace korvel::gui3d
