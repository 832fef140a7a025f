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

// A rectangular area of a window that draws itself and takes input. While its window is
// open it is a native child window, made and destroyed on the window's loop thread, whose
// messages become calls of the operations below.
class View : public application::Handler, public container::Chainable<View> {
public:
    // How a view follows changes of its window's size.
    enum Layout : std::uint32_t {
        AnchorLeft = 0x01,
        AnchorRight = 0x02,
        AnchorTop = 0x10,
        AnchorBottom = 0x20,
    };

    static constexpr const char* WindowClassName = "korvel::gui::view::class";

    explicit View(const graphics::Rect& frame);
    ~View() override;

    types::String getName() const override;
    types::String getClassName() const override;

    virtual graphics::Size getSize() const;
    // A hook for subclasses; the framework never calls it.
    virtual bool spareHook();
    virtual bool draw(Context& context, const graphics::Rect& area);
    virtual bool realize();
    virtual bool unrealize();
    virtual bool onWindowActivated();
    virtual bool onWindowDeactivated();
    virtual bool onResized(const graphics::Size& size);
    virtual bool onFocusGained();
    virtual bool onFocusLost();
    virtual bool onKeyDown(int key);
    virtual bool onKeyUp(int key);
    virtual bool onChar(int code, unsigned modifiers);
    virtual bool onMouseMoved(const graphics::Point& point, unsigned state);
    virtual bool onMouseButton(const graphics::Point& point, unsigned state);
    virtual bool onMouseEntered(const graphics::Point& point, unsigned state);
    virtual bool onMouseLeft();
    // Declines the wheel unless a subclass takes it.
    virtual bool onMouseWheel(float distance, unsigned state);
    virtual void updateTransform();

    // Takes a new frame and tells the native window, or the view itself while there is none.
    void setFrame(const graphics::Rect& newFrame);
    // To be called after `frame` has changed.
    void frameChanged();
    // Asks for a repaint of the whole view; may be called from any thread. False while the
    // view has no native window.
    bool invalidate();

    Window* getWindow() const { return window; }
    View* getParent() const { return parent; }
    Context& getContext() { return context; }
    const graphics::Rect& getBounds() const { return bounds; }
    const graphics::Rect& getFrame() const { return frame; }
    std::uint32_t getLayout() const { return layout; }
    void setLayout(std::uint32_t flags) { layout = flags; }
    void setName(const char* text) { name = text; }
    const graphics::Transform<float>& getTransform() const { return transform; }
    const graphics::Transform<float>& getWindowTransform() const { return windowTransform; }
    HWND getHwnd() const { return hwnd.load(std::memory_order_acquire); }
    HDC getHdc() const { return hdc; }
    bool isMouseInside() const { return pointer.isInside(); }

    // The view procedure of every view's child window; subclasses that replace the
    // procedure pass on what they do not handle.
    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The view whose child window `hwnd` is, or null.
    static View* fromHandle(HWND hwnd);

protected:
    Window* window = nullptr;
    View* parent = nullptr;
    Context context;
    graphics::Rect bounds;
    graphics::Rect frame;
    std::uint32_t layout = 0;
    types::String name;
    graphics::Transform<float> transform;
    graphics::Transform<float> windowTransform;
    // Read by invalidate() on other threads.
    std::atomic<HWND> hwnd{nullptr};
    HDC hdc = nullptr;
    // Inside between the first mouse move over the view and the following leave.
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
