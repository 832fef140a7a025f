/*
 * Checks the descriptor's default values, its name made of family and style, its copying, and the
 * class names of the descriptor, font and factory. Each test builds its objects directly and loads
 * no font file.
 */
#include "korvel/freetype/Descriptor.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/object/Class.h"

#include <gtest/gtest.h>

namespace korvel::freetype {
namespace {

TEST(Descriptor, DefaultsAndName) {
    Descriptor descriptor;
    EXPECT_STREQ(descriptor.family.c_str(), "");
    EXPECT_STREQ(descriptor.style.c_str(), "regular");
    EXPECT_EQ(descriptor.size.width, 16.0f);
    EXPECT_EQ(descriptor.size.height, 16.0f);
    EXPECT_EQ(descriptor.encoding, 0);
    descriptor.family = "Larson";
    EXPECT_STREQ(descriptor.getName().c_str(), "Larson regular");
}

TEST(Descriptor, CopiesAllFourFieldsIntoStorageOfItsOwn) {
    auto* original = new Descriptor();
    original->family = "Lantern";
    original->style = "Bold";
    original->size = {32.5f, 12.0f};
    original->encoding = 3;
    Descriptor copy(*original);
    // The original goes before the copy is read, so a copy that shared its strings would show up
    // here.
    original->release();
    EXPECT_STREQ(copy.getName().c_str(), "Lantern Bold");
    EXPECT_EQ(copy.size.width, 32.5f);
    EXPECT_EQ(copy.size.height, 12.0f);
    EXPECT_EQ(copy.encoding, 3);
}

TEST(Descriptor, ClassNames) {
    Descriptor descriptor;
    EXPECT_STREQ(descriptor.getClassName().c_str(), "Object:Descriptor");
    Font font(descriptor, {16, 4});
    EXPECT_STREQ(font.getClass().getName().c_str(), "Object:Font");
    // The name is joined with a space even when no family has been set.
    EXPECT_STREQ(font.getName().c_str(), " regular");
    EXPECT_EQ(font.getAtlas().getFormat(), graphics::Image::Alpha8);
    EXPECT_EQ(font.getAtlas().getWidth(), 16);
    EXPECT_EQ(font.getAtlas().getHeight(), 4);
    // This font was made from a descriptor and an atlas size alone, so its glyph records still
    // hold their initial zero advance.
    EXPECT_EQ(font.getGlyph(255).advanceX, 0.0f);
    FontFactory factory;
    EXPECT_STREQ(factory.getClassName().c_str(), "Object:FontFactory");
    EXPECT_STREQ(factory.getDirectory().c_str(), ".\\");
}

} // namespace
} // namespace korvel::freetype
