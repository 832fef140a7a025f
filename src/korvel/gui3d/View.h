#pragma once

#include "korvel/application/Handler.h"
#include "korvel/container/Chain.h"
#include "korvel/container/Chainable.h"
#include "korvel/graphics/Geometry.h"
#include "korvel/graphics/Transform.h"

#include <cstdint>

namespace korvel::gui3d {

class Context;
class Root;

/// An element of a 3D GUI: a rectangle in its parent's coordinates (its Root's at the top)
/// with a coordinate space of its own, and hooks for drawing and input that do nothing. A
/// view sits directly in its Root's list, or in a view that holds others (a Panel), which is
/// then its parent.
class View : public application::Handler, public container::Chainable<View> {
public:
    /// How a view follows a resize of its Root.
    enum Layout : std::uint32_t {
        AnchorLeft = 0x01,
        AnchorRight = 0x02,
        AnchorTop = 0x10,
        AnchorBottom = 0x20,
    };

    /// A view with the given frame in its parent's coordinates, not yet in a Root.
    explicit View(const graphics::Rect& frame);
    ~View() override;

    types::String getName() const override;
    types::String getClassName() const override;

    /// The size of the view's frame.
    virtual graphics::Size getSize() const;
    /// Hooks for subclasses; the framework never calls them.
    virtual bool spareHook1();
    /// A second hook for subclasses; the framework never calls it.
    virtual bool spareHook2();
    /// Hook: the view lost the keyboard focus.
    virtual bool onFocusLost();
    /// Hook: the view joined a Root.
    virtual bool onAttached();
    /// Hook: the view left its Root.
    virtual bool onDetached();
    /// Called once per frame with the model-view matrix set to the root transform.
    virtual bool draw();
    /// Hook: the view has a new size.
    virtual bool onResized(const graphics::Size& size);
    /// Hook: a key went down (virtual key code); true when taken.
    virtual bool onKeyDown(int key);
    /// Hook: a key came up (virtual key code); true when taken.
    virtual bool onKeyUp(int key);
    /// Hook: a character was typed; true when taken.
    virtual bool onChar(int code, unsigned modifiers);
    /// Hook: the pointer moved to `point`, in the view's coordinates; true when taken.
    virtual bool onMouseMoved(const graphics::Point& point, unsigned state);
    /// Hook: a pointer button went down or up at `point`; true when taken.
    virtual bool onMouseButton(const graphics::Point& point, unsigned state);
    /// Hook: the pointer came into the view.
    virtual bool onMouseEntered(const graphics::Point& point, unsigned state);
    /// Hook: the pointer left the view.
    virtual bool onMouseLeft();
    /// Hook: the first of the Root's two notifications to all views.
    virtual bool onNotifyFirst();
    /// Hook: the second of the Root's two notifications to all views.
    virtual bool onNotifySecond();
    /// Recomputes the view's transforms from its frame and its parent's.
    virtual void updateTransform();
    /// Whether a click or Tab may give the view the keyboard; controls take it.
    virtual bool takesFocus() const;
    /// Called after the view has become its Root's focus view.
    virtual bool onFocusGained();
    /// The auto-repeats of a key held down while the view has the focus; onKeyDown comes
    /// once per press.
    virtual bool onKeyRepeat(int key);
    /// Called when the pointer the view took ends up free again: on the release, through
    /// Root::releaseCapture() or when the window loses the pointer.
    virtual bool onCaptureLost();
    /// A turn of the wheel over the view, or while it has the pointer: `distance` is 120 a
    /// notch, negative towards the user. False leaves it untaken; that is the default.
    virtual bool onMouseWheel(float distance, unsigned state);
    /// The size a layout gives the view when it can; (0, 0), the default, has the layout keep
    /// the frame's size at the time the view was added.
    virtual graphics::Size getPreferredSize() const;
    /// The views inside this one, in drawing and input order, drawn after it and clipped to
    /// its bounds; null, the default, for a view that holds none.
    virtual container::Chain<View>* getChildren();

    /// Asks the Root for a frame because the view's look has changed; nothing while the view
    /// is in no Root.
    void invalidate();
    /// Whether the view has its Root's keyboard focus.
    bool isFocused() const;
    /// Whether the view takes input: the pointer, the keys, the focus. Views do; a control
    /// can be disabled (Control::setEnabled), and the Root then passes it over.
    bool isEnabled() const { return enabled; }

    /// To be called after the frame has changed.
    void frameChanged();
    /// Takes a new frame and recomputes what follows from it.
    void setFrame(const graphics::Rect& newFrame);
    /// Composes the root transform after `view`'s; a Root takes no view with a parent.
    void setParent(View* view);
    /// Moves or stretches the frame by the anchor flags, after the parent's size has changed
    /// by (dx, dy).
    void followResize(float dx, float dy);
    /// Sets the anchor flags that say how the view follows its parent's size.
    void setLayout(std::uint32_t flags) { layout = flags; }
    /// Names the view.
    void setName(const char* text) { name = text; }

    /// The Root the view is in, or null.
    Root* getRoot() const { return root; }
    /// The view the view is in, or null at the top of its Root.
    View* getParent() const { return parent; }
    /// The 3D GUI context the view draws with, or null outside a Root.
    Context* getContext() const { return context; }
    /// The view's rectangle in its own coordinates.
    const graphics::Rect& getBounds() const { return bounds; }
    /// The view's rectangle in its parent's coordinates.
    const graphics::Rect& getFrame() const { return frame; }
    /// The anchor flags.
    std::uint32_t getLayout() const { return layout; }
    /// From the view's coordinates to its parent's.
    const graphics::Transform<float>& getTransform() const { return transform; }
    /// From the view's coordinates to its Root's.
    const graphics::Transform<float>& getRootTransform() const { return rootTransform; }
    /// The box around the view's bounds in its Root's coordinates.
    graphics::Rect getRootFrame() const;
    /// Whether draw() draws only through the context, with no GL call of its own, so that the
    /// Root may merge what it draws with what other such views draw. A view is taken to draw
    /// with GL itself unless its class says otherwise.
    bool drawsThroughContextOnly() const { return contextOnly; }

protected:
    /// Says whether the view draws through its context alone, so its drawing can be merged.
    void setDrawsThroughContextOnly(bool only) { contextOnly = only; }

    /// The Root the view is in.
    Root* root = nullptr;
    /// The view the view is in.
    View* parent = nullptr;
    /// The 3D GUI context the view draws with.
    Context* context = nullptr;
    /// The view's name.
    types::String name;
    /// The rectangle in the view's own coordinates.
    graphics::Rect bounds;
    /// The rectangle in the parent's coordinates.
    graphics::Rect frame;
    /// From the view's coordinates to its parent's.
    graphics::Transform<float> transform;
    /// From the view's coordinates to its Root's.
    graphics::Transform<float> rootTransform;
    /// The anchor flags.
    std::uint32_t layout = 0;
    /// Whether the view takes input.
    bool enabled = true;

private:
    bool contextOnly = false;

    friend class Root;

    graphics::Transform<float> composedTransform() const;
};

} // namespace korvel::gui3d
