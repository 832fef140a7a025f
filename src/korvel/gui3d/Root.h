#pragma once

#include "korvel/application/Messenger.h"
#include "korvel/container/Chain.h"
#include "korvel/graphics/Geometry.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Layout.h"
#include "korvel/gui3d/Theme.h"
#include "korvel/gui3d/View.h"
#include "korvel/object/Ref.h"

#include <array>
#include <cstdint>

#include "platform/user.h"

namespace korvel::graphics3d {
class Context;
} // namespace korvel::graphics3d

namespace korvel::gui3d {

/// One 3D GUI on an OpenGL view: it takes over the view's window procedure, turns the
/// window's size, key and mouse messages into calls of its own operations, which route
/// them to its views, and draws the views in list order in one 2D pass. Until activate()
/// input passes straight through to the window's previous procedure.
///
/// Above the views lies the popup layer: its views are drawn after all others and offered
/// pointer and keys first. A press outside every popup closes them all and goes no further;
/// Escape closes the last one. A view may take the pointer while a mouse button is held
/// (setCapture); the keyboard goes to the focus view, which a left press on a focusable view
/// and Tab or Shift+Tab choose. A change of any view's look asks the OpenGL view for one frame.
///
/// The views inside a view that holds others (a Panel) are the Root's too: they are drawn
/// after their holder and clipped to it, offered the pointer before it, and take hover,
/// focus and capture as the Root's own views do; Tab goes through them in the holder's place.
/// The Root's lists hold only views without a parent.
class Root : public application::Messenger {
public:
    /// Built on the thread of the hooked window, with the rendering context that draws into
    /// it current; throws Gui3dException anywhere else.
    explicit Root(graphics3d::Context* renderingContext);
    ~Root() override;

    types::String getName() const override;
    bool isValid() const override;
    types::String getClassName() const override;

    /// A Root has no message queue: it drops what it is given.
    bool postMessage(application::Handler* handler, application::Message* message) override;
    /// Drops the message, as postMessage() does.
    bool postMessage2(application::Handler* handler, application::Message* message) override;
    /// False: a Root has no message queue.
    bool canPost() override;

    /// Draws what lies behind the views; nothing by default.
    virtual bool drawBackground();
    /// Hook: the OpenGL view has a new size.
    virtual bool onResized(const graphics::Size& newSize);
    /// Hook: a key press no view took; true by default.
    virtual bool onKeyDown(int key);
    /// Hook: a key release no view took; true by default.
    virtual bool onKeyUp(int key);
    /// Hook: a typed character no view took; true by default.
    virtual bool onChar(int code, unsigned modifiers);
    /// Offers a pointer move to the views under it, popups first, and updates the hover view.
    virtual bool onMouseMoved(const graphics::Point& point, unsigned state);
    /// Offers a button press or release to the views under the pointer, popups first.
    virtual bool onMouseButton(const graphics::Point& point, unsigned state);
    /// Hands a wheel turn to the view that has the pointer captured, or else the hover view;
    /// one that leaves it untaken passes it to the view holding it.
    virtual bool onMouseWheel(float distance, unsigned state);
    /// The pointer came into the OpenGL view: the view under it hears that it entered.
    virtual bool onMouseEntered(const graphics::Point& point, unsigned state);
    /// The pointer left the OpenGL view: the hover view hears that it left.
    virtual bool onMouseLeft();
    /// Calls onNotifyFirst() on every view, those inside others after their holder.
    virtual bool notifyAllFirst();
    /// Calls onNotifySecond() on every view.
    virtual bool notifyAllSecond();

    /// Hooks the Root to its OpenGL view's window, so that input reaches it.
    void activate();
    /// False, changing nothing, for a view that is in a Root already or has a parent.
    bool addView(View* view);
    /// Shows `view` in the popup layer, on the terms of addView().
    bool addPopup(View* view);
    /// False, changing nothing, for a view that is not in this Root or has a parent. The
    /// Root's references go; the view may be destroyed. Closes a popup.
    bool removeView(View* view);
    /// Removes every view of the popup layer, last first.
    void closePopups();
    /// Keyboard input goes to `view`, or to the Root itself for null; the view losing the
    /// focus is told, then the one gaining it. False for a view that is not in this Root or
    /// is disabled.
    bool setFocus(View* view);
    /// The focus goes to the next focusable view after the focus view in list order (the
    /// popup layer after the others), or the previous one, wrapping; false when none takes it.
    bool moveFocus(bool backwards);
    /// Until the mouse buttons are up again, moves and button events go to `view` alone, in
    /// its coordinates, wherever the pointer is. False unless `view` is in this Root, enabled,
    /// and a mouse button is held.
    bool setCapture(View* view);
    /// Frees the pointer a view took; the view hears onCaptureLost(). False when none had it.
    bool releaseCapture();
    /// A view that stops taking input keeps none: it loses the focus (onFocusLost()), the
    /// pointer it took (onCaptureLost()) and the hover (onMouseLeft()).
    void withdrawInput(View* view);
    /// Asks the OpenGL view's window for a frame; any number of asks before it is drawn give
    /// one frame.
    void invalidate();
    /// Every control without a theme of its own takes this one.
    void setTheme(const Theme& newTheme);
    /// Places the layout's views in the Root's whole area now and after every resize, after
    /// the anchored views have followed; null for none.
    void setContentLayout(Layout* newLayout);
    /// Draws the GUI with the GL context current, before the buffers are swapped.
    void draw();

