/*
 * Lays items out one after another along a main axis and gives each the full room on the other. A
 * row and a column share the same arithmetic, with width and height swapped. place() turns the
 * items into tracks, has arrange() position them and hands the results to placeIn(). It writes the
 * tracks by index, so itemsChanged() must have sized them to the items first.
 */
#include "korvel/gui3d/Box.h"

#include <algorithm>

namespace korvel::gui3d {

Box::Box(Direction direction) : direction(direction) {}

types::String Box::getClassName() const {
    return Layout::getClassName() + ":Box";
}

graphics::Size Box::getPreferredSize() const {
    bool row = direction == Row;
    float along = 0.0f;
    float across = 0.0f;
    for (const Item& item : items) {
        graphics::Size preferred = preferredOf(item);
        float width = baseOf(item.width, preferred.width);
        float height = baseOf(item.height, preferred.height);
        along += row ? width : height;
        across = std::max(across, row ? height : width);
    }
    // Three items 40 long with a spacing of 5 need 130, with two gaps and not three. The test also
    // keeps an empty box from wrapping the unsigned size() - 1.
    if (items.size() > 1) {
        along += spacing * static_cast<float>(items.size() - 1);
    }
    float horizontal = padding.left + padding.right;
    float vertical = padding.top + padding.bottom;
    return row ? graphics::Size{along + horizontal, across + vertical}
               : graphics::Size{across + horizontal, along + vertical};
}

void Box::place(const graphics::Rect& area) {
    bool row = direction == Row;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const Sizing& sizing = row ? item.width : item.height;
        graphics::Size preferred = preferredOf(item);
        // A weight of zero marks an item that does not stretch.
        tracks[i] = {baseOf(sizing, row ? preferred.width : preferred.height),
                     sizing.kind == Sizing::Stretch ? sizing.amount : 0.0f};
    }
    Span horizontal{area.x, area.width, padding.left, padding.right, spacing};
    Span vertical{area.y, area.height, padding.top, padding.bottom, spacing};
    arrange(tracks.data(), tracks.size(), row ? horizontal : vertical, alignment);

    // Across the box every item has the whole padded room.
    Track across{0.0f, 1.0f};
    arrange(&across, 1, row ? vertical : horizontal, Alignment::Start);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Track& along = tracks[i];
        placeIn(items[i], row ? graphics::Rect{along.start, across.start, along.size, across.size}
                              : graphics::Rect{across.start, along.start, across.size, along.size});
    }
}

void Box::itemsChanged() {
    tracks.resize(items.size());
}

} // namespace korvel::gui3d
