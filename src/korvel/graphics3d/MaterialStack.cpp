/*
 * Holds MaterialStack's out-of-line members; destruction does not touch the material, which the
 * slot does not own.
 */
#include "korvel/graphics3d/MaterialStack.h"

namespace korvel::graphics3d {

MaterialStack::~MaterialStack() = default;

types::String MaterialStack::getClassName() const {
    return Object::getClassName() + ":MaterialStack";
}

} // namespace korvel::graphics3d
