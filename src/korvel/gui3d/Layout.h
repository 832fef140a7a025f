#pragma once

#include "korvel/graphics/Geometry.h"
#include "korvel/object/Object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvel::gui3d {

class View;

// How an item of a layout takes room along one axis.
struct Sizing {
    enum Kind : std::uint8_t { Preferred, Fixed, Stretch };

    static constexpr Sizing preferred() { return {Preferred, 0.0f}; }
    static constexpr Sizing fixed(float pixels) { return {Fixed, pixels}; }
    // From its preferred size, the item grows by `share` of the room nobody else takes, and
    // across a box it fills the box.
    static constexpr Sizing stretch(float share = 1.0f) { return {Stretch, share}; }

    Kind kind = Preferred;
    float amount = 0.0f;
};

// Where an item sits in a cell larger than itself, and where a box's items sit when none
// stretches and room is left.
enum class Alignment : std::uint8_t { Start, Center, End };

struct Padding {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Places views and nested layouts inside a rectangle, in the coordinates of the views'
// frames (their Root's, or their parent's). Views and layouts it holds are counted
// references. Every place lies inside the rectangle given, with whole-pixel edges: when
// the rectangle is smaller than the preferred size, items shrink in proportion to their
// sizes, then spacing and padding; nothing gets a negative size and nothing overlaps.
class Layout : public object::Object {
public:
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    ~Layout() override;

    types::String getClassName() const override;

    // Appended after the items already held. A view's preferred size is its own, or else its
    // frame's size when it is added. False, changing nothing, for null or for a layout
    // holding this one.
    bool add(View* view, Sizing width = {}, Sizing height = {},
             Alignment horizontal = Alignment::Start, Alignment vertical = Alignment::Start);
    bool add(Layout* layout, Sizing width = Sizing::stretch(), Sizing height = Sizing::stretch(),
             Alignment horizontal = Alignment::Start, Alignment vertical = Alignment::Start);
    // False when the item is not held here.
    bool remove(View* view);
    bool remove(Layout* layout);
    // Whether `layout` is held here or in a layout held here, at any depth.
    bool contains(const Layout* layout) const;

    void setSpacing(float pixels) { spacing = pixels; }
    void setPadding(const Padding& insets) { padding = insets; }
    float getSpacing() const { return spacing; }
    const Padding& getPadding() const { return padding; }
    std::size_t count() const { return items.size(); }

    virtual graphics::Size getPreferredSize() const = 0;
    virtual void place(const graphics::Rect& area) = 0;

protected:
    struct Item {
        View* view = nullptr;
        Layout* layout = nullptr;
        Sizing width;
        Sizing height;
        Alignment horizontal = Alignment::Start;
        Alignment vertical = Alignment::Start;
        graphics::Size natural;
    };

    // One column or row of cells along an axis: what it asks for, then where it went.
    struct Track {
        float base = 0.0f;
        float share = 0.0f;
        float start = 0.0f;
        float size = 0.0f;
    };

    // The room along one axis: where it begins, how long it is, the padding at either end
    // and the spacing between tracks.
    struct Span {
        float begin = 0.0f;
        float length = 0.0f;
        float lead = 0.0f;
        float trail = 0.0f;
        float spacing = 0.0f;
    };

    Layout() = default;

    // Told after items were added or removed, to size what place() works in.
    virtual void itemsChanged() = 0;

    static graphics::Size preferredOf(const Item& item);
    // The room asked for along one axis.
    static float baseOf(const Sizing& sizing, float preferred);
    // Lays `count` tracks along `span`: each gets its base and its share of what is left, or
    // all shrink when the bases do not fit; `alignment` places the run when nothing takes
    // what is left.
    static void arrange(Track* tracks, std::size_t count, const Span& span, Alignment alignment);
    // Puts the item in its cell, at its size along each axis, no larger than the cell.
    static void placeIn(const Item& item, const graphics::Rect& cell);

    std::vector<Item> items;
    float spacing = 0.0f;
    Padding padding;

private:
    bool append(const Item& item);
    // Takes out the item holding `view` or `layout`, and releases it.
    bool take(View* view, Layout* layout);
};

} // namespace korvel::gui3d
