/*
 * Shares the message's parameter block for the control's lifetime: the constructor counts itself
 * in as a user, and the destructor gives that use back.
 */
#include "korvel/gui3d/Control.h"

namespace korvel::gui3d {

Control::Control(const graphics::Rect& frame, const application::Message& message)
    : View(frame), message(message) {
    if (this->message.parameters != nullptr) {
        ++this->message.parameters->useCount;
    }
}

Control::~Control() {
    message.releaseParameters();
}

types::String Control::getClassName() const {
    return View::getClassName() + ":Control";
}

bool Control::onClicked() {
    return true;
}

} // namespace korvel::gui3d
