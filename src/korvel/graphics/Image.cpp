/*
 * Keeps raster images whose pixel memory is made only when first asked for. The constructor fixes
 * the row size from the format table, and lock() goes through beginAccess(), which allocates the
 * buffer once and hands the same one back until the destructor frees it. The palette and the
 * following image are reference-counted, and the image drops its references when it is destroyed.
 */
#include "korvel/graphics/Image.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace korvel::graphics {

namespace {

struct FormatSize {
    std::uint32_t format;
    std::int32_t bytes;
};

// Some reserved formats are wider than their bits field says.
constexpr FormatSize formatSizes[] = {
    {Image::Rgba32, 4},      {Image::Rgb16_2, 2},     {Image::Rgb16_3, 2},
    {Image::Rgb24, 3},       {Image::Reserved5, 5},   {Image::Indexed8, 1},
    {Image::Bgr24, 3},       {Image::Bgra32, 4},      {Image::Reserved9, 6},
    {Image::Reserved10, 8},  {Image::Reserved11, 6},  {Image::Reserved12, 8},
    {Image::Alpha8, 1},      {Image::Reserved14, 2},  {Image::GreyAlpha16, 2},
    {Image::Reserved16, 4},  {Image::DuDv16, 2},      {Image::Reserved18, 4},
    {Image::Reserved19, 8},  {Image::Reserved20, 6},  {Image::Reserved21, 8},
    {Image::Reserved22, 6},  {Image::Reserved23, 2},  {Image::Reserved24, 4},
    {Image::Reserved25, 16}, {Image::Reserved26, 12}, {Image::Reserved27, 16},
    {Image::Reserved28, 12},
};

// A row size that does not fit the 32-bit field is recorded as 0; such an image never
// gets a buffer.
std::int32_t rowBytesFor(std::uint32_t format, std::int32_t width) {
    // Multiplying in 64 bits keeps a large width from overflowing: 600000000 pixels of Rgba32 come
    // to 2400000000 bytes, above the 32-bit limit, and give 0.
    std::int64_t bytes = std::int64_t{width} * Image::bytesPerPixel(format);
    if (bytes < 0 || bytes > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(bytes);
}

} // namespace

std::int32_t Image::bytesPerPixel(std::uint32_t format) {
    for (const FormatSize& entry : formatSizes) {
        if (entry.format == format) {
            return entry.bytes;
        }
    }
    return 0;
}

Image::Image(std::uint32_t format, std::int32_t width, std::int32_t height)
    : width(width), height(height), rowBytes(rowBytesFor(format, width)), format(format) {}

Image::Image(std::uint32_t format, Dimensions size) : Image(format, size.width, size.height) {}

Image::~Image() {
    delete[] pixels;
    if (palette != nullptr) {
        palette->release();
    }
    if (next != nullptr) {
        next->release();
    }
}

std::uint8_t* Image::beginAccess() {
    if (pixels != nullptr) {
        return pixels;
    }
    // The buffer is height x rowBytes bytes exactly, or it is not made at all.
    std::int64_t expectedRow = std::int64_t{width} * bytesPerPixel(format);
    // The row size is worked out again because a recorded 0 is ambiguous: it matches for a zero
    // width or an unknown format, but not for a known format with a negative or oversized width.
    if (height < 0 || expectedRow != rowBytes) {
        return nullptr;
    }
    // The bytes start uninitialised, so they must be written before they are read.
    pixels = new (std::nothrow) std::uint8_t[std::size_t(height) * std::size_t(rowBytes)];
    return pixels;
}

void Image::endAccess() {}

bool Image::getPalette(Palette<unsigned char>& out) const {
    if (palette == nullptr) {
        return false;
    }
    std::memcpy(out.entries, palette->entries, sizeof out.entries);
    return true;
}

bool Image::setPalette(const Palette<unsigned char>& in) {
    if (palette == nullptr) {
        palette = new (std::nothrow) Palette<unsigned char>();
        if (palette == nullptr) {
            return false;
        }
    }
    std::memcpy(palette->entries, in.entries, sizeof palette->entries);
    return true;
}

std::uint8_t* Image::lock() {
    std::uint8_t* result = beginAccess();
    if (result != nullptr) {
        locked = true;
    }
    return result;
}

void Image::unlock() {
    endAccess();
    locked = false;
}

bool Image::copyPalette(const Image& source) {
    if (format != Indexed8 || source.format != Indexed8) {
        return false;
    }
    // A source without a palette leaves this zeroed, so the target then receives 256 zero entries
    // and the call can still succeed.
    Palette<unsigned char> temp;
    source.getPalette(temp);
    return setPalette(temp);
}

void Image::setNext(Image* image) {
    if (image != nullptr) {
        // Acquiring before releasing matters when the same image is set again: otherwise dropping
        // its last reference would destroy it before it is stored.
        image->acquire();
    }
    if (next != nullptr) {
        next->release();
    }
    next = image;
}

} // namespace korvel::graphics
