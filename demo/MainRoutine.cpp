#include "MainRoutine.h"

#include "DemoView.h"
#include "OpenGLTicker.h"

#include "korvel/gui/Window.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace korvel::demo {

namespace {

constexpr int Closed = 1;
constexpr int Failed = 2;

int fail(const std::string& reason) {
    std::cerr << "korvel-demo: " << reason << std::endl;
    return Failed;
}

std::string displayName() {
    const char* display = std::getenv("DISPLAY");
    return display == nullptr ? std::string() : std::string(display);
}

std::string noWindowReason() {
    const std::string display = displayName();
    if (display.empty()) {
        return "cannot open the window \"Korvel\": no X display is set (DISPLAY is empty)";
    }
    return "cannot open the window \"Korvel\": the X display \"" + display + "\" cannot be opened";
}

} // namespace

int mainRoutine() {
    auto* window = new gui::Window();
    auto* view = new DemoView({0.0f, 0.0f, 460.0f, 420.0f});
    view->setColorBits(24);
    view->setDepthBits(24);
    view->setAlphaBits(8);
    view->setStencilBits(8);
    view->setLayout(gui::View::AnchorLeft | gui::View::AnchorRight | gui::View::AnchorTop |
                    gui::View::AnchorBottom);
    window->setTitle("Korvel");
    window->setSize({460.0f, 420.0f});
    window->addView(view);
    // The window holds the view from here on.
    view->release();
    window->setMinimumSize({256.0f, 256.0f});
    const bool shown = window->show();
    for (const std::string& warning : view->getWarnings()) {
        std::cerr << "korvel-demo: warning: " << warning << std::endl;
    }

    auto* ticker = new OpenGLTicker(view);
    ticker->setPeriod(50);
    ticker->start();
    // Also when the loop ended already, as it does when the window cannot open or closes at
    // once after a failed set-up. An exception that ended the loop comes back here.
    std::string loopFailure;
    try {
        window->awaitEnd();
    } catch (const std::exception& exception) {
        loopFailure = exception.what();
    } catch (...) {
        loopFailure = "the window \"Korvel\" ended with an error of no known kind";
    }
    ticker->stop();
    ticker->release();

    // The loop has ended, so what the window and the view hold is ours to read. Only a close
    // takes the window down with its loop; a loop that ended alone lost its display.
    const bool lost = window->isOpen();
    const std::string failure = view->getFailure();
    window->release();
    if (!loopFailure.empty()) {
        return fail(loopFailure);
    }
    if (lost) {
        return fail("lost the connection to the X display \"" + displayName() +
                    "\"; the window \"Korvel\" is gone");
    }
    if (!failure.empty()) {
        return fail(failure);
    }
    if (!shown) {
        return fail(noWindowReason());
    }
    return Closed;
}

} // namespace korvel::demo
