#pragma once

#include "korvel/container/Chain.h"
#include "korvel/gui3d/Layout.h"
#include "korvel/gui3d/View.h"
#include "korvel/object/Ref.h"

namespace korvel::gui3d {

/// A background and a border around views of its own. Its views have it as their parent:
/// their frames are in its coordinates, they move with it and show only inside it, and they
/// get the pointer and the keyboard through their Root as its own views do. Panels nest.
/// Over its background the panel itself takes the pointer, and the wheel turns its views
/// leave. Views anchored to the panel's edges follow its resizes; a layout set on it places
/// its views inside it whenever it is moved or resized.
class Panel : public View {
public:
    /// An empty panel with the given frame in its parent's coordinates.
    explicit Panel(const graphics::Rect& frame);
    ~Panel() override;

    types::String getClassName() const override;
    /// Fills the bounds with the theme's panel background and frames them with its border.
    bool draw() override;
    /// Moves the views inside with the panel, has the anchored ones follow its size and lays
    /// out its layout again.
    bool onResized(const graphics::Size& size) override;
    /// Recomputes the transforms of the views inside too.
    void updateTransform() override;
    container::Chain<View>* getChildren() override;

    /// Puts `view` inside the panel, after the views already there, and into the panel's
    /// Root, if any. False, changing nothing, for null, a view in a Root or a parent already,
    /// the panel itself or a view holding it.
    bool addView(View* view);
    /// Takes a view of the panel out of it and out of its Root; the panel's reference goes,
    /// so the view may be destroyed. False, changing nothing, for a view that is not the
    /// panel's own.
    bool removeView(View* view);
    /// Places the layout's views inside the panel's bounds now and whenever the panel is moved
    /// or resized; null for none.
    void setContentLayout(gui3d::Layout* newLayout);

    /// The panel's views, in drawing order.
    const container::Chain<View>& getViews() const { return views; }
    /// The layout that places the views inside the panel, or null.
    gui3d::Layout* getContentLayout() const { return contentLayout.get(); }

private:
    bool liesIn(const View* view) const;

    container::Chain<View> views;
    object::Ref<gui3d::Layout> contentLayout;
    // The size the anchored views were last placed for.
    graphics::Size placedSize;
};

} // namespace korvel::gui3d
