/*
 * Supplies the handler defaults: Object's class name extended, and every message accepted unread.
 */
#include "korvel/application/Handler.h"

namespace korvel::application {

types::String Handler::getClassName() const {
    return Object::getClassName() + ":Handler";
}

bool Handler::handleMessage(Message*) {
    return true;
}

} // namespace korvel::application
