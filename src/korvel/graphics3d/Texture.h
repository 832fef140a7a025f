#pragma once

#include "korvel/graphics3d/Resource.h"

// Before GL's header, which would otherwise define APIENTRY its own way.
#include "platform/gdi.h"

#include <GL/gl.h>

#include <cstdint>

namespace korvel::graphics3d {

/// The record of one GL texture object and the parameters set on it.
class Texture : public Resource {
public:
    /// Binds the texture, derives the format from GL and sets nearest filtering and repeat
    /// wrapping, then binds 0 again.
    Texture(GLuint textureId, GLenum target);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    /// Clears every texture unit of the current context that holds this texture.
    ~Texture() override;

    types::String getClassName() const override { return Resource::getClassName() + ":Texture"; }

    /// Binds the texture on `unit` (0 to 7) through the current context's texture stack, with
    /// no GL call when it is bound there already. Throws TextureException for a unit outside
    /// 0 to 7, or above 0 on a GL that cannot select texture units.
    void bind(int unit);

    /// The pixel format of the image it was made from.
    std::uint32_t getFormat() const { return format; }
    /// The GL texture name.
    GLuint getTextureId() const { return textureId; }
    /// The GL target it binds to.
    GLenum getTarget() const { return target; }

private:
    std::uint32_t format;
    GLenum minFilter = GL_NEAREST;
    GLenum magFilter = GL_NEAREST;
    GLenum wrapS = GL_REPEAT;
    GLenum wrapT = GL_REPEAT;
    GLenum wrapR = GL_REPEAT;
    GLuint textureId;
    GLenum target;
};

} // namespace korvel::graphics3d
