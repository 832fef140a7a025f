/*
 * Holds LightStack's out-of-line members; destruction leaves the lights themselves alone, as the
 * slots own nothing.
 */
#include "korvel/graphics3d/LightStack.h"

namespace korvel::graphics3d {

LightStack::~LightStack() = default;

types::String LightStack::getClassName() const {
    return Object::getClassName() + ":LightStack";
}

} // namespace korvel::graphics3d
