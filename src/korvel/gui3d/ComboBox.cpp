/*
 * Shows the chosen item in a box and offers the items in a list that opens as a popup of the Root.
 * Keys step through the items directly or open the list; a choice goes through take(), which
 * closes the list, stores the index and reports it with onChanged(). setCurrent() stores without
 * reporting. The list is made at the first opening and kept for later ones, and it counts as open
 * while it has a Root.
 */
#include "korvel/gui3d/ComboBox.h"

#include "korvel/gui/Input.h"
#include "korvel/gui3d/ComboList.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Paint.h"
#include "korvel/gui3d/Root.h"
#include "korvel/gui3d/Theme.h"

#include "platform/user.h"

#include <algorithm>
#include <cmath>

namespace korvel::gui3d {

namespace {

// The arrow's width; it points down, half as high.
constexpr float ArrowWidth = 8.0f;

} // namespace

ComboBox::ComboBox(const graphics::Rect& frame) : ComboBox(frame, application::Message()) {}

ComboBox::ComboBox(const graphics::Rect& frame, const application::Message& message)
    : ValueControl(frame, message), shown("") {
    setDrawsThroughContextOnly(true);
}

ComboBox::~ComboBox() {
    close();
    // The list is reference counted and may outlive the box, so its pointer back is cleared.
    if (list) {
        list->box = nullptr;
    }
}

types::String ComboBox::getClassName() const {
    return ValueControl::getClassName() + ":ComboBox";
}

bool ComboBox::draw() {
    if (context == nullptr) {
        return true;
    }
    const Theme& look = getTheme();
    // Fitted at each draw, because the theme's font or padding may have changed since.
    fit();
    useColor(*context, enabled ? look.controlBackground : look.disabled.fill);
    context->fillRect(bounds);
    useColor(*context, enabled ? look.button[pointerOver || isOpen() ? 1 : 0].outline
                               : look.disabled.outline);
    context->strokeRect(bounds);
    // The arrow is drawn in the text's colour.
    const Color& ink = enabled ? look.button[0].text : look.disabled.text;
    useColor(*context, ink);
    float left = bounds.x + bounds.width - look.padding - ArrowWidth;
    float top = bounds.y + std::round((bounds.height - ArrowWidth * 0.5f) * 0.5f);
    // Four rows, 8, 6, 4 and 2 wide, make the triangle.
    for (float row = 0.0f; row < ArrowWidth * 0.5f; row += 1.0f) {
        context->fillRect({left + row, top + row, ArrowWidth - 2.0f * row, 1.0f});
    }
    drawFocusRing();
    const FontMetrics& metrics = shown.getMetrics();
    float middle = (bounds.height - metrics.getAscent() - metrics.getDescent()) * 0.5f;
    shown.draw(*context,
               {bounds.x + look.padding, std::round(bounds.y + middle + metrics.getAscent())}, ink);
    return true;
}

bool ComboBox::onResized(const graphics::Size&) {
    // An open list was placed and sized from the old frame.
    close();
    fit();
    return true;
}

bool ComboBox::onKeyDown(int key) {
    if (key == VK_SPACE || ((key == VK_DOWN || key == VK_UP) && altHeld())) {
        open();
    } else {
        choose(key);
    }
    return true;
}

bool ComboBox::onKeyRepeat(int key) {
    // Holding Alt+Down opens the list; its repeats must not change the choice as well.
    if (!altHeld()) {
        choose(key);
    }
    return true;
}

bool ComboBox::altHeld() {
    return (gui::input::keyModifiers() & (gui::input::LeftAlt | gui::input::RightAlt)) != 0;
}

void ComboBox::choose(int key) {
    const int last = count() - 1;
    if (last < 0) {
        return;
    }
    // From no choice (-1), Up and Down both lead to item 0. At either end the index stays the
    // same, and take() then just closes the list.
    switch (key) {
    case VK_UP:
        take(std::max(current - 1, 0));
        break;
    case VK_DOWN:
        take(std::min(current + 1, last));
        break;
    case VK_HOME:
        take(0);
        break;
    case VK_END:
        take(last);
        break;
    default:
        break;
    }
}

bool ComboBox::onMouseButton(const graphics::Point&, unsigned state) {
    if ((state & gui::input::LeftDown) != 0) {
        open();
    }
    return true;
}

bool ComboBox::onMouseEntered(const graphics::Point&, unsigned) {
    if (!pointerOver) {
        pointerOver = true;
        invalidate();
    }
    return true;
}

bool ComboBox::onMouseLeft() {
    pointerOver = false;
    invalidate();
    return true;
}

bool ComboBox::onEnabledChanged() {
    if (!enabled) {
        close();
    }
    return true;
}

bool ComboBox::onDetached() {
    // The list hangs on the Root and not on the box, so it has to be taken away separately.
    close();
    return true;
}

void ComboBox::addItem(const char* text) {
    items.push_back(std::make_unique<TextLine>(text));
    if (current < 0) {
        setCurrent(0);
    }
    invalidate();
}

void ComboBox::setFont(freetype::Font* newFont) {
    font = newFont;
    fit();
    invalidate();
}

freetype::Font* ComboBox::getEffectiveFont() const {
    return font != nullptr ? font : getTheme().font.get();
}

graphics::Size ComboBox::getPreferredSize() const {
    const float padding = getTheme().padding;
    FontMetrics metrics(getEffectiveFont());
    float widest = 0.0f;
    for (const std::unique_ptr<TextLine>& item : items) {
        widest = std::max(widest, metrics.advance(item->getText().c_str()));
    }
    // Three paddings: left of the text, between text and arrow, and right of the arrow.
    return {widest + 3.0f * padding + ArrowWidth, metrics.getHeight() + 2.0f * padding};
}

void ComboBox::setCurrent(int index) {
    // An index out of range clears the choice: with 3 items, 3 becomes -1 and the text is empty.
    current = index >= 0 && index < count() ? index : -1;
    shown.setText(current >= 0 ? items[static_cast<std::size_t>(current)]->getText().c_str() : "");
    invalidate();
}

bool ComboBox::isOpen() const {
    return list && list->getRoot() != nullptr;
}

bool ComboBox::open() {
    if (items.empty() || root == nullptr || !enabled || isOpen()) {
        return false;
    }
    // The popup layer is in the Root's coordinates, the box's frame in its parent's.
    const float left = rootTransform.tx;
    const float top = rootTransform.ty;
    int rows = std::min(count(), VisibleRows);
    float height = frame.height * static_cast<float>(rows);
    float below = top + frame.height;
    // A list 120 high for a box 24 high at 550, in a Root 600 high, would end at 694, so it opens
    // above, at 430. With too little room above as well it stays below.
    float y = below + height <= root->getSize().height || top < height ? below : top - height;
    if (!list) {
        list = object::Ref<ComboList>::adopt(new ComboList(*this));
    }
    list->prepare({left, y, frame.width, height}, std::max(current, 0));
    if (!root->addPopup(list.get())) {
        return false;
    }
    invalidate();
    return true;
}

void ComboBox::close() {
    if (isOpen()) {
        // The list's own Root is used, so this does not depend on the box still having one.
        list->getRoot()->removeView(list.get());
        invalidate();
    }
}

void ComboBox::take(int index) {
    // The handler of onChanged() may drop the last other reference to the box.
    auto hold = object::Ref<ComboBox>::share(this);
    close();
    if (index != current && index >= 0 && index < count()) {
        setCurrent(index);
        onChanged(index);
    }
}

void ComboBox::fit() {
    freetype::Font* effective = getEffectiveFont();
    const float padding = getTheme().padding;
    // With a width of 120 and a padding of 4 the shown text gets 100; list items, with no arrow
    // beside them, get 112.
    float width = bounds.width - 3.0f * padding - ArrowWidth;
    shown.setFont(effective);
    shown.fit(width, true);
    for (std::unique_ptr<TextLine>& item : items) {
        item->setFont(effective);
        item->fit(bounds.width - 2.0f * padding, true);
    }
}

} // namespace korvel::gui3d
