/*
 * Tests the resize filter by letting pixels tell where they came from. makeSource paints
 * coordinates into an image, the filter resizes it, and sampled reads the chosen source columns
 * and rows back for comparison with expected lists. A second check fills images with random bytes
 * and compares the result with resizedByLoop, which does the same arithmetic one pixel at a time.
 * Other tests cover plain copying, pixel sizes, palettes, refused input and leaving a chain.
 * Images on the heap, including those the filter returns, are given back with release().
 */
#include "korvel/graphics/FilterResize.h"
#include "korvel/container/Chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

namespace korvel::graphics {
namespace {

// Every source pixel names its own column and row in its first two bytes.
Image* makeSource(std::uint32_t format, std::int32_t width, std::int32_t height) {
    auto* image = new Image(format, width, height);
    std::uint8_t* pixels = image->lock();
    // The filler marks bytes that hold no coordinate. It has to come before the loop, which
    // overwrites the first one or two bytes of each pixel.
    std::memset(pixels, 0xEE, std::size_t(image->getRowBytes()) * height);
    std::size_t element = Image::bitsPerPixel(format) / 8;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = pixels + y * image->getRowBytes() + x * element;
            // Coordinates are cut to eight bits, so they stay distinct for up to 256 columns or
            // rows.
            pixel[0] = std::uint8_t(x);
            // One-byte formats have room for the column alone.
            if (element > 1) {
                pixel[1] = std::uint8_t(y);
            }
        }
    }
    image->unlock();
    return image;
}

// Source indices read back from a result: one entry in columns per result column, one in rows per
// result row.
struct Sampled {
    std::vector<int> columns;
    std::vector<int> rows;
};

// Reads the source indices back from the first row and the first column of the result,
// checking that every other pixel agrees with them.
Sampled sampled(Image* result) {
    Sampled s;
    const std::uint8_t* pixels = result->lock();
    std::size_t element = Image::bitsPerPixel(result->getFormat()) / 8;
    // Columns are collected first because the loop below compares whole rows against them.
    for (std::int32_t x = 0; x < result->getWidth(); ++x) {
        s.columns.push_back(pixels[x * element]);
    }
    for (std::int32_t y = 0; y < result->getHeight(); ++y) {
        // The row number sits in the second byte, so the result's format needs at least two bytes
        // per pixel.
        s.rows.push_back(pixels[y * result->getRowBytes() + 1]);
        for (std::int32_t x = 0; x < result->getWidth(); ++x) {
            const std::uint8_t* pixel = pixels + y * result->getRowBytes() + x * element;
            EXPECT_EQ(pixel[0], s.columns[x]);
            EXPECT_EQ(pixel[1], s.rows[y]);
        }
    }
    result->unlock();
    return s;
}

// One resize and the source indices it must pick; columns needs targetWidth entries and rows
// targetHeight.
struct ResizeCase {
    std::int32_t sourceWidth;
    std::int32_t sourceHeight;
    std::int32_t targetWidth;
    std::int32_t targetHeight;
    std::vector<int> columns;
    std::vector<int> rows;
};

// GoogleTest finds this overload by argument-dependent lookup and names a case by its sizes.
void PrintTo(const ResizeCase& c, std::ostream* out) {
    *out << c.sourceWidth << "x" << c.sourceHeight << " to " << c.targetWidth << "x"
         << c.targetHeight;
}

class ResizeIndices : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeIndices, TakeTheExactSourcePixels) {
    const ResizeCase& c = GetParam();
    Image* source = makeSource(Image::Rgb24, c.sourceWidth, c.sourceHeight);
    FilterResize resize(c.targetWidth, c.targetHeight);
    Image* result = resize.filter(source);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getFormat(), Image::Rgb24);
    EXPECT_EQ(result->getWidth(), c.targetWidth);
    EXPECT_EQ(result->getHeight(), c.targetHeight);
    // The filter must leave both images unlocked, whatever locks it took while copying.
    EXPECT_FALSE(result->isLocked());
    EXPECT_FALSE(source->isLocked());
    Sampled s = sampled(result);
    EXPECT_EQ(s.columns, c.columns);
    EXPECT_EQ(s.rows, c.rows);
    result->release();
    source->release();
}

// The scale is 3/31, about 0.0968, so column 11 is the first to reach 1 (about 1.06) and column 21
// the first to reach 2. In single precision the scale falls just below 3/31, so 31 times it stays
// under 3 and the last column samples 2.
const std::vector<int> fourTo32Columns = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,
                                          1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
// Rows add the same scale step by step and round the carried fraction each time. The rounding
// gains enough for the last row to reach 3, where the column product does not.
const std::vector<int> fourTo32Rows = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,
                                       1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3};

