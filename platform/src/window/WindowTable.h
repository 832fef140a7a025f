#pragma once

// Every live window and registered class of the process. The table's lock guards the map
// and the window fields that other threads may touch: the update region, the procedure, the
// user data and the extra bytes.

#include "kernel/TableLookup.h"
#include "window/WindowRecord.h"

#include "platform/kernel.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace korvel::platform {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HBRUSH background = nullptr;
};

class WindowTable {
public:
    static WindowTable& instance();

    std::mutex lock;

    // All of these expect `lock` to be held.
    HWND add(std::unique_ptr<WindowRecord> window);
    std::unique_ptr<WindowRecord> remove(HWND hwnd);
    WindowRecord* find(HWND hwnd);
    bool addClass(std::shared_ptr<const WindowClass> windowClass);
    std::shared_ptr<const WindowClass> findClass(const char* name);

private:
    std::unordered_map<HWND, std::unique_ptr<WindowRecord>> windows;
    std::unordered_map<std::string, std::shared_ptr<const WindowClass>> classes;
    ULONG_PTR nextHandle = 0x10010;
};

// Runs `use` on the record of `hwnd` under the table lock; `missing` (with
// ERROR_INVALID_WINDOW_HANDLE) when there is no such window.
template <typename Result, typename Use>
Result withWindow(HWND hwnd, Result missing, Use use) {
    return withRecord(WindowTable::instance(), &WindowTable::find, hwnd,
                      ERROR_INVALID_WINDOW_HANDLE, missing, use);
}

// The record of a live window, or null. Valid on the owner thread until the window is
// destroyed.
WindowRecord* findWindow(HWND hwnd);

// The record of `hwnd` when the calling thread owns it; otherwise null, with the error set.
WindowRecord* ownWindow(HWND hwnd);

// Runs `call` on the thread that owns `hwnd` while the caller waits, and hands back its
// result; `missing` when the window is gone.
LRESULT callOnOwner(HWND hwnd, LRESULT missing, LRESULT (*call)(WindowRecord&, void*),
                    void* context);

template <typename Call>
LRESULT onOwner(HWND hwnd, LRESULT missing, Call call) {
    return callOnOwner(
        hwnd, missing,
        [](WindowRecord& window, void* context) { return (*static_cast<Call*>(context))(window); },
        &call);
}

// The procedure of `hwnd` called on the owner thread.
LRESULT callProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace korvel::platform
