/*
 * Maps window handles to records and class names to shared class data, and carries work to the
 * thread that owns a window. The table's methods run with the lock already held, while the free
 * functions take it for a lookup and drop it before any callback or procedure runs. Work for
 * another thread's window goes to the owner's queue as a SentMessage, and the caller blocks until
 * the reply.
 */
#include "window/WindowTable.h"

#include "window/ThreadQueue.h"

#include "platform/kernel.h"

#include <algorithm>
#include <cctype>

namespace korvel::platform {

namespace {

// Class names match without regard to case, so "Edit" and "EDIT" share one key. The unsigned char
// parameter keeps bytes above 127 from reaching tolower as negative values.
std::string classKey(const char* name) {
    std::string key(name);
    std::ranges::transform(key, key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

struct OwnerCall {
    HWND hwnd;
    LRESULT missing;
    LRESULT (*call)(WindowRecord&, void*);
    void* context;
};

} // namespace

WindowTable& WindowTable::instance() {
    // Never deleted, so code running during process exit can still reach the table.
    static WindowTable* table = new WindowTable;
    return *table;
}

HWND WindowTable::add(std::unique_ptr<WindowRecord> window) {
    HWND hwnd = reinterpret_cast<HWND>(nextHandle);
    // Handles run 0x10010, 0x10014 and so on; a removed window's number is not handed out again,
    // so a stale handle finds nothing.
    nextHandle += 4;
    window->handle = hwnd;
    windows.emplace(hwnd, std::move(window));
    return hwnd;
}

std::unique_ptr<WindowRecord> WindowTable::remove(HWND hwnd) {
    auto found = windows.find(hwnd);
    if (found == windows.end()) {
        return nullptr;
    }
    std::unique_ptr<WindowRecord> window = std::move(found->second);
    windows.erase(found);
    return window;
}

WindowRecord* WindowTable::find(HWND hwnd) {
    auto found = windows.find(hwnd);
    return found == windows.end() ? nullptr : found->second.get();
}

bool WindowTable::addClass(std::shared_ptr<const WindowClass> windowClass) {
    // A second class with the same key is refused with false and the first one stays.
    return classes.emplace(classKey(windowClass->name.c_str()), std::move(windowClass)).second;
}

std::shared_ptr<const WindowClass> WindowTable::findClass(const char* name) {
    auto found = classes.find(classKey(name));
    return found == classes.end() ? nullptr : found->second;
}

WindowRecord* findWindow(HWND hwnd) {
    WindowTable& table = WindowTable::instance();
    std::lock_guard guard(table.lock);
    return table.find(hwnd);
}

WindowRecord* ownWindow(HWND hwnd) {
    WindowRecord* window = findWindow(hwnd);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (window->thread != GetCurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
    }
    return window;
}

LRESULT callOnOwner(HWND hwnd, LRESULT missing, LRESULT (*call)(WindowRecord&, void*),
                    void* context) {
    DWORD thread = withWindow(hwnd, DWORD{0}, [](WindowRecord& window) { return window.thread; });
    if (thread == 0) {
        return missing;
    }
    if (thread == GetCurrentThreadId()) {
        WindowRecord* window = findWindow(hwnd);
        return window != nullptr ? call(*window, context) : missing;
    }
    std::shared_ptr<ThreadQueue> target = ThreadQueue::find(thread);
    ThreadQueue& self = ThreadQueue::current();
    // Both objects live on this stack and the owner works through pointers to them, so this
    // function must not return before the reply.
    OwnerCall request{hwnd, missing, call, context};
    SentMessage sent;
    sent.context = &request;
    sent.invoke = [](void* context) {
        // The window may have been destroyed while the request was queued, so the owner looks it
        // up afresh.
        auto* request = static_cast<OwnerCall*>(context);
        WindowRecord* window = findWindow(request->hwnd);
        return window != nullptr ? request->call(*window, request->context) : request->missing;
    };
    sent.replyTo = &self;
    if (!target || !target->send(sent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return missing;
    }
    self.waitForReply(sent);
    return sent.result;
}

LRESULT callProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure =
        withWindow(hwnd, WNDPROC{}, [](WindowRecord& window) { return window.procedure; });
    // Called after the lock is released, because the procedure may use the table itself and the
    // mutex is not recursive.
    return procedure != nullptr ? procedure(hwnd, message, wParam, lParam) : 0;
}

} // namespace korvel::platform
