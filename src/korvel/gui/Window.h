#pragma once

#include "korvel/application/Looper.h"
#include "korvel/container/Chain.h"
#include "korvel/graphics/Geometry.h"
#include "korvel/gui/Context.h"
#include "korvel/gui/View.h"
#include "korvel/system/Signal.h"

#include "platform/gdi.h"
#include "platform/user.h"

#include <atomic>

namespace korvel::gui {

// A top-level native window served by a loop thread of its own. show() and close() hand
// the work to that thread and wait until it is done; every message of the window and of its
// views is handled there.
class Window : public application::Looper {
public:
    // The key modifier word.
    enum KeyModifier : unsigned {
        LeftShift = 0x01,
        RightShift = 0x02,
        LeftControl = 0x04,
        RightControl = 0x08,
        LeftAlt = 0x10,
        RightAlt = 0x20,
        LeftWindowsKey = 0x40,
        RightWindowsKey = 0x80,
        ApplicationsKey = 0xC0,
    };

    // The mouse state word: a button event carries exactly one of the button bits, a move
    // or wheel event one of each pair.
    enum MouseState : unsigned {
        ShiftHeld = 0x03,
        ControlHeld = 0x0C,
        LeftDown = 0x1000,
        MiddleDown = 0x2000,
        RightDown = 0x4000,
        LeftUp = 0x10000,
        MiddleUp = 0x20000,
        RightUp = 0x40000,
    };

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

    // Opens the window on its loop thread; whether it is open afterwards.
    bool show();
    // Closes the window and ends its loop thread; false when it was not open.
    bool close();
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

    // The input words of the message being handled.
    static unsigned keyModifiers();
    static unsigned mouseState(WPARAM keys);
    static unsigned buttonState(UINT message);
    static graphics::Point pointOf(LPARAM lParam);
    static float wheelDistance(WPARAM wParam);
    // The rectangle a paint covers, in client coordinates.
    static graphics::Rect paintArea(const PAINTSTRUCT& paint);

private:
    // Window messages of the class that carry a view change from another thread; lParam is
    // the view.
    static constexpr UINT AddView = WM_USER + 1;
    static constexpr UINT RemoveView = WM_USER + 2;
    static constexpr UINT RemoveAllViews = WM_USER + 3;

    struct LogicalPalette {
        WORD version = 0;
        WORD entryCount = 0;
        PALETTEENTRY entries[256] = {};
    };

    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleWindowMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    void createPalette();
    void eachView(bool (View::*operation)());
    void takeOutView(View* view);
    bool awayFromLoop() const;
    bool handOver(UINT call, View* view);
    View* viewParameter(application::Message* message);
    void paintView(View* view);
    void waitDone();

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
    Context context;
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    DWORD style = 0;
    LogicalPalette logicalPalette;
    HPALETTE palette = nullptr;
};

} // namespace korvel::gui
