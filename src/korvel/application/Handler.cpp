#include "korvel/application/Handler.h"

namespace korvel::application {

// A handler still attached leaves its messenger's chain through its link's destructor.
Handler::~Handler() {
    messenger = nullptr;
}

types::String Handler::getClassName() const {
    return Object::getClassName() + ":Handler";
}

bool Handler::handleMessage(Message*) {
    return true;
}

} // namespace korvel::application
