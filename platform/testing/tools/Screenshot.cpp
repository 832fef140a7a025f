// Writes a PNG file of a top-level window of the X server once its program has drawn its first
// frames: korvel-screenshot [--close] TITLE OUTPUT [SECONDS]. With --close it then asks the
// window to close, as a window manager would. Exits 1 when no such window shows a picture
// within SECONDS (30 unless given).
#include "platform/testing/XInput.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using korvel::platform::testing::Picture;
using korvel::platform::testing::XInput;
using korvel::platform::testing::XWindow;

bool drawn(const Picture& picture) {
    return picture.width > 0 &&
           std::any_of(picture.rgb.begin(), picture.rgb.end(),
                       [&](std::uint8_t byte) { return byte != picture.rgb.front(); });
}

int usage() {
    std::cerr << "usage: korvel-screenshot [--close] TITLE OUTPUT [SECONDS]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool close = !arguments.empty() && arguments.front() == "--close";
    if (close) {
        arguments.erase(arguments.begin());
    }
    if (arguments.size() < 2 || arguments.size() > 3) {
        return usage();
    }
    const std::string& title = arguments[0];
    const std::string& output = arguments[1];
    int seconds = arguments.size() == 3 ? std::atoi(arguments[2].c_str()) : 30;
    if (seconds <= 0) {
        return usage();
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    korvel::platform::testing::tolerateXErrors();
    XInput server;
    if (!server.available()) {
        std::cerr << "korvel-screenshot: cannot open the X display\n";
        return 1;
    }
    Picture picture;
    XWindow window{};
    while (!drawn(picture)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::cerr << "korvel-screenshot: no window \"" << title << "\" showed a picture within "
                      << seconds << " s\n";
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = server.findTopLevel(title);
        if (window != XWindow{}) {
            picture = server.capture(window);
        }
    }
    // A few more frames, so that what is shown has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Picture settled = server.capture(window);
    if (drawn(settled)) {
        picture = settled;
    }
    std::string error;
    bool written = korvel::platform::testing::writePng(picture, output, error);
    if (!written) {
        std::cerr << "korvel-screenshot: " << error << "\n";
    }
    if (close) {
        server.sendDeleteWindow(window);
    }
    return written ? 0 : 1;
}
