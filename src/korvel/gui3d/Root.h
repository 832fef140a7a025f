#pragma once

#include "korvel/application/Messenger.h"
#include "korvel/container/Chain.h"
#include "korvel/graphics/Geometry.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/View.h"

#include "platform/user.h"

namespace korvel::graphics3d {
class Context;
} // namespace korvel::graphics3d

namespace korvel::gui3d {

// One 3D GUI on an OpenGL view: it takes over the view's window procedure, turns the
// window's size, key and mouse messages into calls of its own operations, which route
// them to its views, and draws the views in list order in one 2D pass. Until activate()
// input passes straight through to the window's previous procedure.
class Root : public application::Messenger {
public:
    // Built on the thread whose current rendering context draws into the hooked window.
    explicit Root(graphics3d::Context* renderingContext);
    ~Root() override;

    types::String getName() const override;
    bool isValid() const override;
    types::String getClassName() const override;

    // A Root has no message queue: it drops what it is given.
    bool postMessage(application::Handler* handler, application::Message* message) override;
    bool postMessage2(application::Handler* handler, application::Message* message) override;
    bool canPost() override;

    virtual bool drawBackground();
    virtual bool onResized(const graphics::Size& newSize);
    virtual bool onKeyDown(int key);
    virtual bool onKeyUp(int key);
    virtual bool onChar(int code, unsigned modifiers);
    virtual bool onMouseMoved(const graphics::Point& point, unsigned state);
    virtual bool onMouseButton(const graphics::Point& point, unsigned state);
    virtual bool onMouseWheel(float distance, unsigned state);
    virtual bool onMouseEntered(const graphics::Point& point, unsigned state);
    virtual bool onMouseLeft();
    virtual bool notifyAllFirst();
    virtual bool notifyAllSecond();

    void activate();
    // False, changing nothing, for a view that is in a Root already or has a parent.
    bool addView(View* view);
    // False, changing nothing, for a view that is not in this Root or has a parent. The
    // Root's references go; the view may be destroyed.
    bool removeView(View* view);
    // Keyboard input goes to `view`, or to the Root itself for null; the view losing the
    // focus is told. False for a view that is not in this Root.
    bool setFocus(View* view);
    // Draws the GUI with the GL context current, before the buffers are swapped.
    void draw();

    const graphics::Size& getSize() const { return size; }
    Context& getContext() { return context; }
    const container::Chain<View>& getViews() const { return views; }
    View* getFocus() const { return focus; }
    View* getHover() const { return hover; }
    bool isActive() const { return active; }
    bool isMouseInside() const { return pointer.isInside(); }
    HWND getHwnd() const { return hwnd; }

    static LRESULT CALLBACK windowProcedure(HWND handle, UINT message, WPARAM wParam,
                                            LPARAM lParam);

private:
    friend class View;

    // A view going away while still in the Root is no longer focus or hover.
    void forget(View* view);
    LRESULT passOn(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleWindowMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleSize(HWND handle, WPARAM wParam, LPARAM lParam);
    LRESULT dispatch(const gui::input::Event& event);
    template <typename... Args>
    void routeKey(bool (View::*viewHook)(Args...), bool (Root::*ownHook)(Args...), Args... args);
    void pointerMoved(const gui::input::Event& move);
    void leaveHover();

    types::String name;
    graphics::Size size;
    graphics::Size previousSize;
    Context context;
    container::Chain<View> views;
    View* focus = nullptr;
    View* hover = nullptr;
    bool active = false;
    HWND hwnd = nullptr;
    WNDPROC previousWindowProcedure = nullptr;
    gui::input::Tracking pointer;
    // Set by a resize, which may move views under a resting pointer; cleared by a move.
    bool hoverStale = false;
};

} // namespace korvel::gui3d