    /// The size of the area the Root covers.
    const graphics::Size& getSize() const { return size; }
    /// The 3D GUI context its views draw with.
    Context& getContext() { return context; }
    /// The views, in drawing order.
    const container::Chain<View>& getViews() const { return views; }
    /// The open popups, drawn after the views and offered input first.
    const container::Chain<View>& getPopups() const { return popups; }
    /// The style every control draws with unless it has its own.
    const Theme& getTheme() const { return theme; }
    /// The layout that places the views over the whole Root, or null.
    Layout* getContentLayout() const { return contentLayout.get(); }
    /// The view with the keyboard focus, or null.
    View* getFocus() const { return focus; }
    /// The view that has the pointer while a button is held, or null.
    View* getCapture() const { return capture; }
    /// Whether a frame has been asked for and not yet drawn.
    bool isFramePending() const { return framePending; }
    /// The view under the pointer, or null.
    View* getHover() const { return hover; }
    /// Whether the Root is hooked to its window.
    bool isActive() const { return active; }
    /// Whether the pointer is inside the Root.
    bool isMouseInside() const { return pointer.isInside(); }
    /// The native window the Root is hooked to, or null.
    HWND getHwnd() const { return hwnd; }

    /// The procedure that hands the window's input to its Root.
    static LRESULT CALLBACK windowProcedure(HWND handle, UINT message, WPARAM wParam,
                                            LPARAM lParam);

private:
    friend class View;
    friend class Panel;

    // Offers `offer` each view that `point` hits, with the point in the view's coordinates,
    // under a reference, the popup layer first and the views inside another before it, until
    // it returns true or the views change; whether it stopped.
    template <typename Offer>
    bool offer(const graphics::Point& point, Offer offer);
    template <typename Offer>
    bool offerIn(container::Chain<View>& list, const graphics::Point& point, Offer& offer,
                 std::uint32_t before);
    bool add(container::Chain<View>& layer, View* view);
    // A view put inside one of the Root's views joins the Root, with the views inside it.
    void adopt(View* view);
    // A view taken out of one of the Root's views leaves it, with the views inside it.
    void disown(View* view);
    void join(View* view);
    void leave(View* view);
    // Calls `step` on each child of `view` that `left` says is still to do.
    template <typename Left, typename Step>
    void eachChildLeft(View* view, Left left, Step step);
    void viewsMoved();
    // A view going away while still in the Root is no longer focus, hover or capture.
    void forget(View* view);
    void endCapture(bool tellView);
    LRESULT passOn(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleWindowMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleSize(HWND handle, WPARAM wParam, LPARAM lParam);
    LRESULT dispatch(const gui::input::Event& event);
    void keyDown(const gui::input::Event& event);
    void keyUp(const gui::input::Event& event);
    void character(const gui::input::Event& event);
    void pointerMoved(const gui::input::Event& move);
    void pointerButton(const gui::input::Event& event);
    // Gives a captured view the event; false when no view has the pointer.
    bool toCapture(const gui::input::Event& event);
    View* lastPopup();
    void pressed(int key, View* popup);
    // Forgets the presses that went to `view`.
    void forgetKeys(const View* view);
    void leaveHover();
    // Draws the views of `list` and those inside them; false when a view changed the views.
    bool drawViews(container::Chain<View>& list, std::uint32_t before);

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
    // Set by a resize or a change of the views, which may move views under a resting
    // pointer; cleared by a move.
    bool hoverStale = false;
    container::Chain<View> popups;
    View* capture = nullptr;
    // The mouse buttons held, as the down bits of the mouse state word.
    unsigned heldButtons = 0;
    // Counts every addition and removal, so that routing stops when a hook changes the views.
    std::uint32_t changes = 0;
    bool framePending = false;
    // A key whose press the Root took for focus or popups: its character and release go
    // nowhere else.
    int swallowedKey = 0;
    // The popup that took the press of each key still held, so that the release goes to it
    // and never to a focus view that did not see the press.
    struct HeldKey {
        int key = 0;
        View* view = nullptr;
    };
    std::array<HeldKey, 8> heldKeys{};
    Theme theme;
    object::Ref<Layout> contentLayout;
};

} // namespace korvel::gui3d
