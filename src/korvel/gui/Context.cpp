/*
 * Forgets both handles on destruction and extends the inherited class name.
 */
#include "korvel/gui/Context.h"

namespace korvel::gui {

Context::~Context() {
    clear();
}

types::String Context::getClassName() const {
    return Object::getClassName() + ":Context";
}

} // namespace korvel::gui
