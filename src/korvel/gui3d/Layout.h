#pragma once

#include "korvel/graphics/Geometry.h"
#include "korvel/object/Object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvel::gui3d {

class View;

/// How an item of a layout takes room along one axis.
struct Sizing {
    /// The item's preferred size, a fixed number of pixels, or a share of the room left.
    enum Kind : std::uint8_t { Preferred, Fixed, Stretch };

    /// The item's preferred size.
    static constexpr Sizing preferred() { return {Preferred, 0.0f}; }
    /// Exactly `pixels`.
    static constexpr Sizing fixed(float pixels) { return {Fixed, pixels}; }
    /// From its preferred size, the item grows by `share` of the room nobody else takes, and
    /// across a box it fills the box.
    static constexpr Sizing stretch(float share = 1.0f) { return {Stretch, share}; }

    /// How the size is chosen.
    Kind kind = Preferred;
    /// The pixels of a fixed size, or the share of a stretching one.
    float amount = 0.0f;
};

/// Where an item sits in a cell larger than itself, and where a box's items sit when none
/// stretches and room is left.
enum class Alignment : std::uint8_t { Start, Center, End };

/// The room kept free inside a layout's rectangle, on each side.
struct Padding {
    /// Pixels at the left.
    float left = 0.0f;
    /// Pixels at the top.
    float top = 0.0f;
    /// Pixels at the right.
    float right = 0.0f;
    /// Pixels at the bottom.
    float bottom = 0.0f;
};

/// Places views and nested layouts inside a rectangle, in the coordinates of the views'
/// frames (their Root's, or their parent's). Views and layouts it holds are counted
/// references. Every place lies inside the rectangle given, with whole-pixel edges: when
/// the rectangle is smaller than the preferred size, items shrink in proportion to their
/// sizes, then spacing and padding; nothing gets a negative size and nothing overlaps.
class Layout : public object::Object {
public:
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    ~Layout() override;

    types::String getClassName() const override;

    /// Appended after the items already held. A view's preferred size is its own, or else its
    /// frame's size when it is added. False, changing nothing, for null or for a layout
    /// holding this one.
    bool add(View* view, Sizing width = {}, Sizing height = {},
             Alignment horizontal = Alignment::Start, Alignment vertical = Alignment::Start);
    /// Adds a nested layout as the next item, holding it; false for none, this layout or one that
    /// holds it.
    bool add(Layout* layout, Sizing width = Sizing::stretch(), Sizing height = Sizing::stretch(),
             Alignment horizontal = Alignment::Start, Alignment vertical = Alignment::Start);
    /// False when the item is not held here.
    bool remove(View* view);
    /// Takes a nested layout out; false when it was not in this one.
    bool remove(Layout* layout);
    /// Whether `layout` is held here or in a layout held here, at any depth.
    bool contains(const Layout* layout) const;

    /// Sets the room between neighbouring items.
    void setSpacing(float pixels) { spacing = pixels; }
    /// Sets the room kept free inside the rectangle.
    void setPadding(const Padding& insets) { padding = insets; }
    /// The room between neighbouring items.
    float getSpacing() const { return spacing; }
    /// The room kept free inside the rectangle.
    const Padding& getPadding() const { return padding; }
    /// The number of items.
    std::size_t count() const { return items.size(); }

    /// The size the layout asks for: its items' preferred sizes, spacing and padding.
    virtual graphics::Size getPreferredSize() const = 0;
    /// Places every item inside `area`.
    virtual void place(const graphics::Rect& area) = 0;

protected:
    /// One view or nested layout and how it takes room.
    struct Item {
        /// The view, or null for a nested layout.
        View* view = nullptr;
        /// The nested layout, or null for a view.
        Layout* layout = nullptr;
        /// How the item takes room across.
        Sizing width;
        /// How the item takes room down.
        Sizing height;
        /// Where the item sits across a larger cell.
        Alignment horizontal = Alignment::Start;
        /// Where the item sits down a larger cell.
        Alignment vertical = Alignment::Start;
        /// The item's preferred size, kept from the last time it was asked.
        graphics::Size natural;
    };

    /// One column or row of cells along an axis: what it asks for, then where it went.
    struct Track {
        /// What the track asks for before the room left is shared.
        float base = 0.0f;
        /// Its share of the room left.
        float share = 0.0f;
        /// Where it starts, once arranged.
        float start = 0.0f;
        /// How long it is, once arranged.
        float size = 0.0f;
    };

    /// The room along one axis: where it begins, how long it is, the padding at either end
    /// and the spacing between tracks.
    struct Span {
        /// Where the room begins.
        float begin = 0.0f;
        /// How long the room is.
        float length = 0.0f;
        /// Padding before the first track.
        float lead = 0.0f;
        /// Padding after the last track.
        float trail = 0.0f;
        /// Room between tracks.
        float spacing = 0.0f;
    };

    Layout() = default;

    /// Told after items were added or removed, to size what place() works in.
    virtual void itemsChanged() = 0;

    /// The item's preferred size, fixed sizes applied.
    static graphics::Size preferredOf(const Item& item);
    /// The room asked for along one axis.
    static float baseOf(const Sizing& sizing, float preferred);
    /// Lays `count` tracks along `span`: each gets its base and its share of what is left, or
    /// all shrink when the bases do not fit; `alignment` places the run when nothing takes
    /// what is left.
    static void arrange(Track* tracks, std::size_t count, const Span& span, Alignment alignment);
    /// Puts the item in its cell, at its size along each axis, no larger than the cell.
    static void placeIn(const Item& item, const graphics::Rect& cell);

    /// The items, in the order added.
    std::vector<Item> items;
    /// The room between neighbouring items.
    float spacing = 0.0f;
    /// The room kept free inside the rectangle.
    Padding padding;

private:
    bool append(const Item& item);
    // Takes out the item holding `view` or `layout`, and releases it.
    bool take(View* view, Layout* layout);
};

} // namespace korvel::gui3d
