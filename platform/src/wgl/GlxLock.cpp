#include "wgl/GlxLock.h"

#include "window/ConnectionLoss.h"

#include <GL/glx.h>

namespace korvel::platform {

std::unique_lock<std::mutex> lockGlx(Display* display) {
    static std::mutex* glx = new std::mutex;
    std::unique_lock guard(*glx);
    // A connection of our own keeps the GL driver loaded: otherwise it is unloaded with the
    // last connection that used it, loaded again by the next, and what it allocated is lost.
    static Display* anchor = [display] {
        Display* own = XOpenDisplay(DisplayString(display));
        if (own != nullptr) {
            watchConnection(own);
            int count = 0;
            XFree(glXGetFBConfigs(own, DefaultScreen(own), &count));
        }
        return own;
    }();
    static_cast<void>(anchor);
    return guard;
}

} // namespace korvel::platform
