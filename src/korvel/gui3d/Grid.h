#pragma once

#include "korvel/gui3d/Layout.h"

namespace korvel::gui3d {

/// Items in cells of a fixed number of columns, filled row by row in the order added. A
/// column is as wide as its widest item asks and a row as high as its highest; a column or
/// row holding an item that stretches along it takes the largest such share of the room left.
class Grid : public Layout {
public:
    /// At least one column.
    explicit Grid(std::uint32_t columns);

    types::String getClassName() const override;

    /// The number of columns.
    std::uint32_t getColumns() const { return columns; }
    /// The number of rows the items fill.
    std::uint32_t getRows() const;

    graphics::Size getPreferredSize() const override;
    void place(const graphics::Rect& area) override;

private:
    void itemsChanged() override;
    // Widens `track` to what an item asks along the axis of `sizing`.
    static void widen(Track& track, const Sizing& sizing, float base);
    // What the column or row at `index` asks for, from the items in it.
    Track columnTrack(std::size_t index) const;
    Track rowTrack(std::size_t index) const;
    // The padding and spacing of both axes around the sum of the tracks' bases.
    graphics::Size around(float width, float height) const;

    std::uint32_t columns;
    std::vector<Track> columnTracks;
    std::vector<Track> rowTracks;
};

} // namespace korvel::gui3d
