#pragma once

#include "korvel/application/Handler.h"
#include "korvel/container/Chainable.h"
#include "korvel/graphics/Geometry.h"
#include "korvel/graphics/Transform.h"
#include "korvel/gui/Context.h"
#include "korvel/gui/Input.h"

#include "platform/gdi.h"
#include "platform/user.h"

#include <atomic>
#include <cstdint>

namespace korvel::gui {

class Window;

/// A rectangular area of a window that draws itself and takes input. While its window is
/// open it is a native child window, made and destroyed on the window's loop thread, whose
/// messages become calls of the operations below.
class View : public application::Handler, public container::Chainable<View> {
public:
    /// How a view follows changes of its window's size.
    enum Layout : std::uint32_t {
        AnchorLeft = 0x01,
        AnchorRight = 0x02,
        AnchorTop = 0x10,
        AnchorBottom = 0x20,
    };

    /// The window class of the views' native child windows.
    static constexpr const char* WindowClassName = "korvel::gui::view::class";

    /// A view with the given frame in its parent's coordinates, not yet in a window.
    explicit View(const graphics::Rect& frame);
    ~View() override;

    types::String getName() const override;
    types::String getClassName() const override;

    /// The size of the view's frame.
    virtual graphics::Size getSize() const;
    /// A hook for subclasses; the framework never calls it.
    virtual bool spareHook();
    /// Paints the given area of the view; false when nothing was painted.
    virtual bool draw(Context& context, const graphics::Rect& area);
    /// Makes the view's native window once its window exists; false when that fails.
    virtual bool realize();
    /// Destroys the view's native window.
    virtual bool unrealize();
    /// Hook: the view's window became the active window.
    virtual bool onWindowActivated();
    /// Hook: the view's window stopped being the active window.
    virtual bool onWindowDeactivated();
    /// Hook: the view has a new size.
    virtual bool onResized(const graphics::Size& size);
    /// Hook: the view has the keyboard focus.
    virtual bool onFocusGained();
    /// Hook: the view lost the keyboard focus.
    virtual bool onFocusLost();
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
    /// Declines the wheel unless a subclass takes it.
    virtual bool onMouseWheel(float distance, unsigned state);
    /// Recomputes the view's transforms from its frame and its parent's.
    virtual void updateTransform();

    /// Takes a new frame and tells the native window, or the view itself while there is none.
    void setFrame(const graphics::Rect& newFrame);
    /// To be called after `frame` has changed.
    void frameChanged();
    /// Asks for a repaint of the whole view; may be called from any thread. False while the
    /// view has no native window.
    bool invalidate();

    /// The window the view is in, or null.
    Window* getWindow() const { return window; }
    /// The view the view is in, or null at the top of its window.
    View* getParent() const { return parent; }
    /// The view's windowing context.
    Context& getContext() { return context; }
    /// The view's rectangle in its own coordinates.
    const graphics::Rect& getBounds() const { return bounds; }
    /// The view's rectangle in its parent's coordinates.
    const graphics::Rect& getFrame() const { return frame; }
    /// The anchor flags that say how the view follows its parent's size.
    std::uint32_t getLayout() const { return layout; }
    /// Sets the anchor flags.
    void setLayout(std::uint32_t flags) { layout = flags; }
    /// Names the view.
    void setName(const char* text) { name = text; }
    /// From the view's coordinates to its parent's.
    const graphics::Transform<float>& getTransform() const { return transform; }
    /// From the view's coordinates to its window's.
    const graphics::Transform<float>& getWindowTransform() const { return windowTransform; }
    /// The view's native window, or null while it is not realized.
    HWND getHwnd() const { return hwnd.load(std::memory_order_acquire); }
    /// The native window's device context, or null.
    HDC getHdc() const { return hdc; }
    /// Whether the pointer is inside the view.
    bool isMouseInside() const { return pointer.isInside(); }

    /// The view procedure of every view's child window; subclasses that replace the
    /// procedure pass on what they do not handle.
    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    /// The view whose child window `hwnd` is, or null.
    static View* fromHandle(HWND hwnd);

protected:
    /// The window the view is in.
    Window* window = nullptr;
    /// The view the view is in.
    View* parent = nullptr;
    /// The view's windowing context.
    Context context;
    /// The rectangle in the view's own coordinates.
    graphics::Rect bounds;
    /// The rectangle in the parent's coordinates.
    graphics::Rect frame;
    /// The anchor flags.
    std::uint32_t layout = 0;
    /// The view's name.
    types::String name;
    /// From the view's coordinates to its parent's.
    graphics::Transform<float> transform;
    /// From the view's coordinates to its window's.
    graphics::Transform<float> windowTransform;
    /// Read by invalidate() on other threads.
    std::atomic<HWND> hwnd{nullptr};
    /// The native window's device context.
    HDC hdc = nullptr;
    /// Inside between the first mouse move over the view and the following leave.
    input::Tracking pointer;

private:
    friend class Window;

    graphics::Transform<float> composedTransform() const;
    LRESULT handleWindowMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMove(LPARAM position);
    LRESULT handleSize(LPARAM size);
    LRESULT handlePaint(HWND handle);
    LRESULT dispatch(HWND handle, const input::Event& event);
    LRESULT handlePaletteChanged(HWND handle, WPARAM changer, LPARAM lParam);
};

} // namespace korvel::gui
