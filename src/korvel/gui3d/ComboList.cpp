/*
 * Shows a combo box's items as a window of rows sliding over the whole list, and turns keys,
 * pointer and wheel into a highlight and a scroll position. Both are indices into the box's items,
 * not places on screen; drawing subtracts one from the other. Moving the pointer or pressing Up
 * and Down only changes the highlight, while Enter or a released left button hands an index to the
 * box.
 */
#include "korvel/gui3d/ComboList.h"

#include "korvel/gui/Input.h"
#include "korvel/gui3d/ComboBox.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Paint.h"
#include "korvel/gui3d/Theme.h"
#include "korvel/object/Ref.h"

#include "platform/user.h"

#include <algorithm>
#include <cmath>

namespace korvel::gui3d {

ComboList::ComboList(ComboBox& box) : View({}), box(&box) {
    setDrawsThroughContextOnly(true);
}

// With 20 items and 8 rows, index 10 puts item 6 first; index 2 asks for -2, which scrollTo()
// raises to 0.
void ComboList::prepare(const graphics::Rect& area, int index) {
    setFrame(area);
    highlighted = index;
    // The current choice in view, in the middle when the list scrolls.
    scrollTo(highlighted - getRows() / 2);
}

types::String ComboList::getClassName() const {
    return View::getClassName() + ":ComboList";
}

int ComboList::getRows() const {
    return box != nullptr ? std::min(box->count(), ComboBox::VisibleRows) : 0;
}

float ComboList::rowHeight() const {
    int rows = getRows();
    // With no rows the full height is returned, which avoids a division by zero.
    return rows > 0 ? bounds.height / static_cast<float>(rows) : bounds.height;
}

bool ComboList::draw() {
    if (box == nullptr || context == nullptr) {
        return true;
    }
    const Theme& look = box->getTheme();
    const float height = rowHeight();
    useColor(*context, look.controlBackground);
    context->fillRect(bounds);
    int row = highlighted - first;
    // The wheel can scroll the highlighted item out of view; then no row is filled.
    if (row >= 0 && row < getRows()) {
        const Color& fill = look.button[1].fill;
        useColor(*context, fill);
        context->fillRect(
            {bounds.x, bounds.y + height * static_cast<float>(row), bounds.width, height});
    }
    const Color& outline = look.button[1].outline;
    useColor(*context, outline);
    context->strokeRect(bounds);
    for (int i = 0; i < getRows(); ++i) {
        TextLine& line = *box->items[static_cast<std::size_t>(first + i)];
        const FontMetrics& metrics = line.getMetrics();
        // A row 20 high with ascent 11 and descent 4 leaves 2.5 above the text, so its baseline,
        // 13.5 below the row's top, is rounded to a whole pixel.
        float middle = (height - metrics.getAscent() - metrics.getDescent()) * 0.5f;
        line.draw(*context,
                  {bounds.x + look.padding, std::round(bounds.y + height * static_cast<float>(i) +
                                                       middle + metrics.getAscent())},
                  look.button[0].text);
    }
    return true;
}

bool ComboList::onKeyDown(int key) {
    if (box == nullptr) {
        return false;
    }
    switch (key) {
    case VK_UP:
        highlight(highlighted - 1);
        return true;
    case VK_DOWN:
        highlight(highlighted + 1);
        return true;
    case VK_RETURN: {
        // Keeps the list alive through take(), which closes it.
        auto hold = object::Ref<ComboList>::share(this);
        box->take(highlighted);
        return true;
    }
    default:
        // Other keys stay the box's, which keeps the focus.
        return key != VK_TAB;
    }
}

bool ComboList::onKeyRepeat(int key) {
    return (key == VK_UP || key == VK_DOWN) && onKeyDown(key);
}

bool ComboList::onMouseMoved(const graphics::Point& point, unsigned) {
    int row = rowAt(point);
    if (row != highlighted) {
        highlighted = row;
        invalidate();
    }
    return true;
}

bool ComboList::onMouseButton(const graphics::Point& point, unsigned state) {
    if (box != nullptr && (state & gui::input::LeftUp) != 0) {
        auto hold = object::Ref<ComboList>::share(this);
        box->take(rowAt(point));
    }
    return true;
}

bool ComboList::onMouseWheel(float distance, unsigned) {
    // A distance of 240 is two notches of 120 and lowers `first` by 2; the highlight keeps its
    // index.
    scrollTo(first - static_cast<int>(distance / WHEEL_DELTA));
    return true;
}

bool ComboList::onDetached() {
    if (box != nullptr) {
        box->invalidate();
    }
    return true;
}

void ComboList::highlight(int index) {
    if (box == nullptr) {
        return;
    }
    // The range is valid only while the box has an item.
    highlighted = std::clamp(index, 0, box->count() - 1);
    if (highlighted < first) {
        scrollTo(highlighted);
    } else if (highlighted >= first + getRows()) {
        // Scrolls just far enough: with 8 rows from item 0, highlighting item 8 makes item 1 the
        // first.
        scrollTo(highlighted - getRows() + 1);
    }
    invalidate();
}

void ComboList::scrollTo(int row) {
    // The highest `first` that still fills the window: 20 items in 8 rows give 12, showing items
    // 12 to 19.
    int last = box != nullptr ? box->count() - getRows() : 0;
    first = std::clamp(row, 0, std::max(last, 0));
    invalidate();
}

int ComboList::rowAt(const graphics::Point& point) const {
    int row = static_cast<int>(std::floor((point.y - bounds.y) / rowHeight()));
    // Points above or below the rows count as the nearest row shown.
    return first + std::clamp(row, 0, std::max(getRows() - 1, 0));
}

} // namespace korvel::gui3d
