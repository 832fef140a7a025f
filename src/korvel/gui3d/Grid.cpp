/*
 * Lays items out row by row in a fixed number of columns, each column as wide and each row as high
 * as its neediest item asks. itemsChanged() sets the number of tracks, which both measuring and
 * placing rely on, so it has to run after the items change and before either. Measuring adds up
 * the tracks' bases; placing has arrange() turn them into positions and sizes.
 */
#include "korvel/gui3d/Grid.h"

#include <algorithm>

namespace korvel::gui3d {

namespace {

// The test for 0 matters because count - 1 would wrap around; three tracks have two gaps.
float gapsBetween(std::size_t count, float spacing) {
    return count > 1 ? spacing * static_cast<float>(count - 1) : 0.0f;
}

} // namespace

// At least one column is kept, since the row and column of an item come from dividing by this
// number.
Grid::Grid(std::uint32_t columns) : columns(std::max<std::uint32_t>(columns, 1)) {}

types::String Grid::getClassName() const {
    return Layout::getClassName() + ":Grid";
}

std::uint32_t Grid::getRows() const {
    // Rounds up, so a part-filled row counts: 7 items in 3 columns give (7 + 2) / 3 = 3.
    return static_cast<std::uint32_t>((items.size() + columns - 1) / columns);
}

void Grid::widen(Track& track, const Sizing& sizing, float base) {
    track.base = std::max(track.base, base);
    // The largest share wins rather than the sum, so stretching items of 1 and 2 give their track
    // 2.
    if (sizing.kind == Sizing::Stretch) {
        track.share = std::max(track.share, sizing.amount);
    }
}

Layout::Track Grid::columnTrack(std::size_t index) const {
    Track track;
    for (std::size_t i = index; i < items.size(); i += columns) {
        widen(track, items[i].width, baseOf(items[i].width, preferredOf(items[i]).width));
    }
    return track;
}

Layout::Track Grid::rowTrack(std::size_t index) const {
    Track track;
    // The last row may be short: with 7 items in 3 columns, row 2 ends at 7, not 9.
    std::size_t end = std::min(items.size(), (index + 1) * columns);
    for (std::size_t i = index * columns; i < end; ++i) {
        widen(track, items[i].height, baseOf(items[i].height, preferredOf(items[i]).height));
    }
    return track;
}

graphics::Size Grid::around(float width, float height) const {
    return {width + padding.left + padding.right + gapsBetween(columnTracks.size(), spacing),
            height + padding.top + padding.bottom + gapsBetween(rowTracks.size(), spacing)};
}

graphics::Size Grid::getPreferredSize() const {
    float width = 0.0f;
    float height = 0.0f;
    for (std::size_t c = 0; c < columnTracks.size(); ++c) {
        width += columnTrack(c).base;
    }
    for (std::size_t r = 0; r < rowTracks.size(); ++r) {
        height += rowTrack(r).base;
    }
    return around(width, height);
}

void Grid::place(const graphics::Rect& area) {
    for (std::size_t c = 0; c < columnTracks.size(); ++c) {
        columnTracks[c] = columnTrack(c);
    }
    for (std::size_t r = 0; r < rowTracks.size(); ++r) {
        rowTracks[r] = rowTrack(r);
    }
    // The tracks' start and size, read for each item below, are set here from the bases and shares
    // just gathered.
    arrange(columnTracks.data(), columnTracks.size(),
            {area.x, area.width, padding.left, padding.right, spacing}, Alignment::Start);
    arrange(rowTracks.data(), rowTracks.size(),
            {area.y, area.height, padding.top, padding.bottom, spacing}, Alignment::Start);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Track& column = columnTracks[i % columns];
        const Track& row = rowTracks[i / columns];
        placeIn(items[i], {column.start, row.start, column.size, row.size});
    }
}

void Grid::itemsChanged() {
    // With fewer items than columns, the empty columns get no track and so add no spacing.
    columnTracks.resize(std::min<std::size_t>(items.size(), columns));
    rowTracks.resize(getRows());
}

} // namespace korvel::gui3d
