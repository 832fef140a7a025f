/*
 * Draws a round button from stacked discs and turns arrow keys into moves through the group it
 * shares. Construction joins the group and destruction leaves it, because the group lists its
 * members by plain pointer. Whether a button is selected is asked of the group, not stored here.
 * An arrow key ends in the target's onActivated, which also handles direct activation.
 */
#include "korvel/gui3d/RadioButton.h"

#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Paint.h"
#include "korvel/gui3d/Root.h"
#include "korvel/gui3d/Theme.h"

#include "platform/user.h"

#include <cmath>

namespace korvel::gui3d {

namespace {

// A disc of `diameter` centred in `square`, one row of whole pixels at a time.
void fillDisc(Context& context, const graphics::Rect& square, float diameter, const Color& color) {
    useColor(context, color);
    float radius = diameter * 0.5f;
    float centreX = square.x + square.width * 0.5f;
    float top = square.y + std::round((square.height - diameter) * 0.5f);
    for (float row = 0.0f; row < diameter; row += 1.0f) {
        // Each row is as wide as the disc at the row's centre. With diameter 12 in a square 16
        // wide at x = 0, row 0 has dy = -5.5 and half = sqrt(36 - 30.25), about 2.4, so it runs
        // from 6 to 10.
        float dy = row + 0.5f - radius;
        float half = std::sqrt(std::max(radius * radius - dy * dy, 0.0f));
        float left = std::round(centreX - half);
        float right = std::round(centreX + half);
        if (right > left) {
            context.fillRect({left, top + row, right - left, 1.0f});
        }
    }
}

} // namespace

RadioButton::RadioButton(const graphics::Rect& frame, RadioGroup* group, const char* label)
    : RadioButton(frame, application::Message(), group, label) {}

RadioButton::RadioButton(const graphics::Rect& frame, const application::Message& message,
                         RadioGroup* group, const char* label)
    : Toggle(frame, message, label),
      group(group != nullptr ? object::Ref<RadioGroup>::share(group)
                             : object::Ref<RadioGroup>::adopt(new RadioGroup())) {
    this->group->join(this);
}

RadioButton::~RadioButton() {
    // Members are destroyed after this body, so the group is still held here.
    group->leave(this);
}

types::String RadioButton::getClassName() const {
    return Toggle::getClassName() + ":RadioButton";
}

bool RadioButton::onKeyDown(int key) {
    return step(key) || Toggle::onKeyDown(key);
}

bool RadioButton::onKeyRepeat(int key) {
    return step(key) || Toggle::onKeyRepeat(key);
}

bool RadioButton::step(int key) {
    int steps = 0;
    if (key == VK_LEFT || key == VK_UP) {
        steps = -1;
    } else if (key == VK_RIGHT || key == VK_DOWN) {
        steps = 1;
    } else {
        return false;
    }
    // Disabled members are passed over.
    RadioButton* next = this;
    // One full round at most: when the other members are all disabled it ends at this button, and
    // the key is consumed without a change.
    for (std::size_t i = 0; i < group->count(); ++i) {
        next = group->neighbour(next, steps);
        if (next == nullptr || next->isEnabled()) {
            break;
        }
    }
    if (next == nullptr || next == this) {
        return true;
    }
    // Keeps the target alive while the focus change and the activation run.
    auto hold = object::Ref<RadioButton>::share(next);
    if (root != nullptr && next->getRoot() == root) {
        root->setFocus(next);
    }
    if (!next->isSelected()) {
        next->onActivated();
    }
    return true;
}

void RadioButton::onActivated() {
    if (isSelected()) {
        return;
    }
    // The group changes first, so whoever is told by onChanged already finds the new selection.
    group->select(this);
    onChanged(static_cast<double>(group->indexOf(this)));
}

// An outer ring in the outline's colour round the background, and the accent's dot when
// selected.
void RadioButton::drawIndicator(const graphics::Rect& square, const Theme& look) {
    const Color& ring = !enabled                         ? look.disabled.outline
                        : isPressed() || isPointerOver() ? look.button[1].outline
                                                         : look.button[0].outline;
    const Color& inside = !enabled      ? look.disabled.fill
                          : isPressed() ? look.button[1].fill
                                        : look.controlBackground;
    // Each smaller disc is painted over the larger one, so the order matters. A square 16 wide
    // gives discs of 16, 14 and 8, leaving a ring one pixel wide.
    fillDisc(*context, square, square.width, ring);
    fillDisc(*context, square, square.width - 2.0f, inside);
    if (isSelected() && square.width > 8.0f) {
        fillDisc(*context, square, square.width - 8.0f,
                 enabled ? look.button[2].fill : look.disabled.mark);
    }
}

} // namespace korvel::gui3d
