/*
 * Turns each tick into an invalidation of one view.
 */
#include "OpenGLTicker.h"

namespace korvel::demo {

OpenGLTicker::OpenGLTicker(gui::View* view) : view(view) {}

OpenGLTicker::~OpenGLTicker() {
    // Stopping here matters because tick() is this class's override and reads `view`.
    stop();
}

types::String OpenGLTicker::getClassName() const {
    return Ticker::getClassName() + ":OpenGLTicker";
}

void OpenGLTicker::tick() {
    repaint();
}

bool OpenGLTicker::repaint() {
    return view->invalidate();
}

} // namespace korvel::demo
