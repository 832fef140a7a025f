/*
 * Checks how Texture2D turns an image, or a bare format and size, into a GL texture: sides rounded
 * up to powers of two, generated or chained levels, partial updates, palettes, and what is left
 * after a failure. Helpers fill images with known bytes and read texels back with glGetTexImage.
 * They look at whatever is bound to GL_TEXTURE_2D, so a test either relies on create() or update()
 * leaving its texture bound, or binds the texture first.
 */
#include "GlTest.h"

#include "korvel/graphics/FilterResize.h"
#include "korvel/graphics/Image.h"
#include "korvel/graphics3d/Graphics3dException.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/object/Ref.h"

#include "platform/testing/GlRecorder.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace korvel::graphics3d {
namespace {

using graphics::FilterResize;
using graphics::Image;
using object::Ref;
using platform::testing::GlRecording;

using Pixels = std::vector<std::uint8_t>;

// An image whose byte i of each pixel at (x, y) is `byte(x, y, i)`.
Ref<Image> makeImage(std::uint32_t format, int width, int height,
                     const std::function<std::uint8_t(int, int, int)>& byte) {
    auto image = Ref<Image>::adopt(new Image(format, width, height));
    std::uint8_t* pixels = image->lock();
    int size = Image::bytesPerPixel(format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int i = 0; i < size; ++i) {
                // Rows are getRowBytes() apart, whatever the width, so any padding at the end of a
                // row is skipped. In an Rgb24 image, byte 0 of pixel (2, 1) lands at getRowBytes()
                // + 6.
                pixels[y * image->getRowBytes() + x * size + i] = byte(x, y, i);
            }
        }
    }
    image->unlock();
    return image;
}

Ref<Image> filled(std::uint32_t format, int width, int height, std::uint8_t value) {
    return makeImage(format, width, height, [=](int, int, int) { return value; });
}

// Copies every row in full, padding included. It can therefore be compared with a tightly packed
// read-back only where rows have no padding, as with 128 RGB pixels in 384 bytes. The copy is made
// before unlock(), while the pointer may still be used.
Pixels bytesOf(Image& image) {
    const std::uint8_t* pixels = image.lock();
    Pixels bytes(pixels, pixels + std::size_t(image.getRowBytes()) * image.getHeight());
    image.unlock();
    return bytes;
}

