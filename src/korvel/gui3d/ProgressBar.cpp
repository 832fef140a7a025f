#include "korvel/gui3d/ProgressBar.h"

#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Paint.h"

#include <algorithm>
#include <cmath>

namespace korvel::gui3d {

namespace {

void fill(Context& context, const Color& color, const graphics::Rect& r) {
    useColor(context, color);
    context.fillRect(r);
}

} // namespace

ProgressBar::ProgressBar(const graphics::Rect& frame) : View(frame) {
    setDrawsThroughContextOnly(true);
}

types::String ProgressBar::getClassName() const {
    return View::getClassName() + ":ProgressBar";
}

bool ProgressBar::draw() {
    if (context == nullptr) {
        return true;
    }
    float filled = std::round(bounds.width * getFraction());
    fill(*context, colors.track, bounds);
    if (filled > 0.0f) {
        fill(*context, colors.bar, {bounds.x, bounds.y, filled, bounds.height});
    }
    useColor(*context, colors.outline);
    context->strokeRect(bounds);
    return true;
}

graphics::Size ProgressBar::getPreferredSize() const {
    return {120.0f, 16.0f};
}

void ProgressBar::setRange(float newMinimum, float newMaximum) {
    minimum = newMinimum;
    maximum = std::max(newMinimum, newMaximum);
    setValue(value);
}

void ProgressBar::setValue(float newValue) {
    value = std::isnan(newValue) ? minimum : std::clamp(newValue, minimum, maximum);
}

float ProgressBar::getFraction() const {
    return maximum > minimum ? (value - minimum) / (maximum - minimum) : 0.0f;
}

} // namespace korvel::gui3d