// An index is the target position times (source - 1) / (target - 1), rounded down. From 5 to 8 the
// scale is 4/7, giving 0, 0.57, 1.14, 1.71 and so on, hence 0, 0, 1, 1. From 8 to 4 it is 7/3,
// slightly low in single precision, so the last index is 6 and not 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeIndices,
    ::testing::Values(ResizeCase{3, 3, 4, 4, {0, 0, 1, 2}, {0, 0, 1, 2}},
                      ResizeCase{8, 8, 4, 4, {0, 2, 4, 6}, {0, 2, 4, 6}},
                      ResizeCase{5, 5, 8, 8, {0, 0, 1, 1, 2, 2, 3, 4}, {0, 0, 1, 1, 2, 2, 3, 4}},
                      ResizeCase{4, 4, 32, 32, fourTo32Columns, fourTo32Rows},
                      ResizeCase{7, 3, 5, 9, {0, 1, 3, 4, 6}, {0, 0, 0, 0, 1, 1, 1, 1, 2}},
                      ResizeCase{6, 5, 6, 5, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}},
                      // A side of one pixel samples index 0.
                      ResizeCase{5, 5, 1, 3, {0}, {0, 2, 4}},
                      ResizeCase{5, 5, 3, 1, {0, 2, 4}, {0}},
                      ResizeCase{1, 1, 2, 2, {0, 0}, {0, 0}}));

TEST(FilterResize, SameSizeCopiesEveryByte) {
    Image* source = makeSource(Image::Rgba32, 7, 5);
    std::uint8_t* pixels = source->lock();
    // As 37 is odd, the 140 bytes all differ modulo 256, so a skipped or swapped byte shows up.
    for (int i = 0; i < 7 * 5 * 4; ++i) {
        pixels[i] = std::uint8_t(i * 37 + 11);
    }
    source->unlock();
    FilterResize resize(7, 5);
    Image* result = resize.filter(source);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::memcmp(result->lock(), source->lock(), 7 * 5 * 4), 0);
    EXPECT_EQ(result->getPalette(), nullptr);
    result->release();
    source->release();
}

// The element size comes from the bits field alone, for every supported field.
TEST(FilterResize, StepsByTheBitsField) {
    for (std::uint32_t format :
         {Image::Alpha8, Image::GreyAlpha16, Image::Bgr24, Image::Bgra32, Image::Reserved9}) {
        SCOPED_TRACE(format);
        Image* source = makeSource(format, 5, 5);
        FilterResize resize(8, 8);
        Image* result = resize.filter(source);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getFormat(), format);
        const std::uint8_t* pixels = result->lock();
        std::size_t element = Image::bitsPerPixel(format) / 8;
        const int expected[] = {0, 0, 1, 1, 2, 2, 3, 4};
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(pixels[x * element], expected[x]);
            // Row 7 is the last one; reading it as well shows that the row stride fits the format.
            // Source rows are not compared because Alpha8 pixels do not store them.
            EXPECT_EQ(pixels[7 * result->getRowBytes() + x * element], expected[x]);
        }
        result->release();
        source->release();
    }
}

TEST(FilterResize, IndexedResultCarriesTheSourcePalette) {
    Image* source = makeSource(Image::Indexed8, 4, 4);
    Palette<unsigned char> colours;
    for (int i = 0; i < 1024; ++i) {
        colours.entries[i] = std::uint8_t(i ^ 0x5A);
    }
    source->setPalette(colours);
    FilterResize resize(2, 2);
    Image* result = resize.filter(source);
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->getPalette(), nullptr);
    // The result needs a table of its own, equal in content, so that it does not depend on the
    // source's lifetime.
    EXPECT_NE(result->getPalette(), source->getPalette());
    EXPECT_EQ(std::memcmp(result->getPalette()->entries, colours.entries, 1024), 0);
    result->release();
    source->release();
}

TEST(FilterResize, RefusesWhatItCannotSample) {
    for (std::uint32_t format : {std::uint32_t(Image::Reserved5), std::uint32_t(Image::Reserved20),
                                 std::uint32_t(Image::Reserved25), 0u}) {
        // Reserved5 has 36 bits per pixel, which is not a whole number of bytes, and format 0 has
        // a row size of zero.
        Image source(format, 4, 4);
        FilterResize resize(2, 2);
        EXPECT_EQ(resize.filter(&source), nullptr);
    }
    Image empty(Image::Rgb24, 0, 4);
    EXPECT_EQ(FilterResize(2, 2).filter(&empty), nullptr);
    Image source(Image::Rgb24, 4, 4);
    EXPECT_EQ(FilterResize(0, 2).filter(&source), nullptr);
    // A row would take 2^30 * 4 = 2^32 bytes, more than a 32-bit size can hold, so the image
    // cannot supply a buffer. The filter must then return null and leave no lock behind.
    Image unallocatable(Image::Rgba32, 1 << 30, 1);
    EXPECT_EQ(FilterResize(2, 2).filter(&unallocatable), nullptr);
    EXPECT_FALSE(unallocatable.isLocked());
}

