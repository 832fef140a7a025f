/*
 * Implements the calls for key state, mouse leave tracking, focus and capture on top of the
 * per-thread ThreadWindows object. Queries and releases use the calling thread's object and give
 * an empty answer when it has none, while calls that name a window first look it up with
 * ownWindow.
 */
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
    // Dereferenced unchecked: a window found by ownWindow is relied on to have a queue with its
    // ThreadWindows.
    ThreadWindows& windows = *window->queue->windowsIfAny();
    // TME_CANCEL says to stop what the other flags name, so on its own it changes nothing and
    // still succeeds.
    if ((track->dwFlags & TME_CANCEL) != 0) {
        if ((track->dwFlags & TME_LEAVE) != 0) {
            windows.cancelLeaveTracking(track->hwndTrack);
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
    return windows != nullptr ? windows->focus() : nullptr;
}

HWND WINAPI SetFocus(HWND hwnd) {
    ThreadWindows* windows = currentWindows();
    // A null `hwnd` is a valid request and is passed on; only a non-null handle has to pass
    // ownWindow.
    if (windows == nullptr || (hwnd != nullptr && ownWindow(hwnd) == nullptr)) {
        return nullptr;
    }
    return windows->setFocus(hwnd);
}

HWND WINAPI SetCapture(HWND hwnd) {
    WindowRecord* window = ownWindow(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    return window->queue->windowsIfAny()->setCapture(*window);
}

BOOL WINAPI ReleaseCapture() {
    ThreadWindows* windows = currentWindows();
    if (windows != nullptr) {
        windows->releaseCapture();
    }
    // Reports success even when the thread has no windows and so nothing was released.
    return TRUE;
}

HWND WINAPI GetCapture() {
    ThreadWindows* windows = currentWindows();
    return windows != nullptr ? windows->capture() : nullptr;
}
