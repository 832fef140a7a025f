// Closes a top-level window of another process by its title, as a user's close would: waits
// up to a minute for it to appear, gives it a second to draw, then posts WM_CLOSE. Exit status
// 0 once posted, 1 when no such window appeared, 2 for a wrong call.
#include "platform/windows.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: korvel-close-window TITLE\n", stderr);
        return 2;
    }
    for (int waited = 0; waited < 600; ++waited) {
        if (HWND window = FindWindowA(nullptr, argv[1])) {
            Sleep(1000);
            return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
        }
        Sleep(100);
    }
    std::fprintf(stderr, "korvel-close-window: no window \"%s\" appeared\n", argv[1]);
    return 1;
}
