#pragma once

#include "korvel/gui3d/Layout.h"

namespace korvel::gui3d {

/// Items side by side in a row, or one under another in a column, in the order added, with
/// the spacing between them and the padding around them.
class Box : public Layout {
public:
    /// Items side by side, or one below the other.
    enum Direction : std::uint8_t { Row, Column };

    /// An empty box.
    explicit Box(Direction direction);

    types::String getClassName() const override;

    /// Where the items sit along the box when none stretches and room is left.
    void setAlignment(Alignment along) { alignment = along; }

    /// Which way the items follow each other.
    Direction getDirection() const { return direction; }
    /// Where the items sit when none stretches and room is left.
    Alignment getAlignment() const { return alignment; }

    graphics::Size getPreferredSize() const override;
    void place(const graphics::Rect& area) override;

private:
    void itemsChanged() override;

    Direction direction;
    Alignment alignment = Alignment::Start;
    std::vector<Track> tracks;
};

} // namespace korvel::gui3d
