#pragma once

#include "korvel/application/Looper.h"
#include "korvel/container/Chain.h"
#include "korvel/graphics/Geometry.h"
#include "korvel/gui/Context.h"
#include "korvel/gui/Input.h"
#include "korvel/gui/NativeWindow.h"
#include "korvel/gui/View.h"
#include "korvel/system/Signal.h"

#include "platform/gdi.h"
#include "platform/user.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace korvel::gui {

/// A top-level native window served by a loop thread of its own. Every message of the window
/// and of its views is handled there; other threads hand their work over with runOnLoop().
class Window : public application::Looper {
public:
    /// The window class of the native top-level windows.
    static constexpr const char* WindowClassName = "korvel::gui::window::class";

    Window();
    ~Window() override;

    types::String getName() const override;
    types::String getClassName() const override;
    bool handleMessage(application::Message* message) override;

    /// Realizes every view of the window.
    virtual bool realizeViews();
    /// Unrealizes every view of the window.
    virtual bool unrealizeViews();
    /// Hook: the window moved to `position` on the screen.
    virtual bool onMoved(const graphics::Point& position);
    /// Paints the given area of the window; false when nothing was painted.
    virtual bool draw(Context& context, const graphics::Rect& area);
    /// Hook: the window has a new size; lays out the views by their anchors.
    virtual bool onResized(const graphics::Size& size);
    /// Hook: a key went down (virtual key code); true when taken.
    virtual bool onKeyDown(int key);
    /// Hook: a key came up (virtual key code); true when taken.
    virtual bool onKeyUp(int key);
    /// Hook: a character was typed; true when taken.
    virtual bool onChar(int code, unsigned modifiers);
    /// Hook: the pointer moved to `point`, in window coordinates; true when taken.
    virtual bool onMouseMoved(const graphics::Point& point, unsigned state);
    /// Hook: a pointer button went down or up at `point`; true when taken.
    virtual bool onMouseButton(const graphics::Point& point, unsigned state);
    /// Hook: the wheel turned by `distance` notches; true when taken.
    virtual bool onMouseWheel(float distance, unsigned state);
    /// Hook: the window became the active window.
    virtual bool onActivated();
    /// Hook: the window stopped being the active window.
    virtual bool onDeactivated();

    /// Opens the window on its loop thread; whether it is open afterwards. When an exception
    /// ended the opening (a view's realize() threw), false with the exception as getFailure().
    bool show();
    /// Shows the window and waits until it has closed and its loop thread has ended; the
    /// program's exit status, EXIT_SUCCESS. Throws the exception that failed the opening or
    /// ended the loop, and an object::Exception naming the window when it could not open or
    /// lost its display. It hides Looper::run(), which only starts the loop thread.
    int run();
    /// Closes the window and ends its loop thread; false when it was not open. On the loop
    /// thread the window closes once the current message is handled, so that no hook runs in
    /// a view or window already gone.
    bool close();
    /// Runs `work` on the loop thread and returns once it has run: at once on the loop thread
    /// itself, queued behind the loop's messages from any other. False, without running it,
    /// when the window has no running loop thread.
    bool runOnLoop(const std::function<void()>& work);
    /// Sets the title, also on a window that is open.
    void setTitle(const char* text);
    /// The client size; while open the native window follows and reports back.
    void setSize(const graphics::Size& size);
    /// While the window is open, another thread's call is carried out on the loop thread.
    bool addView(View* view);
    /// Takes a view out of the window and releases it; false when it was not there.
    bool removeView(View* view);
    /// Takes every view out of the window.
    bool removeAllViews();
    /// Gives `view`, a view of this window, the keyboard input; null takes it away. On the
    /// loop thread.
    bool setFocus(View* view);

    /// On the loop thread only.
    bool createNative();
    /// Destroys the native window.
    bool destroyNative();
    /// Shows the native window and paints it.
    bool showNative();

    /// Set before show(): the tracking sizes offered to the window manager.
    void setMinimumSize(const graphics::Size& size) { minimumSize = size; }
    /// The largest size a user may give the window.
    void setMaximumSize(const graphics::Size& size) { maximumSize = size; }
    /// The smallest size a user may give the window.
    const graphics::Size& getMinimumSize() const { return minimumSize; }
    /// The largest size a user may give the window.
    const graphics::Size& getMaximumSize() const { return maximumSize; }

    /// Read on the loop thread while open.
    const graphics::Rect& getFrame() const { return frame; }
    /// The frame the window had before its last move or resize.
    const graphics::Rect& getPreviousFrame() const { return previousFrame; }
    /// The window's views, in the order they were added.
    const container::Chain<View>& getViews() const { return views; }
    /// The view with the keyboard focus, or null.
    View* getFocus() const { return focus; }
    /// The window's windowing context.
    Context& getContext() { return context; }
    /// The native window, or null while none is open.
    HWND getHwnd() const { return hwnd; }
    /// The native window's device context, or null.
    HDC getHdc() const { return hdc; }
    /// The native window's style.
    DWORD getStyle() const { return style; }
    /// The window's palette, or null.
    HPALETTE getPalette() const { return palette; }
    /// The window's title.
    const types::String& getTitle() const { return title; }
    /// Whether the native window is open; any thread may ask.
    bool isOpen() const { return open.load(std::memory_order_acquire); }

    /// The program's instance handle, stored by the entry routine before any window opens.
    static void setInstance(HINSTANCE handle) { instance = handle; }
    /// The instance handle the window classes are registered with.
    static HINSTANCE getInstance() { return instance; }

private:
    // The framework messages that make the loop thread run the work handed over, and close the
    // window and end the loop after a close() on the loop thread.
    static constexpr int RunWork = 0x70000005;
    static constexpr int CloseAndQuit = 0x70000006;

    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleWindowMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMinMaxInfo(MINMAXINFO& info);
    LRESULT handleMove(HWND handle);
    LRESULT handleSize(HWND handle);
    LRESULT handleActivate(WORD activation);
    LRESULT handlePaint(HWND handle);
    LRESULT handleClose();
    LRESULT dispatch(const input::Event& event);
    LRESULT handleQueryNewPalette();
    LRESULT handlePaletteChanged(HWND handle, WPARAM changer);
    template <typename... Args>
    void routeKey(bool (View::*viewHook)(Args...), bool (Window::*ownHook)(Args...), Args... args);
    void createPalette();
    void eachView(bool (View::*operation)());
    void takeOutView(View* view);
    bool awayFromLoop() const;
    bool handedOver(const std::function<void()>& work);
    bool waitDone(system::Thread* loopThread);
    View* viewParameter(application::Message* message);
    bool openOnLoop();
    void closeOnLoop();
    void runWork();
    void paintView(View* view);

    static HINSTANCE instance;

    container::Chain<View> views;
    graphics::Rect frame;
    graphics::Rect previousFrame;
    graphics::Size minimumSize{2.0f, 2.0f};
    graphics::Size maximumSize{4096.0f, 4096.0f};
    types::String title;
    View* focus = nullptr;
    std::atomic<bool> open{false};
    system::Signal done;
    // One hand-over at a time: `done` tells of the work that `pendingWork` names.
    std::mutex handOverLock;
    const std::function<void()>* pendingWork = nullptr;
    Context context;
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    DWORD style = 0;
    LogicalPalette logicalPalette;
    HPALETTE palette = nullptr;
};

} // namespace korvel::gui
