/*
 * Checks the mapping from image formats to the three values GL takes for an upload: internal
 * format, pixel format and component type. Formats without a GL form must give -1 for the first
 * two. A default Resource's name and class name are checked as well; no window or context is
 * opened here.
 */
#include "korvel/graphics3d/TextureFormat.h"
#include "korvel/graphics/Image.h"
#include "korvel/graphics3d/Resource.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace korvel::graphics3d {
namespace {

using graphics::Image;

// The two signed fields match functions that answer -1 for a format without a GL form.
struct FormatCase {
    std::uint32_t format;
    std::int32_t internal;
    std::int32_t pixel;
    GLenum type;
};

TEST(Graphics3dTextureFormat, EveryImageFormatHasItsGlFormsOrNone) {
    // Rgb16_2 and Rgb16_3 differ only in their component type, so that column alone tells them
    // apart. Indexed8 has 1 as its internal value, which is not the -1 of a missing form.
    const FormatCase cases[] = {
        {Image::Rgba32, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {Image::Rgb16_2, GL_RGB4, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {Image::Rgb16_3, GL_RGB4, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV},
        {Image::Rgb24, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {Image::Indexed8, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE},
        {Image::Bgr24, GL_RGB8, GL_BGR_EXT, GL_UNSIGNED_BYTE},
        {Image::Bgra32, GL_RGBA8, GL_BGRA_EXT, GL_UNSIGNED_BYTE},
        {Image::Alpha8, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE},
        {Image::DuDv16, GL_DU8DV8_ATI, GL_DUDV_ATI, GL_UNSIGNED_BYTE},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.format);
        EXPECT_EQ(internalFormat(c.format), c.internal);
        EXPECT_EQ(pixelFormat(c.format), c.pixel);
        EXPECT_EQ(componentType(c.format), c.type);
    }
    // Besides the named formats, 0, 0x180000 and 0xFFFFFFFF are tried, so a number outside the
    // mapping must also give -1.
    const std::uint32_t without[] = {
        Image::Reserved5,  Image::Reserved9,  Image::Reserved10,  Image::Reserved11,
        Image::Reserved12, Image::Reserved14, Image::GreyAlpha16, Image::Reserved16,
        Image::Reserved18, Image::Reserved19, Image::Reserved20,  Image::Reserved21,
        Image::Reserved22, Image::Reserved23, Image::Reserved24,  Image::Reserved25,
        Image::Reserved26, Image::Reserved27, Image::Reserved28,  0u,
        0x180000u,         0xFFFFFFFFu,
    };
    for (std::uint32_t format : without) {
        SCOPED_TRACE(::testing::Message() << std::hex << format);
        EXPECT_EQ(internalFormat(format), -1);
        EXPECT_EQ(pixelFormat(format), -1);
    }
}

TEST(Graphics3dResource, HasAnEmptyNameAndItsClassName) {
    Resource resource;
    EXPECT_EQ(resource.getName(), "");
    EXPECT_EQ(resource.getClassName(), "Object:Resource");
}

} // namespace
} // namespace korvel::graphics3d
