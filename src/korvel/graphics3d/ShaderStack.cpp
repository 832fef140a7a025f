/*
 * Empties the shader slot after its occupant has undone its GL state; the shader is still current
 * while restore runs.
 */
#include "korvel/graphics3d/ShaderStack.h"

namespace korvel::graphics3d {

ShaderStack::~ShaderStack() = default;

void ShaderStack::clear() {
    if (shader == nullptr) {
        return;
    }
    shader->restore();
    shader = nullptr;
}

types::String ShaderStack::getClassName() const {
    return Object::getClassName() + ":ShaderStack";
}

} // namespace korvel::graphics3d
