/*
 * Starts each unit on GL_TEXTURE_2D, the target Texture::bind compares against before switching
 * targets.
 */
#include "korvel/graphics3d/TextureStack.h"

namespace korvel::graphics3d {

TextureStack::TextureStack() {
    targets.fill(GL_TEXTURE_2D);
}

TextureStack::~TextureStack() = default;

types::String TextureStack::getClassName() const {
    return Object::getClassName() + ":TextureStack";
}

} // namespace korvel::graphics3d
