#pragma once

#include "korvel/application/Handler.h"
#include "korvel/container/Chainable.h"
#include "korvel/graphics/Geometry.h"
#include "korvel/graphics/Transform.h"

#include <cstdint>

namespace korvel::gui3d {

class Context;
class Root;

// An element of a 3D GUI: a rectangle in its Root's coordinates with a coordinate space of
// its own, and hooks for drawing and input that do nothing. Views do not nest; each sits
// directly in its Root's list.
class View : public application::Handler, public container::Chainable<View> {
public:
    // How a view follows a resize of its Root.
    enum Layout : std::uint32_t {
        AnchorLeft = 0x01,
        AnchorRight = 0x02,
        AnchorTop = 0x10,
        AnchorBottom = 0x20,
    };

    explicit View(const graphics::Rect& frame);
    ~View() override;

    types::String getName() const override;
    types::String getClassName() const override;

    virtual graphics::Size getSize() const;
    // Hooks for subclasses; the framework never calls them.
    virtual bool spareHook1();
    virtual bool spareHook2();
    virtual bool onFocusLost();
    virtual bool onAttached();
    virtual bool onDetached();
    // Called once per frame with the model-view matrix set to the root transform.
    virtual bool draw();
    virtual bool onResized(const graphics::Size& size);
    virtual bool onKeyDown(int key);
    virtual bool onKeyUp(int key);
    virtual bool onChar(int code, unsigned modifiers);
    virtual bool onMouseMoved(const graphics::Point& point, unsigned state);
    virtual bool onMouseButton(const graphics::Point& point, unsigned state);
    virtual bool onMouseEntered(const graphics::Point& point, unsigned state);
    virtual bool onMouseLeft();
    virtual bool onNotifyFirst();
    virtual bool onNotifySecond();
    virtual void updateTransform();
    // Whether a click or Tab may give the view the keyboard; controls take it.
    virtual bool takesFocus() const;
    // Called after the view has become its Root's focus view.
    virtual bool onFocusGained();
    // The auto-repeats of a key held down while the view has the focus; onKeyDown comes
    // once per press.
    virtual bool onKeyRepeat(int key);
    // Called when the pointer the view took ends up free again: on the release, through
    // Root::releaseCapture() or when the window loses the pointer.
    virtual bool onCaptureLost();
    // A turn of the wheel over the view, or while it has the pointer: `distance` is 120 a
    // notch, negative towards the user. False leaves it untaken; that is the default.
    virtual bool onMouseWheel(float distance, unsigned state);
    // The size a layout gives the view when it can; (0, 0), the default, has the layout keep
    // the frame's size at the time the view was added.
    virtual graphics::Size getPreferredSize() const;

    // Asks the Root for a frame because the view's look has changed; nothing while the view
    // is in no Root.
    void invalidate();
    bool isFocused() const;

    // To be called after the frame has changed.
    void frameChanged();
    // Takes a new frame and recomputes what follows from it.
    void setFrame(const graphics::Rect& newFrame);
    // Composes the root transform after `view`'s; a Root takes no view with a parent.
    void setParent(View* view);
    void setLayout(std::uint32_t flags) { layout = flags; }
    void setName(const char* text) { name = text; }

    Root* getRoot() const { return root; }
    View* getParent() const { return parent; }
    Context* getContext() const { return context; }
    const graphics::Rect& getBounds() const { return bounds; }
    const graphics::Rect& getFrame() const { return frame; }
    std::uint32_t getLayout() const { return layout; }
    const graphics::Transform<float>& getTransform() const { return transform; }
    const graphics::Transform<float>& getRootTransform() const { return rootTransform; }
    // Whether draw() draws only through the context, with no GL call of its own, so that the
    // Root may merge what it draws with what other such views draw. A view is taken to draw
    // with GL itself unless its class says otherwise.
    bool drawsThroughContextOnly() const { return contextOnly; }

protected:
    void setDrawsThroughContextOnly(bool only) { contextOnly = only; }

    Root* root = nullptr;
    View* parent = nullptr;
    Context* context = nullptr;
    types::String name;
    graphics::Rect bounds;
    graphics::Rect frame;
    graphics::Transform<float> transform;
    graphics::Transform<float> rootTransform;
    std::uint32_t layout = 0;

private:
    bool contextOnly = false;

    friend class Root;

    graphics::Transform<float> composedTransform() const;
};

} // namespace korvel::gui3d
