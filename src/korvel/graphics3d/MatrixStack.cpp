/*
 * Saves glMatrixMode calls by remembering the last mode set here; a direct glMatrixMode call
 * elsewhere would leave that record out of date.
 */
#include "korvel/graphics3d/MatrixStack.h"

namespace korvel::graphics3d {

MatrixStack::~MatrixStack() = default;

void MatrixStack::setMode(GLenum newMode) {
    if (newMode == mode) {
        return;
    }
    mode = newMode;
    glMatrixMode(newMode);
}

types::String MatrixStack::getClassName() const {
    return Object::getClassName() + ":MatrixStack";
}

} // namespace korvel::graphics3d
