#include "korvel/graphics3d/Texture.h"

#include "korvel/graphics/Image.h"
#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Graphics3dException.h"

#include "platform/gdi.h"

#include <GL/glext.h>

#include <cstdlib>

namespace korvel::graphics3d {

using graphics::Image;

namespace {

// Several layouts share one internal format, so the original code is not always recovered: a Bgr24
// upload stored as GL_RGB8 reads back as Rgb24. An internal format without a case, such as
// GL_ALPHA8, gives 0.
std::uint32_t formatOf(GLint internal) {
    switch (internal) {
    case 1:
        return Image::Indexed8;
    case GL_RGB8:
        return Image::Rgb24;
    case GL_RGBA8:
        return Image::Rgba32;
    default:
        return 0;
    }
}

// Texture units became core in GL 1.3; below it, and without the extension, only unit 0 exists.
bool hasCoreActiveTexture() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) {
        return false;
    }
    // For "1.3.0", strtol stops at the dot with major 1, and parsing on from the next character
    // gives minor 3. The version is null when no GL context is current.
    char* rest = nullptr;
    long major = std::strtol(version, &rest, 10);
    long minor = *rest == '.' ? std::strtol(rest + 1, nullptr, 10) : 0;
    return major > 1 || (major == 1 && minor >= 3);
}

// GL 1.3's own entry point, looked up: Windows' GL library exports GL 1.1 alone.
PFNGLACTIVETEXTUREPROC coreActiveTexture() {
    if (!hasCoreActiveTexture()) {
        return nullptr;
    }
    auto* found = reinterpret_cast<void (*)()>(wglGetProcAddress("glActiveTexture"));
    return reinterpret_cast<PFNGLACTIVETEXTUREPROC>(found);
}

void selectUnit(int unit) {
    if (Extensions::shared.glActiveTextureARB != nullptr) {
        Extensions::shared.glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    } else if (PFNGLACTIVETEXTUREPROC activeTexture = coreActiveTexture()) {
        activeTexture(GL_TEXTURE0 + unit);
    } else if (unit != 0) {
        throw TextureException();
    }
}

} // namespace

Texture::Texture(GLuint textureId, GLenum target) : textureId(textureId), target(target) {
    glBindTexture(target, textureId);
    GLint internal = 0;
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    format = formatOf(internal);
    // GL's own default minifying filter expects mipmaps, so a texture with only level 0 would be
    // incomplete without this.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GLint(wrapS));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GLint(wrapT));
    glTexParameteri(target, GL_TEXTURE_WRAP_R, GLint(wrapR));
    glBindTexture(target, 0);
}

// Every record, not only the current one: a unit that kept the pointer would take a later
// texture at the same address for this one and skip its bind.
Texture::~Texture() {
    for (Context* context : contexts) {
        for (Texture*& entry : context->textureStack.textures) {
            if (entry == this) {
                entry = nullptr;
            }
        }
    }
}

void Texture::bind(int unit) {
    if (unit < 0 || unit >= TextureStack::units) {
        throw TextureException();
    }
    TextureStack& stack = Context::current()->textureStack;
    if (stack.textures[unit] == this) {
        return;
    }
    // Selecting comes before the record is written, so a throw here leaves the stack unchanged.
    selectUnit(unit);
    stack.textures[unit] = this;
    // The enabled state moves with the unit: a unit with texturing on stays on for the new target,
    // and one with it off stays off.
    if (stack.targets[unit] != target) {
        if (glIsEnabled(stack.targets[unit])) {
            glDisable(stack.targets[unit]);
            glEnable(target);
        }
        stack.targets[unit] = target;
    }
    glBindTexture(target, textureId);
}

} // namespace korvel::graphics3d