// The plain per-pixel loop: columns from a product with the single-precision scale, rows by a
// carried single-precision fraction, clamped to the last source row.
std::vector<std::uint8_t> resizedByLoop(Image* source, std::int32_t width, std::int32_t height) {
    // Maps the last target index onto the last source index. A target side of one pixel would
    // divide by zero, so it gets scale 0 and samples index 0.
    auto scale = [](std::int32_t from, std::int32_t to) {
        return to <= 1 ? 0.0f : static_cast<float>(double(from - 1) / double(to - 1));
    };
    // The column scale is rounded to single precision first and then widened, so the products
    // below carry that one rounding and add none of their own at these sizes.
    const double xs = scale(source->getWidth(), width);
    const float ys = scale(source->getHeight(), height);
    std::size_t element = Image::bitsPerPixel(source->getFormat()) / 8;
    std::vector<std::uint8_t> out(std::size_t(width) * height * element);
    const std::uint8_t* pixels = source->lock();
    std::int32_t row = 0;
    float e = 0.0f;
    for (std::int32_t i = 0; i < height; ++i) {
        for (std::int32_t j = 0; j < width; ++j) {
            auto column = static_cast<std::int32_t>(double(j) * xs);
            std::memcpy(&out[(std::size_t(i) * width + j) * element],
                        pixels + std::size_t(row) * source->getRowBytes() + column * element,
                        element);
        }
        // The row advances after it has been used, so output starts at source row 0. From 3 to 9
        // rows the scale is 0.25: the fraction runs 0.25, 0.5, 0.75, and the fourth step gives t =
        // 1, which moves to row 1 with fraction 0.
        double t = double(e) + double(ys);
        // The step after the last output row can run past the source, as in 5 to 5, where it would
        // give row 5; the clamp holds it at 4.
        row = std::min(static_cast<std::int32_t>(row + std::floor(t)), source->getHeight() - 1);
        // The whole part above comes from the double, the fraction from the rounded float. Were t
        // just under 1 and rounded up to it, the row would stay and the fraction drop to 0, so
        // swapping these steps could change the rows.
        float f = static_cast<float>(t);
        e = f - std::floor(f);
    }
    source->unlock();
    return out;
}

TEST(FilterResize, MatchesThePlainLoopOverRandomSizes) {
    // A fixed seed repeats the same sizes and bytes from run to run with the same standard
    // library.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::int32_t> side(1, 300);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint32_t format : {Image::Alpha8, Image::GreyAlpha16, Image::Rgb24, Image::Rgba32}) {
        for (int round = 0; round < 40; ++round) {
            std::int32_t sourceWidth = side(random);
            std::int32_t sourceHeight = side(random);
            std::int32_t width = side(random);
            std::int32_t height = side(random);
            SCOPED_TRACE(testing::Message() << format << ": " << sourceWidth << "x" << sourceHeight
                                            << " to " << width << "x" << height);
            Image source(format, sourceWidth, sourceHeight);
            std::uint8_t* pixels = source.lock();
            for (std::int32_t i = 0; i < sourceHeight * source.getRowBytes(); ++i) {
                pixels[i] = std::uint8_t(byte(random));
            }
            source.unlock();
            // The filter is a temporary that is gone after this statement; the result must outlive
            // it.
            Image* result = FilterResize(width, height).filter(&source);
            ASSERT_NE(result, nullptr);
            std::vector<std::uint8_t> expected = resizedByLoop(&source, width, height);
            // The expected vector has no row padding, so the sizes must agree before the bytes can
            // be compared in one go.
            ASSERT_EQ(std::size_t(result->getRowBytes()) * height, expected.size());
            EXPECT_EQ(std::memcmp(result->lock(), expected.data(), expected.size()), 0);
            result->unlock();
            result->release();
        }
    }
}

TEST(FilterResize, LeavesItsChainWhenDestroyed) {
    container::Chain<io::Filter<Image>> filters;
    {
        // The inner scope destroys the filter while the chain still exists, so the count
        // afterwards shows whether it took itself out.
        FilterResize resize(2, 2);
        filters.append(&resize);
        EXPECT_EQ(filters.count(), 1);
        EXPECT_EQ(resize.getClassName(), types::String("Object:Filter:FilterImage:FilterResize"));
    }
    EXPECT_EQ(filters.count(), 0);
}

} // namespace
} // namespace korvel::graphics
