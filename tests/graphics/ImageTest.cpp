/*
 * Tests the image class: row sizes and format codes, the pixel buffer behind lock and unlock, the
 * palette, and the link to a next image. The buffer appears on the first lock and keeps its
 * address and content afterwards. Palettes are copied into a table the image owns. The link tests
 * follow reference counts through Counted, an image that reports its own destruction.
 */
#include "korvel/graphics/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>

namespace korvel::graphics {
namespace {

struct RowCase {
    std::uint32_t format;
    std::int32_t rowBytesAtWidth5;
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << "format 0x" << std::hex << c.format;
}

class ImageRowBytes : public ::testing::TestWithParam<RowCase> {};

TEST_P(ImageRowBytes, FollowsTheFormatTable) {
    // Five pixels make odd sizes visible: Reserved5 has 36 bits per pixel, takes 5 whole bytes and
    // so needs 25 per row.
    Image image(GetParam().format, 5, 3);
    EXPECT_EQ(image.getRowBytes(), GetParam().rowBytesAtWidth5);
}

// The last two codes are not in the table and give 0. 0x180005 shares its low 16 bits with
// Reserved5, so matching that part alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageRowBytes,
    ::testing::Values(RowCase{Image::Rgba32, 20}, RowCase{Image::Rgb16_2, 10},
                      RowCase{Image::Rgb24, 15}, RowCase{Image::Reserved5, 25},
                      RowCase{Image::Indexed8, 5}, RowCase{Image::Bgra32, 20},
                      RowCase{Image::Reserved9, 30}, RowCase{Image::Reserved11, 30},
                      RowCase{Image::Reserved12, 40}, RowCase{Image::Alpha8, 5},
                      RowCase{Image::GreyAlpha16, 10}, RowCase{Image::DuDv16, 10},
                      RowCase{Image::Reserved20, 30}, RowCase{Image::Reserved23, 10},
                      RowCase{Image::Reserved25, 80}, RowCase{Image::Reserved28, 60},
                      RowCase{0x180005, 0}, RowCase{0, 0}));

TEST(Image, FormatCodesCarryTheirBitsField) {
    const std::uint32_t codes[] = {
        Image::Rgba32,     Image::Rgb16_2,    Image::Rgb16_3,     Image::Rgb24,
        Image::Reserved5,  Image::Indexed8,   Image::Bgr24,       Image::Bgra32,
        Image::Reserved9,  Image::Reserved10, Image::Reserved11,  Image::Reserved12,
        Image::Alpha8,     Image::Reserved14, Image::GreyAlpha16, Image::Reserved16,
        Image::DuDv16,     Image::Reserved18, Image::Reserved19,  Image::Reserved20,
        Image::Reserved21, Image::Reserved22, Image::Reserved23,  Image::Reserved24,
        Image::Reserved25, Image::Reserved26, Image::Reserved27,  Image::Reserved28};
    for (std::uint32_t i = 0; i < std::size(codes); ++i) {
        // The low 16 bits number the formats from 1 without gaps, so the order of the array
        // matters.
        EXPECT_EQ(codes[i] & 0xFFFF, i + 1);
        // The top four bits are 0 for the first 18 codes, 1 for the next six and 3 for the last
        // four; Reserved19, at i = 18, is the first with 1.
        std::uint32_t group = i < 18 ? 0 : i < 24 ? 1 : 3;
        EXPECT_EQ(codes[i] >> 28, group);
    }
    EXPECT_EQ(Image::bitsPerPixel(Image::Reserved5), 36u);
    EXPECT_EQ(Image::bitsPerPixel(Image::Reserved25), 128u);
}

TEST(Image, BufferIsMadeOnFirstLockAndKept) {
    Image image(Image::Rgb24, Image::Dimensions{4, 2});
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_FALSE(image.isLocked());
    std::uint8_t* first = image.lock();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(image.isLocked());
    // Two rows of four 3-byte pixels make 24 bytes; byte 23, checked after the second lock, is the
    // last of them.
    std::memset(first, 0xAB, 2 * 12);
    image.unlock();
    EXPECT_FALSE(image.isLocked());
    EXPECT_EQ(image.lock(), first);
    EXPECT_EQ(first[23], 0xAB);
    image.unlock();
    EXPECT_EQ(image.getPalette(), nullptr);
    EXPECT_EQ(image.getNext(), nullptr);
    EXPECT_EQ(image.getClassName(), types::String("Object:Image"));
}

// A buffer whose size the 32-bit fields cannot describe is refused, never made too small.
TEST(Image, RefusesBuffersItsSizesCannotDescribe) {
    // This is 2^30 - 1; at 4 bytes per pixel a row would need 4294967292 bytes, beyond a signed
    // 32-bit field.
    const std::int32_t huge = std::numeric_limits<std::int32_t>::max() / 2;
    Image wide(Image::Rgba32, huge, 1);
    EXPECT_EQ(wide.getRowBytes(), 0);
    EXPECT_EQ(wide.lock(), nullptr);
    // A lock that returns null must not count as held.
    EXPECT_FALSE(wide.isLocked());
    Image negative(Image::Rgb24, 4, -1);
    EXPECT_EQ(negative.lock(), nullptr);
}

TEST(Palette, StartsZeroed) {
    Palette<unsigned char> palette;
    for (unsigned char value : palette.entries) {
        ASSERT_EQ(value, 0);
    }
    EXPECT_EQ(sizeof palette.entries, 1024u);
    EXPECT_EQ(palette.getClassName(), types::String("Object:Palette"));
}

TEST(Image, SetPaletteKeepsOneTableAndOverwritesIt) {
    Image image(Image::Indexed8, 2, 2);
    Palette<unsigned char> out;
    out.entries[0] = 9;
    EXPECT_FALSE(image.getPalette(out));
    // Without a palette the call returns false and leaves the caller's table as it was.
    EXPECT_EQ(out.entries[0], 9);

    Palette<unsigned char> in;
    in.entries[5] = 1;
    EXPECT_TRUE(image.setPalette(in));
    Palette<unsigned char>* table = image.getPalette();
    in.entries[5] = 2;
    in.entries[1023] = 3;
    EXPECT_TRUE(image.setPalette(in));
    // The second call writes into the existing table, so a pointer obtained earlier stays valid
    // and sees the new colours.
    EXPECT_EQ(image.getPalette(), table);
    EXPECT_TRUE(image.getPalette(out));
    EXPECT_EQ(std::memcmp(out.entries, in.entries, 1024), 0);
}

TEST(Image, CopyPaletteOnlyBetweenIndexedImages) {
    Image indexed(Image::Indexed8, 2, 2);
    Image rgba(Image::Rgba32, 2, 2);
    Palette<unsigned char> colours;
    colours.entries[7] = 77;
    // An image that is not indexed still accepts a palette through setPalette; copyPalette is the
    // call that checks formats.
    rgba.setPalette(colours);
    EXPECT_FALSE(indexed.copyPalette(rgba));
    // A refused copy must not create a table, and the refused copy below must not change an
    // existing one.
    EXPECT_EQ(indexed.getPalette(), nullptr);
    EXPECT_FALSE(rgba.copyPalette(indexed));
    EXPECT_EQ(rgba.getPalette()->entries[7], 77);

    Image source(Image::Indexed8, 2, 2);
    // Copying from an indexed image without a palette succeeds and leaves a zeroed table.
    EXPECT_TRUE(indexed.copyPalette(source));
    ASSERT_NE(indexed.getPalette(), nullptr);
    for (unsigned char value : indexed.getPalette()->entries) {
        ASSERT_EQ(value, 0);
    }
    source.setPalette(colours);
    EXPECT_TRUE(indexed.copyPalette(source));
    EXPECT_EQ(indexed.getPalette()->entries[7], 77);
}

// Adds one to the caller's counter when destroyed; the counter must outlive the object.
class Counted : public Image {
public:
    explicit Counted(int& destroyed) : Image(Image::Alpha8, 1, 1), destroyed(destroyed) {}
    ~Counted() override { ++destroyed; }

private:
    int& destroyed;
};

TEST(Image, ReleasesItsNextImageOnce) {
    int destroyed = 0;
    auto* next = new Counted(destroyed);
    // This extra reference keeps next alive for the checks. Its count goes 1, 2 here, 3 in
    // setNext, 2 after the first release, 1 when image goes and 0 at the last release, where
    // destroyed becomes 1.
    next->acquire();
    auto* image = new Image(Image::Rgb24, 2, 2);
    image->setNext(next);
    next->release();
    EXPECT_EQ(image->getNext(), next);
    image->release();
    EXPECT_EQ(destroyed, 0);
    next->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(Image, SetNextReplacesAndReleasesThePrevious) {
    int destroyed = 0;
    Image image(Image::Rgb24, 2, 2);
    auto* first = new Counted(destroyed);
    image.setNext(first);
    first->release();
    // After first->release() the image holds the sole reference, so clearing the link destroys the
    // old image at once.
    image.setNext(nullptr);
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace korvel::graphics
