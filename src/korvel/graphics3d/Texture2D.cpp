#include "korvel/graphics3d/Texture2D.h"
#include "korvel/graphics3d/TextureFormat.h"

#include "korvel/graphics/FilterResize.h"
#include "korvel/graphics3d/Graphics3dException.h"
#include "korvel/object/Ref.h"

#include <GL/glext.h>

#include <utility>
#include <vector>

namespace korvel::graphics3d {

using graphics::FilterResize;
using graphics::Image;
using object::Ref;

namespace {

constexpr int maximumLevels = 256;

// A texture name that is deleted again unless it is handed on.
class GeneratedName {
public:
    GeneratedName() = default;
    GeneratedName(const GeneratedName&) = delete;
    GeneratedName& operator=(const GeneratedName&) = delete;
    // Runs on every exit, including a throw from generateAndBind after the name was generated.
    // After take() the name is 0 and nothing is deleted.
    ~GeneratedName() {
        if (name != 0) {
            glDeleteTextures(1, &name);
        }
    }

    // Generates the name, with any error pending before it discarded, and binds it to
    // GL_TEXTURE_2D.
    void generateAndBind() {
        // An error left over from earlier GL calls would otherwise be taken for a failure of
        // glGenTextures.
        glGetError();
        glGenTextures(1, &name);
        if (name == 0 || glGetError() != GL_NO_ERROR) {
            throw TextureException();
        }
        glBindTexture(GL_TEXTURE_2D, name);
        if (glGetError() != GL_NO_ERROR) {
            throw TextureException();
        }
    }

    GLuint get() const { return name; }
    GLuint take() { return std::exchange(name, 0); }

private:
    GLuint name = 0;
};

// The images of a level chain, locked from the first lock until the object goes.
class LockedLevels {
public:
    // `count` is only an upper limit: a chain of three images with a count of 256 gives three
    // levels, and a count of 1 takes just the first image. A failed lock is reported through
    // `complete` rather than thrown, because the destructor does not run for an object whose
    // constructor throws, and the earlier images would stay locked.
    LockedLevels(Image* first, int count) {
        for (Image* image = first; image != nullptr && int(levels.size()) < count;
             image = image->getNext()) {
            levels.push_back({image, image->lock()});
            if (levels.back().pixels == nullptr) {
                complete = false;
                return;
            }
        }
    }
    LockedLevels(const LockedLevels&) = delete;
    LockedLevels& operator=(const LockedLevels&) = delete;
    ~LockedLevels() {
        for (Level& level : levels) {
            // The level whose lock failed is in the list too, with null pixels, and must not be
            // unlocked.
            if (level.pixels != nullptr) {
                level.image->unlock();
            }
        }
    }

    struct Level {
        Image* image;
        const std::uint8_t* pixels;
    };

