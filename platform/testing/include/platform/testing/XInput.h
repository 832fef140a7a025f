#pragma once

// Input and window-manager actions sent through the display server, as a person's would be,
// and pixels read back from it; for tests only. On X each instance has its own connection;
// on Windows the input goes through SendInput and pixels are read back with OpenGL (or GDI
// for a window without a pixel format).

#include "platform/testing/Picture.h"
#include "platform/windows.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvel::platform::testing {

// A window of the display server by its id (an X id; on Windows its handle), which may belong
// to another process.
enum class XWindow : std::uintptr_t {};

class XInput {
public:
    XInput();
    // A connection to the named display rather than $DISPLAY's.
    explicit XInput(const std::string& displayName);
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool available() const;

    // Moves the pointer to a point of `hwnd`'s client area.
    void moveTo(HWND hwnd, int x, int y);
    // Moves the pointer to the screen's bottom right corner, off the windows tests open.
    void parkPointer();
    // Buttons 1 left, 2 middle, 3 right.
    void press(unsigned button);
    void release(unsigned button);
    // Positive notches turn the wheel away from the user.
    void wheel(int notches);
    // Keys by X key symbol (XK_a, XK_Shift_L ...); on Windows a symbol without a virtual key
    // of its own types its character.
    void keyDown(unsigned long keySymbol);
    void keyUp(unsigned long keySymbol);
    // Gives `keySymbol` a key of its own, as a keyboard layout with it would; the destructor
    // takes the key back.
    void addKey(unsigned long keySymbol);

    // The X window that owns the selection named `selection` (such as "CLIPBOARD").
    XWindow selectionOwner(const std::string& selection);

    // What a window manager sends when the user closes a top-level window.
    void sendDeleteWindow(HWND hwnd);
    // Gives a top-level window the keyboard focus, as a window manager would.
    void focus(HWND hwnd);
    // Resizes a top-level window from outside, as a window manager would.
    void resize(HWND hwnd, int width, int height);
    // Red, green and blue of a pixel of `hwnd`'s client area as the X server shows it.
    std::array<int, 3> pixel(HWND hwnd, int x, int y);

    // The same for any top-level window of the server, such as another program's.
    XWindow findTopLevel(const std::string& title);
    std::string titleOf(XWindow window);
    // The direct children of `window`, bottom first.
    std::vector<XWindow> childrenOf(XWindow window);
    // Width and height; zeros when the window is gone.
    std::array<int, 2> sizeOf(XWindow window);
    Picture capture(XWindow window);
    void moveTo(XWindow window, int x, int y);
    void sendDeleteWindow(XWindow window);
    void resize(XWindow window, int width, int height);
    std::array<int, 3> pixel(XWindow window, int x, int y);

    // Waits until the X server has handled everything sent so far.
    void sync();

private:
    XWindow windowOf(HWND hwnd) const;

    // The X connection and the keys given to symbols; on Windows the window last aimed at.
    struct Connection;
    std::unique_ptr<Connection> connection;
};

// For programs that watch other programs' windows, which may go at any moment: a failed X
// request then only fails its call instead of ending the process.
void tolerateXErrors();

// Takes and dispatches the calling thread's messages until `done` holds or `timeout` passes;
// whether `done` held.
bool pumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Takes and dispatches messages for `duration`.
void pumpFor(std::chrono::milliseconds duration);

} // namespace korvel::platform::testing
