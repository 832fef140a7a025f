#include "window/ThreadWindows.h"
#include "window/WindowTable.h"

#include "platform/kernel.h"

using namespace korvel::platform;

SHORT WINAPI GetKeyState(int virtualKey) {
    ThreadWindows* windows = currentWindows();
    return windows != nullptr ? windows->keyState(virtualKey) : 0;
}

BOOL WINAPI _TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Hover notifications are not provided; asking for them fails rather than never arriving.
    if ((track->dwFlags & ~(TME_LEAVE | TME_CANCEL)) != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    WindowRecord* window = ownWindow(track->hwndTrack);
    if (window == nullptr) {
        return FALSE;
    }
    ThreadWindows& windows = *window->queue->windowsIfAny();
    if ((track->dwFlags & TME_CANCEL) != 0) {
        if ((track->dwFlags & TME_LEAVE) != 0 && windows.tracked == track->hwndTrack) {
            windows.tracked = nullptr;
        }
        return TRUE;
    }
    if ((track->dwFlags & TME_LEAVE) != 0) {
        windows.trackLeave(track->hwndTrack);
    }
    return TRUE;
}

HWND WINAPI GetFocus() {
    ThreadWindows* windows = currentWindows();
    return windows != nullptr ? windows->focus : nullptr;
}

HWND WINAPI SetFocus(HWND hwnd) {
    ThreadWindows* windows = currentWindows();
    if (windows == nullptr || (hwnd != nullptr && ownWindow(hwnd) == nullptr)) {
        return nullptr;
    }
    HWND previous = windows->focus;
    if (previous == hwnd) {
        return previous;
    }
    windows->focus = hwnd;
    if (previous != nullptr) {
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    if (hwnd != nullptr) {
        SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND WINAPI SetCapture(HWND hwnd) {
    WindowRecord* window = ownWindow(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    ThreadWindows& windows = *window->queue->windowsIfAny();
    HWND previous = windows.capture;
    windows.capture = hwnd;
    XGrabPointer(window->display, window->window, True,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, None, None, CurrentTime);
    return previous;
}

BOOL WINAPI ReleaseCapture() {
    ThreadWindows* windows = currentWindows();
    if (windows != nullptr && windows->capture != nullptr) {
        windows->capture = nullptr;
        XUngrabPointer(windows->display(), CurrentTime);
    }
    return TRUE;
}

HWND WINAPI GetCapture() {
    ThreadWindows* windows = currentWindows();
    return windows != nullptr ? windows->capture : nullptr;
}