// The value starts at 0, so a query that GL refuses reads as 0 and not as garbage.
GLint levelParameter(int level, GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

// Level `level` of the texture bound to GL_TEXTURE_2D, as tightly packed RGB bytes.
Pixels readRgb(int level) {
    // A level that holds nothing reports a width and height of 0, which gives an empty vector;
    // tests use that to recognise missing levels. A 4 x 2 level gives 24 bytes.
    Pixels bytes(std::size_t(levelParameter(level, GL_TEXTURE_WIDTH)) *
                 levelParameter(level, GL_TEXTURE_HEIGHT) * 3);
    // At GL's default alignment of 4, a row of two RGB pixels takes 8 bytes instead of 6, so the
    // second row would be written past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// Starts at -1, which is neither GL_TRUE nor GL_FALSE, so a failed query matches no expected
// setting.
GLint generateMipmap() {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &value);
    return value;
}

// True when no texture object exists among the first names a fresh context hands out, so a
// name that creation generated and bound is gone again.
bool noTextureObjects() {
    for (GLuint name = 1; name <= 16; ++name) {
        if (glIsTexture(name)) {
            return false;
        }
    }
    return true;
}

// An image whose pixel buffer can never be had.
class NoPixels : public Image {
public:
    using Image::Image;
    // A null here makes both creation and update throw TextureException in the tests below.
    std::uint8_t* beginAccess() override { return nullptr; }
};

class Graphics3dTexture2DTest : public testing::GlTest {};

TEST(Graphics3dPowerOfTwo, RoundsEachSideUp) {
    // Each pair is a side and its rounded value. Powers of two stay as they are, 1025 goes up to
    // 2048, and zero and negative sides give 1, so the result is at least 1.
    const std::int32_t cases[][2] = {{1, 1},       {2, 2}, {3, 4},  {5, 8},
                                     {1000, 1024}, {0, 1}, {-7, 1}, {1025, 2048}};
    for (const auto& c : cases) {
        EXPECT_EQ(Texture2D::powerOfTwo(c[0]), c[1]) << "side " << c[0];
    }
}

TEST_F(Graphics3dTexture2DTest, AnImageOfOtherSidesBecomesItsNearestNeighbourResize) {
    Ref<Image> image = makeImage(Image::Rgb24, 100, 60, [](int x, int y, int i) {
        // Each channel follows another direction: red grows with x, green with y, blue with both,
        // so swapped axes or channels change the bytes. The maxima are 198, 236 and 158, so
        // nothing wraps.
        return std::uint8_t(i == 0 ? x * 2 : i == 1 ? y * 4 : (x + y) & 0xFF);
    });
    auto texture =
        Ref<Texture2D>::adopt(Texture2D::create(image.get(), Texture2D::generatedMipmaps));

    EXPECT_EQ(texture->width(), 128);
    EXPECT_EQ(texture->height(), 64);
    EXPECT_EQ(texture->getFormat(), Image::Rgb24);
    EXPECT_EQ(texture->getClassName(), "Object:Resource:Texture:Texture2D");
    GLint bound = 0;
    // Creation leaves the new texture bound, and the reads below depend on it; if it were not,
    // they would describe another texture, hence the assertion.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    ASSERT_EQ(GLuint(bound), texture->getTextureId());
    EXPECT_EQ(generateMipmap(), 1);
    // The sides 100 and 60 round up to 128 and 64. The expected bytes come from running the same
    // resize filter directly on the source image.
    FilterResize resize(128, 64);
    auto expected = Ref<Image>::adopt(resize.filter(image.get()));
    EXPECT_EQ(readRgb(0), bytesOf(*expected));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// An image that says when it goes.
class WatchedImage : public Image {
public:
    // Holds a reference to the caller's flag and writes it in the destructor, so the flag must
    // outlive the image.
    WatchedImage(std::uint32_t format, int width, int height, bool& gone)
        : Image(format, width, height), gone(gone) {}
    ~WatchedImage() override { gone = true; }

private:
    bool& gone;
};

// The caller's reference is the only one, before creation and after it.
TEST_F(Graphics3dTexture2DTest, APowerOfTwoImageIsUploadedAsItIs) {
    bool gone = false;
    // A raw pointer, not a Ref, because the test has to drop its reference at a chosen moment and
    // look at the flag on both sides of it.
    auto* image = new WatchedImage(Image::Rgba32, 64, 64, gone);
    std::uint8_t* pixels = image->lock();
    for (int i = 0; i < 64 * 64 * 4; ++i) {
        // Values wrap at 256: byte 37 holds 259 - 256 = 3. The flat index treats the 256-byte rows
        // as lying end to end, as the packed read-back does.
        pixels[i] = std::uint8_t(i * 7);
    }
    image->unlock();
    auto texture = Ref<Texture2D>::adopt(Texture2D::create(image, Texture2D::generatedMipmaps));
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(texture->height(), 64);
    EXPECT_EQ(texture->getFormat(), Image::Rgba32);
    Pixels bytes(64 * 64 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    EXPECT_EQ(bytes, bytesOf(*image));
    // Creation must not use up the caller's reference. Nor may the texture keep one of its own:
    // the release below destroys the image while the texture still lives.
    EXPECT_FALSE(gone);
    image->release();
    EXPECT_TRUE(gone);
}

// A chain of 8x8, 4x4, 2x2 and 1x1 images, each of one grey of its own.
Ref<Image> levelChain() {
    Ref<Image> first = filled(Image::Rgb24, 8, 8, 10);
    Image* last = first.get();
    std::uint8_t grey = 10;
    // The sides run 4, 2, 1 and the greys 50, 90, 130, after the first image's 8 and 10.
    for (int side = 4; side >= 1; side /= 2) {
        grey += 40;
        Ref<Image> next = filled(Image::Rgb24, side, side, grey);
        // The local Ref ends with each pass, so from then on the chain itself must keep the image
        // alive; `last` would dangle otherwise.
        last->setNext(next.get());
        last = next.get();
    }
    return first;
}

TEST_F(Graphics3dTexture2DTest, LevelsSelectGenerationOrTheChainedImages) {
    struct Case {
        int levels;
        GLint generation;
        // The grey read back from levels 0 to 3; 0 for a level that holds nothing.
        std::vector<int> greys;
    };
    // With generatedMipmaps GL derives every level from the first image, so all four read 10 and
    // the chained images are ignored. Otherwise the count limits how many chained images are
    // uploaded: 2 stops after grey 50, 0 uploads nothing, and 9 ends with the chain after four.
    const Case cases[] = {
        {Texture2D::generatedMipmaps, 1, {10, 10, 10, 10}},
        {Texture2D::allLevels, 0, {10, 50, 90, 130}},
        {0, 0, {0, 0, 0, 0}},
        {2, 0, {10, 50, 0, 0}},
        {9, 0, {10, 50, 90, 130}},
    };
    Ref<Image> chain = levelChain();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "levels " << c.levels);
        auto texture = Ref<Texture2D>::adopt(Texture2D::create(chain.get(), c.levels));
        glBindTexture(GL_TEXTURE_2D, texture->getTextureId());
        EXPECT_EQ(generateMipmap(), c.generation);
        // With no level uploaded, the texture reports a width of 0 rather than the image's 8.
        EXPECT_EQ(texture->width(), c.greys[0] == 0 ? 0 : 8);
        for (int level = 0; level < 4; ++level) {
            Pixels bytes = readRgb(level);
            if (c.greys[level] == 0) {
                EXPECT_TRUE(bytes.empty()) << "level " << level;
            } else {
                EXPECT_EQ(bytes, Pixels(bytes.size(), std::uint8_t(c.greys[level])))
                    << "level " << level;
                EXPECT_EQ(levelParameter(level, GL_TEXTURE_WIDTH), 8 >> level);
            }
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Graphics3dTexture2DTest, FormatsWithoutATextureFormThrowBeforeAnyGlCall) {
    GlRecording recording;
    for (std::uint32_t format :
         {std::uint32_t(Image::GreyAlpha16), std::uint32_t(Image::Reserved5)}) {
        SCOPED_TRACE(::testing::Message() << std::hex << format);
        Ref<Image> image = filled(format, 4, 4, 1);
        // An error left pending on purpose, and an unpack setting away from creation's.
        glEnable(0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Both overloads are tried, one taking an image and one a bare format and size, since each
        // must check the format before it touches GL.
        EXPECT_THROW(Texture2D::create(image.get(), Texture2D::generatedMipmaps), TypeException);
        EXPECT_THROW(Texture2D::create(format, {4, 4}, 0), TypeException);
        // The error stays pending: creation never reached its discarding glGetError.
        EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4);
    }
    EXPECT_EQ(recording.count("glGenTextures"), 0);
}

TEST_F(Graphics3dTexture2DTest, FailuresAfterTheNameIsGeneratedLeaveNoTexture) {
    // The 4 x 4 image already has power-of-two sides, while the 5 x 3 one needs resizing first, so
    // missing pixels are met on both paths. The 0 x 0 image fails for lack of any size.
    auto noPixels = Ref<Image>::adopt(new NoPixels(Image::Rgb24, 4, 4));
    auto noPixelsToResize = Ref<Image>::adopt(new NoPixels(Image::Rgb24, 5, 3));
    auto empty = Ref<Image>::adopt(new Image(Image::Rgb24, 0, 0));
    EXPECT_THROW(Texture2D::create(noPixels.get(), Texture2D::allLevels), TextureException);
    EXPECT_THROW(Texture2D::create(noPixelsToResize.get(), 1), TextureException);
    EXPECT_THROW(Texture2D::create(empty.get(), 1), TextureException);
    // Beyond GL's largest texture: GL refuses the upload.
    EXPECT_THROW(Texture2D::create(Image::Rgb24, {100000, 1}, 0), TextureException);
    EXPECT_TRUE(noTextureObjects());
    // GL rebinds 0 when a bound texture is deleted, so 0 shows that no failed creation left its
    // name bound. The start value of -1 keeps a failed query from passing.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(Graphics3dTexture2DTest, AnEmptyTextureHasThePowerOfTwoSizeAndItsGenerationSetting) {
    struct Case {
        std::uint32_t format;
        int mipmap;
        GLint generation;
        std::uint32_t textureFormat;
    };
    // Generation is on only for generatedMipmaps; 1 and 0 both leave it off. An empty Alpha8
    // texture reports 0 as its format, not Alpha8.
    const Case cases[] = {
        {Image::Rgb24, Texture2D::generatedMipmaps, 1, Image::Rgb24},
        {Image::Rgba32, 1, 0, Image::Rgba32},
        {Image::Alpha8, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.format);
        auto texture = Ref<Texture2D>::adopt(Texture2D::create(c.format, {100, 60}, c.mipmap));
        EXPECT_EQ(texture->width(), 128);
        EXPECT_EQ(texture->height(), 64);
        EXPECT_EQ(texture->getFormat(), c.textureFormat);
        EXPECT_EQ(generateMipmap(), c.generation);
    }
}

TEST_F(Graphics3dTexture2DTest, UpdateWritesOnlyTheImagesRectangle) {
    Ref<Image> background = filled(Image::Rgb24, 8, 4, 200);
    auto texture = Ref<Texture2D>::adopt(Texture2D::create(background.get(), 1));
    // The six pixels get 1, 11, 21 in the first row and 2, 12, 22 in the second, all different and
    // none equal to the background's 200.
    Ref<Image> patch = makeImage(Image::Rgb24, 3, 2,
                                 [](int x, int y, int) { return std::uint8_t(10 * x + y + 1); });
    // With nothing bound, update() must bind its own texture, and the read-back needs it to stay
    // bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(texture->update(patch.get(), 0));

    Pixels bytes = readRgb(0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::uint8_t expected = x < 3 && y < 2 ? std::uint8_t(10 * x + y + 1) : 200;
            // Indexes the first byte of each three-byte pixel in rows of 8; pixel (2, 1) is at
            // byte 30. The other two bytes are not compared.
            EXPECT_EQ(bytes[std::size_t(y * 8 + x) * 3], expected) << x << ", " << y;
        }
    }
    Ref<Image> grey = filled(Image::GreyAlpha16, 2, 2, 0);
    EXPECT_THROW(texture->update(grey.get(), 0), TypeException);
    auto noPixels = Ref<Image>::adopt(new NoPixels(Image::Rgb24, 2, 2));
    EXPECT_THROW(texture->update(noPixels.get(), 0), TextureException);
    // Neither refused update may have changed a texel.
    EXPECT_EQ(readRgb(0), bytes);
}

TEST_F(Graphics3dTexture2DTest, AnIndexedImageShowsItsPalettesColours) {
    // The indices run from 0 to 7 in reading order, so pixel n shows palette entry n.
    Ref<Image> indexed =
        makeImage(Image::Indexed8, 4, 2, [](int x, int y, int) { return std::uint8_t(x + 4 * y); });
    graphics::Palette<unsigned char> palette;
    for (int entry = 0; entry < 8; ++entry) {
        // Entries are four bytes apart, and the first three are the red, green and blue compared
        // below. Entry 3 is 90, 165, 3.
        palette.entries[4 * entry] = std::uint8_t(30 * entry);
        palette.entries[4 * entry + 1] = std::uint8_t(255 - 30 * entry);
        palette.entries[4 * entry + 2] = std::uint8_t(entry);
    }
    auto plain = Ref<Texture2D>::adopt(Texture2D::create(indexed.get(), 1));
    EXPECT_EQ(plain->getFormat(), Image::Indexed8);

    // The palette is set before the second creation, whose upload is the one read back.
    ASSERT_TRUE(indexed->setPalette(palette));
    auto coloured = Ref<Texture2D>::adopt(Texture2D::create(indexed.get(), 1));
    Pixels bytes = readRgb(0);
    ASSERT_EQ(bytes.size(), 4u * 2 * 3);
    for (int index = 0; index < 8; ++index) {
        // Pixels are three bytes apart but palette entries four: index 5 compares bytes 15 to 17
        // with entry bytes 20 to 22, which are 150, 105 and 5.
        Pixels colour(bytes.begin() + 3 * index, bytes.begin() + 3 * index + 3);
        EXPECT_EQ(colour, Pixels(palette.entries + 4 * index, palette.entries + 4 * index + 3))
            << "index " << index;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace korvel::graphics3d
