/*
 * Keeps a three-valued state and draws its mark. Activation sets the state and then reports it
 * through onChanged(), while a call to setState() alone redraws without reporting.
 */
#include "korvel/gui3d/CheckBox.h"

#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Paint.h"
#include "korvel/gui3d/Theme.h"

#include <algorithm>
#include <cmath>

namespace korvel::gui3d {

CheckBox::CheckBox(const graphics::Rect& frame, const char* label)
    : CheckBox(frame, application::Message(), label) {}

CheckBox::CheckBox(const graphics::Rect& frame, const application::Message& message,
                   const char* label)
    : Toggle(frame, message, label) {}

types::String CheckBox::getClassName() const {
    return Toggle::getClassName() + ":CheckBox";
}

void CheckBox::setState(State newState) {
    if (newState != checkState) {
        checkState = newState;
        invalidate();
    }
}

void CheckBox::onActivated() {
    // A mixed box becomes checked, since only Checked leads to Unchecked.
    setState(checkState == Checked ? Unchecked : Checked);
    onChanged(checkState);
}

// The mark is a square inset in the box, the mixed bar a third of the box high across it.
void CheckBox::drawIndicator(const graphics::Rect& square, const Theme& look) {
    drawFrame(square, look);
    if (checkState == Unchecked) {
        return;
    }
    // A square of 16 gets an inset of 3 and a mark of 10; one of 6 has no room left and shows no
    // mark.
    float inset = std::max(3.0f, std::round(square.width * 0.2f));
    graphics::Rect mark{square.x + inset, square.y + inset, square.width - 2.0f * inset,
                        square.height - 2.0f * inset};
    if (mark.width <= 0.0f) {
        return;
    }
    if (checkState == Mixed) {
        // In a square of 16 the bar is 5 high and starts 6 down, 5.5 rounded up.
        float bar = std::max(2.0f, std::round(square.height / 3.0f));
        mark.y = square.y + std::round((square.height - bar) * 0.5f);
        mark.height = bar;
    }
    const Color& accent = enabled ? look.button[2].fill : look.disabled.mark;
    useColor(*context, accent);
    context->fillRect(mark);
}

} // namespace korvel::gui3d
