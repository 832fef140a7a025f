#pragma once

#include "korvel/object/Object.h"

#include <GL/gl.h>

#include <array>

namespace korvel::graphics3d {

class Texture;

/// Per texture unit, the texture last bound through Texture::bind and the target last moved
/// onto the unit; the textures are not counted references and clear themselves when destroyed.
class TextureStack : public object::Object {
public:
    /// The texture units tracked.
    static constexpr int units = 8;

    TextureStack();
    TextureStack(const TextureStack&) = delete;
    TextureStack& operator=(const TextureStack&) = delete;
    ~TextureStack() override;

    types::String getClassName() const override;

    /// The texture bound on each unit, or null.
    std::array<Texture*, units> textures{};
    /// The target each unit's texture is bound to.
    std::array<GLenum, units> targets;
};

} // namespace korvel::graphics3d
