#include "korvel/graphics3d/ModeStack.h"

namespace korvel::graphics3d {

ModeStack::~ModeStack() = default;

types::String ModeStack::getClassName() const {
    return Object::getClassName() + ":ModeStack";
}

} // namespace korvel::graphics3d
