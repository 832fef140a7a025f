/*
 * Retrieves, posts, sends and dispatches window messages for the calling thread. PeekMessageA and
 * GetMessageA share one retrieval loop, which asks each source in turn and differs only in whether
 * it removes and whether it waits. Posting goes through the target thread's queue, while sending
 * runs the window procedure by way of the owner and brings back its result. TranslateMessage feeds
 * characters back into the caller's own queue, where a later retrieval finds them.
 */
#include "window/ConnectionLoss.h"
#include "window/ThreadQueue.h"
#include "window/ThreadWindows.h"
#include "window/WindowTable.h"

#include "platform/kernel.h"

using namespace korvel::platform;

namespace {

// PeekMessageA answers FALSE for both of the last two; GetMessageA has to tell them apart to
// return -1.
enum class Retrieved { Message, Nothing, ConnectionLost };

// Windows' retrieval order: sent calls, posted messages, input, the quit request, painting,
// timers.
// Once an X connection of the process has broken, every retrieval fails instead.
Retrieved retrieve(MSG& message, const MessageFilter& filter, bool remove, bool wait) {
    ThreadQueue& queue = ThreadQueue::current();
    for (;;) {
        // Checked on each pass, so a connection that breaks while events are read or the thread
        // sleeps ends the loop on its next round.
        if (connectionLost()) {
            SetLastError(ERROR_DEVICE_REMOVED);
            return Retrieved::ConnectionLost;
        }
        ThreadQueue::Next next = queue.next(message, filter, remove);
        if (next == ThreadQueue::Next::Posted) {
            return Retrieved::Message;
        }
        if (next == ThreadQueue::Next::Sent) {
            queue.runSent();
            // The called procedures may have posted messages or broken the connection, so the
            // search starts over from the top.
            continue;
        }
        ThreadWindows* windows = queue.windowsIfAny();
        if (windows != nullptr) {
            // Events that have arrived are read before input is looked for, otherwise the thread
            // could go to sleep with a key press still unread.
            windows->readEvents();
            if (windows->takeInput(message, filter, remove)) {
                return Retrieved::Message;
            }
        }
        // Quit comes after posted messages and input, so what matches the filter there is
        // delivered before the loop is told to end.
        if (queue.takeQuit(message, remove)) {
            return Retrieved::Message;
        }
        if (windows != nullptr && windows->takePaint(message, filter)) {
            return Retrieved::Message;
        }
        if (windows != nullptr && windows->timers().take(message, filter, remove)) {
            return Retrieved::Message;
        }
        if (!wait) {
            return Retrieved::Nothing;
        }
        // The sleep lasts at most until the next timer that the filter lets through; -1 sets no
        // time limit. Waking proves nothing by itself, so every source is asked again.
        queue.sleep(windows != nullptr ? windows->timers().untilNext(filter) : -1);
    }
}

// Null selects every message of the thread, and -1 in the window API only those without a window.
// Any other handle must be one of the calling thread's own windows.
bool validFilter(HWND hwnd) {
    if (hwnd == nullptr || hwnd == reinterpret_cast<HWND>(-1)) {
        return true;
    }
    return ownWindow(hwnd) != nullptr;
}

} // namespace

// A lost connection gives FALSE, just as an empty queue does; only the last error tells them
// apart.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!validFilter(hwnd)) {
        return FALSE;
    }
    return retrieve(*msg, {hwnd, filterMin, filterMax}, (removeMsg & PM_REMOVE) != 0, false) ==
           Retrieved::Message;
}

// The result has three values: a loop that tests only for nonzero would take -1 for a message and
// go on.
BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!validFilter(hwnd)) {
        return -1;
    }
    if (retrieve(*msg, {hwnd, filterMin, filterMax}, true, true) == Retrieved::ConnectionLost) {
        return -1;
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    // As every call of the window API does, posting gives the caller a queue of its own, so
    // that a thread can post to itself first.
    ThreadQueue::current();
    if (!ThreadQueue::postTo(threadId, MSG{nullptr, message, wParam, lParam, messageTime(), {}})) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

VOID WINAPI PostQuitMessage(int exitCode) {
    ThreadQueue::current().postQuit(exitCode);
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == nullptr) {
        return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    }
    // The 0 is the fallback for a handle without a record.
    DWORD thread = withWindow(hwnd, DWORD{0}, [](WindowRecord& window) { return window.thread; });
    if (thread == 0) {
        return FALSE;
    }
    if (!ThreadQueue::postTo(thread, MSG{hwnd, message, wParam, lParam, messageTime(), {}})) {
        // The caller named a window and no thread, so a failed post is reported as a bad handle.
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The lambda captures this call's arguments by reference, which works because the caller stays
    // here until the result is back.
    return onOwner(hwnd, 0, [&](WindowRecord& window) {
        return callProcedure(window.handle, message, wParam, lParam);
    });
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    if (ownWindow(msg->hwnd) == nullptr) {
        return 0;
    }
    // A timer's function is called only when it is a live timer's: the message may be forged.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto function = reinterpret_cast<TIMERPROC>(msg->lParam);
        // A WM_TIMER whose function matches no live timer falls through to the window procedure as
        // an ordinary message.
        if (currentWindows()->timers().calls(msg->hwnd, msg->wParam, function)) {
            function(msg->hwnd, WM_TIMER, msg->wParam, messageTime());
            return 0;
        }
    }
    return callProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    ThreadWindows* windows = currentWindows();
    if (windows == nullptr) {
        return FALSE;
    }
    // ISO 8859-1 characters, the first 256 of Unicode, come as WM_CHAR; the rest as WM_UNICHAR.
    bool posted = false;
    // One key can give several characters, each posted as a message of its own. U+00E9 goes out as
    // WM_CHAR and U+20AC as WM_UNICHAR, but after WM_SYSKEYDOWN the latter is left out.
    for (char32_t character : windows->lastKeyCharacters()) {
        UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        if (character > 0xFF) {
            charMessage = WM_UNICHAR;
        }
        // Windows has no Unicode form of WM_SYSCHAR.
        if (character == 0 || (charMessage == WM_UNICHAR && msg->message == WM_SYSKEYDOWN)) {
            continue;
        }
        // The post stands left of the ||: the other way round, the first success would keep the
        // remaining characters from being posted.
        posted =
            ThreadQueue::current().post(MSG{msg->hwnd, charMessage, static_cast<WPARAM>(character),
                                            msg->lParam, msg->time, msg->pt}) ||
            posted;
    }
    return posted ? TRUE : FALSE;
}