    bool complete = true;
    std::vector<Level> levels;
};

// Index-to-colour maps from an indexed image's palette, so that its texels take the colours.
void loadPaletteMaps(const graphics::Palette<unsigned char>& palette) {
    const GLenum maps[] = {GL_PIXEL_MAP_I_TO_R, GL_PIXEL_MAP_I_TO_G, GL_PIXEL_MAP_I_TO_B};
    GLfloat values[graphics::Palette<unsigned char>::entryCount];
    for (int component = 0; component < 3; ++component) {
        for (int entry = 0; entry < graphics::Palette<unsigned char>::entryCount; ++entry) {
            // Entries are four bytes apart and the fourth byte is not used. Green of entry 2 is at
            // 4 * 2 + 1 = 9, and a value of 51 becomes 0.2.
            values[entry] = GLfloat(palette.entries[4 * entry + component]) / 255.0f;
        }
        glPixelMapfv(maps[component], graphics::Palette<unsigned char>::entryCount, values);
    }
}

// Colour indices go through GL's index-to-colour maps, loaded from the image's palette when it
// has one; rows are tightly packed. The settings stay in place afterwards.
void setTransferState(const Image& image) {
    if (image.getFormat() == Image::Indexed8) {
        glPixelTransferi(GL_MAP_COLOR, 1);
        glPixelTransferi(GL_MAP_STENCIL, 0);
        glPixelTransferi(GL_INDEX_SHIFT, 0);
        glPixelTransferi(GL_INDEX_OFFSET, 0);
        if (image.getPalette() != nullptr) {
            loadPaletteMaps(*image.getPalette());
        }
    } else {
        // Mapping is switched off explicitly, since an earlier indexed upload leaves it on in the
        // context.
        glPixelTransferi(GL_MAP_COLOR, 0);
        glPixelTransferi(GL_MAP_STENCIL, 0);
    }
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    // GL's default alignment is 4, which would read a row of three RGB pixels as 12 bytes instead
    // of its 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// An indexed image with a palette keeps three components, for the palette's colours.
std::int32_t internalFormatOf(const Image& image) {
    if (image.getFormat() == Image::Indexed8 && image.getPalette() != nullptr) {
        return GL_RGB8;
    }
    return internalFormat(image.getFormat());
}

// The texture of a name whose level 0 is in place; the name is deleted if that fails.
Texture2D* adopt(GeneratedName& name) {
    // The name is taken only after construction succeeded; until then GeneratedName still owns it,
    // so it has an owner at each moment and is deleted once.
    auto* texture = new Texture2D(name.get());
    name.take();
    return texture;
}

// Turns the `levels` argument of create into an upload limit: generatedMipmaps gives 1 because GL
// makes the rest, allLevels gives 256, and a plain count such as 3 passes through.
int levelCount(int levels) {
    if (levels == Texture2D::generatedMipmaps) {
        return 1;
    }
    if (levels == Texture2D::allLevels) {
        return maximumLevels;
    }
    return levels;
}

// `image` itself when it has these sides, else a resized copy of it.
Ref<Image> withSides(Image* image, std::int32_t width, std::int32_t height) {
    if (image->getWidth() == width && image->getHeight() == height) {
        return Ref<Image>::share(image);
    }
    FilterResize resize(width, height);
    auto resized = Ref<Image>::adopt(resize.filter(image));
    if (!resized) {
        throw TextureException();
    }
    return resized;
}

// Loads `first` and the images chained after it as the bound texture's first `count` levels.
void loadLevels(Image* first, int count, std::int32_t internal, GLenum pixel, GLenum type) {
    LockedLevels locked(first, count);
    if (!locked.complete) {
        throw TextureException();
    }
    GLint level = 0;
    for (const LockedLevels::Level& each : locked.levels) {
        glTexImage2D(GL_TEXTURE_2D, level++, internal, each.image->getWidth(),
                     each.image->getHeight(), 0, pixel, type, each.pixels);
    }
}

} // namespace

Texture2D::Texture2D(GLuint textureId) : Texture(textureId, GL_TEXTURE_2D) {
    // The base constructor ends by binding 0, so the texture is bound again for the size queries.
    glBindTexture(GL_TEXTURE_2D, textureId);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &levelWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &levelHeight);
}

// The GL object goes first; the base destructor then clears the unit records that still point at
// this texture. The context owning the name has to be current.
Texture2D::~Texture2D() {
    GLuint name = getTextureId();
    glDeleteTextures(1, &name);
}

// Halves the side, rounding up, and doubles the result once per step: 5 goes to 3, 2 and 1, which
// makes 8, while 4 goes to 2 and 1 and stays 4. Sides up to 1 << 30 have a result that fits.
std::int32_t Texture2D::powerOfTwo(std::int32_t side) {
    std::int32_t p = 1;
    while (side > 1) {
        side = (side + (side & 1)) / 2;
        p *= 2;
    }
    return p;
}

Texture2D* Texture2D::create(Image* image, int levels) {
    std::int32_t pixel = pixelFormat(image->getFormat());
    std::int32_t internal = internalFormatOf(*image);
    // Checked before anything is generated or any transfer setting is changed.
    if (pixel == -1 || internal == -1) {
        throw TypeException();
    }
    setTransferState(*image);
    std::int32_t width = powerOfTwo(image->getWidth());
    std::int32_t height = powerOfTwo(image->getHeight());

    GeneratedName name;
    name.generateAndBind();
    // Has to be set before the upload, because GL generates the mipmaps when level 0 is specified.
    if (levels == generatedMipmaps) {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
    } else if (levels == allLevels) {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
    }

    // Further levels come from the chain of this image, which is the resized copy when the sides
    // were not powers of two. The Ref keeps that copy alive during the upload.
    Ref<Image> first = withSides(image, width, height);
    loadLevels(first.get(), levelCount(levels), internal, GLenum(pixel),
               componentType(image->getFormat()));
    // One check covers the parameters and all uploaded levels, since GL keeps an error until it is
    // read.
    if (glGetError() != GL_NO_ERROR) {
        throw TextureException();
    }
    return adopt(name);
}

Texture2D* Texture2D::create(std::uint32_t format, Image::Dimensions size, int mipmap) {
    std::int32_t internal = internalFormat(format);
    if (internal == -1) {
        throw TypeException();
    }
    std::int32_t width = powerOfTwo(size.width);
    std::int32_t height = powerOfTwo(size.height);
    GeneratedName name;
    name.generateAndBind();
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, mipmap == generatedMipmaps ? 1 : 0);
    // The null pointer allocates storage with undefined contents, so the pixel format and type
    // describe no actual data. A requested 100 by 60 becomes 128 by 64 here.
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        throw TextureException();
    }
    return adopt(name);
}

// Nothing is resized here: the image has to fit inside the level as it is.
bool Texture2D::update(Image* image, int level) {
    std::int32_t pixel = pixelFormat(image->getFormat());
    if (pixel == -1) {
        throw TypeException();
    }
    setTransferState(*image);
    glBindTexture(GL_TEXTURE_2D, getTextureId());
    const std::uint8_t* pixels = image->lock();
    if (pixels == nullptr) {
        throw TextureException();
    }
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, image->getWidth(), image->getHeight(),
                    GLenum(pixel), componentType(image->getFormat()), pixels);
    // GL has copied the pixels by the time glTexSubImage2D returns, so the lock can end at once.
    image->unlock();
    return true;
}

bool Texture2D::update(Image* image, std::int32_t x, std::int32_t y) {
    std::int32_t pixel = pixelFormat(image->getFormat());
    if (pixel == -1) {
        throw TypeException();
    }
    setTransferState(*image);
    bind(0);
    const std::uint8_t* pixels = image->lock();
    if (pixels == nullptr) {
        throw TextureException();
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, image->getWidth(), image->getHeight(), GLenum(pixel),
                    componentType(image->getFormat()), pixels);
    image->unlock();
    return true;
}

} // namespace korvel::graphics3d
