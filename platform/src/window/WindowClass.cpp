/*
 * Registers window classes in the shared WindowTable, where window creation looks them up by name,
 * and hands out the standard icon and cursor.
 */
#include "window/WindowTable.h"

#include "platform/kernel.h"

using namespace korvel::platform;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
        windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto registered = std::make_shared<WindowClass>();
    registered->name = windowClass->lpszClassName;
    registered->style = windowClass->style;
    registered->procedure = windowClass->lpfnWndProc;
    registered->windowExtra = windowClass->cbWndExtra;
    registered->instance = windowClass->hInstance;
    registered->background = windowClass->hbrBackground;
    WindowTable& table = WindowTable::instance();
    // The lock guards the atom counter as well as the table, since both are shared by all threads.
    std::lock_guard guard(table.lock);
    static ATOM nextAtom = 0xC000;
    // A refused duplicate returns before the counter moves, so it uses up no atom.
    if (!table.addClass(registered)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return nextAtom++;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    // The name is compared as a pointer, since the predefined names are integer ids in pointer
    // form and not readable strings.
    if (instance != nullptr || name != IDI_APPLICATION) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HICON>(const_cast<LPSTR>(name));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr || name != IDC_ARROW) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The id itself serves as the handle, so nothing is allocated and nothing needs freeing.
    return reinterpret_cast<HCURSOR>(const_cast<LPSTR>(name));
}
