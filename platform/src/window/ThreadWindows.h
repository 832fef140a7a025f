#pragma once

// What a thread that owns windows keeps: its X connection, its windows, the input messages
// made from X events, and its keyboard, focus, capture and mouse-tracking state.

#include "window/InputMethod.h"
#include "window/Keyboard.h"
#include "window/Ring.h"
#include "window/SelectionServer.h"
#include "window/ThreadQueue.h"
#include "window/Timers.h"
#include "window/WindowRecord.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace korvel::platform {

class ThreadWindows {
public:
    // Opens an X connection for the calling thread; null when there is no display.
    static std::unique_ptr<ThreadWindows> open(ThreadQueue& queue);

    ThreadWindows(ThreadQueue& queue, Display* display);
    // Destroys the windows still left, without messages, and closes the connection.
    ~ThreadWindows();
    ThreadWindows(const ThreadWindows&) = delete;
    ThreadWindows& operator=(const ThreadWindows&) = delete;

    Display* display() const { return connection; }
    int screen() const { return DefaultScreen(connection); }
    ThreadQueue& queue() const { return owner; }

    void add(WindowRecord& window);
    // Forgets `hwnd` and its descendants: their records, device contexts and colormaps. The
    // caller destroys the X window.
    void discardTree(HWND hwnd);
    void rekey(::Window old, WindowRecord& window);
    const std::vector<WindowRecord*>& all() const { return windows; }

    // Whether X events wait to be read, after sending what is buffered.
    bool eventsWaiting();
    // Turns every waiting X event into input messages or calls of window procedures.
    void readEvents();
    bool takeInput(MSG& message, const MessageFilter& filter, bool remove);
    bool takePaint(MSG& message, const MessageFilter& filter);
    Timers& timers() { return windowTimers; }

    // Maps a top-level window, waits until X shows it, and gives it the focus.
    void map(WindowRecord& window);
    void activate(HWND hwnd);
    // One WM_MOUSELEAVE for `hwnd` once the pointer is off its client area; at once when it
    // already is.
    void trackLeave(HWND hwnd);
    void deactivate(HWND hwnd);

    HWND focus() const { return focusWindow; }
    // Moves the focus, with WM_KILLFOCUS to the window that had it and WM_SETFOCUS to the one
    // that gets it; the window that had it.
    HWND setFocus(HWND hwnd);
    HWND capture() const { return captureWindow; }
    // Sends the pointer's input to `window` until released, also while the pointer is outside
    // every window of the thread (an active X pointer grab); the window that had it, which is
    // sent WM_CAPTURECHANGED.
    HWND setCapture(const WindowRecord& window);
    // Ends the capture; the window that had it is sent WM_CAPTURECHANGED.
    void releaseCapture();
    // No WM_MOUSELEAVE for `hwnd` after all.
    void cancelLeaveTracking(HWND hwnd);

    struct Atoms {
        Atom protocols = None;
        Atom deleteWindow = None;
        Atom netName = None;
        Atom utf8 = None;
    };
    const Atoms& atoms() const { return names; }

    SHORT keyState(int virtualKey) const;
    // The characters of the last key press taken from the queue, as the input method made them.
    const std::u32string& lastKeyCharacters() const { return lastKeyText; }

private:
    struct InputMessage {
        MSG message;
        BYTE key;            // the virtual key or button that changes, 0 for none
        bool down;           // its new state
        std::u32string text; // what a key press types
    };

    void handle(XEvent& event);
    void crossing(WindowRecord& window, XCrossingEvent& event);
    // The grab ends with its window out of view (hidden, iconified by the window manager):
    // so does the capture.
    void unmapped(const WindowRecord& window, const XUnmapEvent& event);
    // The deepest visible window under `here`, a point of `top`'s client area.
    WindowRecord* windowUnder(WindowRecord& top, POINT here);
    WindowRecord* topLevelOf(WindowRecord& window);
    // Where `window`'s client area starts within its top-level window's client area.
    POINT clientOrigin(const WindowRecord& window);
    void pointerEvent(WindowRecord& window, int x, int y, int rootX, int rootY, unsigned state,
                      int type, unsigned button);
    // `here` in client coordinates of `target`, from those of `top` where `target` is inside
    // it, else from the screen position `root`.
    LPARAM pointIn(WindowRecord& target, const WindowRecord& top, POINT here, POINT root);
    void buttonEvent(WindowRecord* target, unsigned button, bool press, WPARAM keys, LPARAM point);
    void exposed(WindowRecord& window, const XExposeEvent& event);
    void focusChanged(WindowRecord& window, const XFocusChangeEvent& event);
    void clientMessage(WindowRecord& window, const XClientMessageEvent& event);
    void keyEvent(WindowRecord& window, XKeyEvent& event, bool press);
    void queueKey(WindowRecord& window, const XKeyEvent& event, VirtualKey key, bool press,
                  std::u32string text);
    void configured(WindowRecord& window, XConfigureEvent& event);
    void updateHover(HWND under);
    void queueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BYTE key, bool down,
                    std::u32string text = {});
    void applyKey(BYTE key, bool down);

    ThreadQueue& owner;
    Display* connection;
    Atoms names;
    SelectionServer selectionServer;
    std::unique_ptr<InputMethod> inputMethod;
    HWND focusWindow = nullptr;
    HWND active = nullptr;
    HWND captureWindow = nullptr;
    // The request that took the pointer grab for the capture; 0 without a grab.
    unsigned long grabSerial = 0;
    HWND hover = nullptr;   // the window under the pointer, as the events so far tell
    HWND tracked = nullptr; // waits for WM_MOUSELEAVE
    POINT cursor{};         // screen position of the pointer
    std::vector<WindowRecord*> windows;
    std::unordered_map<::Window, WindowRecord*> byX;
    Ring<InputMessage> input;
    std::array<BYTE, 256> keys{};
    std::array<bool, 256> xKeysDown{};
    std::u32string lastKeyText;
    Timers windowTimers;
};

// The calling thread's window state, made with its X connection; null without a display.
ThreadWindows* currentWindows();

// Waits until the X server has handled the thread's requests; the error code of the last
// one that failed since the previous call (Success when none did).
int syncAndTakeXError(Display* display);

} // namespace korvel::platform
