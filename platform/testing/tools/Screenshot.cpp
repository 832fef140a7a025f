// Writes a PNG file of a top-level window of the X server once its program has drawn its first
// frames: korvel-screenshot [--close] TITLE OUTPUT [SECONDS]. With --close it then asks the
// window to close, as a window manager would. Exits 1 when no such window shows a picture
// within SECONDS (30 unless given).
#include "platform/testing/XInput.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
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

struct Request {
    bool close = false;
    std::string title;
    std::string output;
    int seconds = 30;
};

std::optional<Request> parse(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    Request request;
    request.close = !arguments.empty() && arguments.front() == "--close";
    if (request.close) {
        arguments.erase(arguments.begin());
    }
    if (arguments.size() < 2 || arguments.size() > 3) {
        return std::nullopt;
    }
    request.title = arguments[0];
    request.output = arguments[1];
    if (arguments.size() == 3) {
        request.seconds = std::atoi(arguments[2].c_str());
    }
    if (request.seconds <= 0) {
        return std::nullopt;
    }
    return request;
}

// Looks for the window until it shows a picture, then takes one more once it has settled;
// false when none does in time.
bool capture(XInput& server, const Request& request, XWindow& window, Picture& picture) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.seconds);
    while (!drawn(picture)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = server.findTopLevel(request.title);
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
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<Request> request = parse(argc, argv);
    if (!request) {
        return usage();
    }
    korvel::platform::testing::tolerateXErrors();
    XInput server;
    if (!server.available()) {
        std::cerr << "korvel-screenshot: cannot open the X display\n";
        return 1;
    }
    Picture picture;
    XWindow window{};
    if (!capture(server, *request, window, picture)) {
        std::cerr << "korvel-screenshot: no window \"" << request->title
                  << "\" showed a picture within " << request->seconds << " s\n";
        return 1;
    }
    std::string error;
    bool written = korvel::platform::testing::writePng(picture, request->output, error);
    if (!written) {
        std::cerr << "korvel-screenshot: " << error << "\n";
    }
    if (request->close) {
        server.sendDeleteWindow(window);
    }
    return written ? 0 : 1;
}
