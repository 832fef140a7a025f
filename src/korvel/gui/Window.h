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

// A top-level native window served by a loop thread of its own. Every message of the window
// and of its views is handled there; other threads hand their work over with runOnLoop().
class Window : public application::Looper {
public:
    static constexpr const char* WindowClassName = "korvel::gui::window::class";

    Window();
    ~Window() override;

    types::String getName() const override;
    types::String getClassName() const override;
    bool handleMessage(application::Message* message) override;

    virtual bool realizeViews();
    virtual bool unrealizeViews();
    virtual bool onMoved(const graphics::Point& position);
    virtual bool draw(Context& context, const graphics::Rect& area);
    virtual bool onResized(const graphics::Size& size);
    virtual bool onKeyDown(int key);
    virtual bool onKeyUp(int key);
    virtual bool onChar(int code, unsigned modifiers);
    virtual bool onMouseMoved(const graphics::Point& point, unsigned state);
    virtual bool onMouseButton(const graphics::Point& point, unsigned state);
    virtual bool onMouseWheel(float distance, unsigned state);
    virtual bool onActivated();
    virtual bool onDeactivated();

    // Opens the window on its loop thread; whether it is open afterwards. When an exception
    // ended the opening (a view's realize() threw), false with the exception as getFailure().
    bool show();
    // Closes the window and ends its loop thread; false when it was not open. On the loop
    // thread the window closes once the current message is handled, so that no hook runs in
    // a view or window already gone.
    bool close();
    // Runs `work` on the loop thread and returns once it has run: at once on the loop thread
    // itself, queued behind the loop's messages from any other. False, without running it,
    // when the window has no running loop thread.
    bool runOnLoop(const std::function<void()>& work);
    void setTitle(const char* text);
    // The client size; while open the native window follows and reports back.
    void setSize(const graphics::Size& size);
    // While the window is open, another thread's call is carried out on the loop thread.
    bool addView(View* view);
    bool removeView(View* view);
    bool removeAllViews();
    // Gives `view`, a view of this window, the keyboard input; null takes it away. On the
    // loop thread.
    bool setFocus(View* view);

    // On the loop thread only.
    bool createNative();
    bool destroyNative();
    bool showNative();

    // Set before show(): the tracking sizes offered to the window manager.
    void setMinimumSize(const graphics::Size& size) { minimumSize = size; }
    void setMaximumSize(const graphics::Size& size) { maximumSize = size; }
    const graphics::Size& getMinimumSize() const { return minimumSize; }
    const graphics::Size& getMaximumSize() const { return maximumSize; }

    // Read on the loop thread while open.
    const graphics::Rect& getFrame() const { return frame; }
    const graphics::Rect& getPreviousFrame() const { return previousFrame; }
    const container::Chain<View>& getViews() const { return views; }
    View* getFocus() const { return focus; }
    Context& getContext() { return context; }
    HWND getHwnd() const { return hwnd; }
    HDC getHdc() const { return hdc; }
    DWORD getStyle() const { return style; }
    HPALETTE getPalette() const { return palette; }
    const types::String& getTitle() const { return title; }
    bool isOpen() const { return open.load(std::memory_order_acquire); }

    // The program's instance handle, stored by the entry routine before any window opens.
    static void setInstance(HINSTANCE handle) { instance = handle; }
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
