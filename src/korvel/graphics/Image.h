#pragma once

#include "korvel/graphics/Palette.h"
#include "korvel/object/Object.h"

#include <cstdint>

namespace korvel::graphics {

/// An in-memory raster with a lazily allocated pixel buffer, an optional palette and an
/// optional following image (the next smaller mipmap level). Users of the pixels lock(),
/// read or write rows rowBytes apart, then unlock().
class Image : public object::Object {
public:
    /// A code is (group << 28) | (bits per pixel << 16) | index.
    enum Format : std::uint32_t {
        Rgba32 = 0x200001,
        Rgb16_2 = 0x100002,
        Rgb16_3 = 0x100003,
        Rgb24 = 0x180004,
        Reserved5 = 0x240005,
        Indexed8 = 0x80006,
        Bgr24 = 0x180007,
        Bgra32 = 0x200008,
        Reserved9 = 0x100009,
        Reserved10 = 0x40000A,
        Reserved11 = 0x10000B,
        Reserved12 = 0x40000C,
        Alpha8 = 0x8000D,
        Reserved14 = 0x10000E,
        GreyAlpha16 = 0x10000F,
        Reserved16 = 0x200010,
        DuDv16 = 0x100011,
        Reserved18 = 0x200012,
        Reserved19 = 0x10400013,
        Reserved20 = 0x10300014,
        Reserved21 = 0x10400015,
        Reserved22 = 0x10300016,
        Reserved23 = 0x10100017,
        Reserved24 = 0x10200018,
        Reserved25 = 0x30800019,
        Reserved26 = 0x3060001A,
        Reserved27 = 0x3080001B,
        Reserved28 = 0x3060001C,
    };

    /// A width and a height in pixels.
    struct Dimensions {
        /// Pixels across.
        std::int32_t width = 0;
        /// Pixels down.
        std::int32_t height = 0;
    };

    /// An image of the given format and size; its pixels are allocated on first use.
    Image(std::uint32_t format, std::int32_t width, std::int32_t height);
    /// An image of the given format and size.
    Image(std::uint32_t format, Dimensions size);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() override;

    types::String getClassName() const override { return Object::getClassName() + ":Image"; }

    /// The pixel buffer, allocated on first use; null when it cannot be allocated.
    virtual std::uint8_t* beginAccess();
    /// Ends an access begun with beginAccess().
    virtual void endAccess();
    /// False, leaving `out` alone, when the image has no palette.
    virtual bool getPalette(Palette<unsigned char>& out) const;
    /// False when there is no memory for a palette.
    virtual bool setPalette(const Palette<unsigned char>& in);

    /// The pixels, for reading and writing until unlock(); null when they cannot be allocated.
    std::uint8_t* lock();
    /// Ends the access that lock() began.
    void unlock();
    /// Between two Indexed8 images only; false otherwise or without memory for the palette.
    bool copyPalette(const Image& source);

    /// Pixels across.
    std::int32_t getWidth() const { return width; }
    /// Pixels down.
    std::int32_t getHeight() const { return height; }
    /// The bytes from one row to the next.
    std::int32_t getRowBytes() const { return rowBytes; }
    /// The pixel format.
    std::uint32_t getFormat() const { return format; }
    /// The width and height.
    Dimensions size() const { return {width, height}; }
    /// The palette of an indexed image, or null.
    Palette<unsigned char>* getPalette() const { return palette; }
    /// The next image of a sequence, or null.
    Image* getNext() const { return next; }
    /// Whether the pixels are locked.
    bool isLocked() const { return locked; }

    /// Takes a reference to `image` and lets go of the previous one.
    void setNext(Image* image);

    /// Bytes per pixel of a format code; 0 for a code that is not a format.
    static std::int32_t bytesPerPixel(std::uint32_t format);
    /// The bits-per-pixel field of a format code.
    static std::uint32_t bitsPerPixel(std::uint32_t format) { return (format >> 16) & 0xFFF; }

private:
    Palette<unsigned char>* palette = nullptr;
    Image* next = nullptr;
    std::int32_t width;
    std::int32_t height;
    std::int32_t rowBytes;
    std::uint32_t format;
    std::uint8_t* pixels = nullptr;
    bool locked = false;
};

} // namespace korvel::graphics
