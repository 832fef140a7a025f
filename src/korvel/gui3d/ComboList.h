#pragma once

#include "korvel/gui3d/View.h"

namespace korvel::gui3d {

class ComboBox;

/// The open list of a combo box, in the popup layer: the rows from `first`, the highlighted
/// one filled.
class ComboList : public View {
public:
    /// The list of `box`, placed and highlighted before each opening.
    explicit ComboList(ComboBox& box);

    types::String getClassName() const override;
    bool draw() override;
    bool onKeyDown(int key) override;
    bool onKeyRepeat(int key) override;
    bool onMouseMoved(const graphics::Point& point, unsigned state) override;
    bool onMouseButton(const graphics::Point& point, unsigned state) override;
    bool onMouseWheel(float distance, unsigned state) override;
    bool onDetached() override;

    /// The highlighted item's index.
    int getHighlighted() const { return highlighted; }
    /// The index of the first row shown.
    int getFirst() const { return first; }
    /// The rows shown.
    int getRows() const;

private:
    friend class ComboBox;

    // Placed at `area` with `index` highlighted, in view, before the box shows the list again.
    void prepare(const graphics::Rect& area, int index);

    float rowHeight() const;
    // The highlight on `index`, scrolled into view.
    void highlight(int index);
    void scrollTo(int row);
    int rowAt(const graphics::Point& point) const;

    // Cleared by the box when it goes first.
    ComboBox* box;
    int highlighted = 0;
    int first = 0;
};

} // namespace korvel::gui3d
