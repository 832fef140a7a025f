#include "korvel/graphics/TranslatorPNG.h"

#include "korvel/io/File.h"
#include "korvel/io/InputStream.h"
#include "korvel/io/TranslatorException.h"
#include "korvel/object/Ref.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace korvel::graphics {

namespace {

constexpr std::int32_t signatureSize = 8;
// Larger images are refused rather than attempted: 8192 x 8192 RGBA is the most. A few
// bytes of an interlaced file make libpng touch every row, so this also bounds what a
// hostile file costs.
constexpr std::uint64_t maximumImageBytes = std::uint64_t{1} << 28;

constexpr double screenGamma = 2.2;

enum class Outcome { Decoded, FormatError, OutOfMemory };

// libpng asks for a few bytes at a time; from a file each request would be a system call of
// its own, so the stream is read ahead by up to this much.
constexpr std::int32_t readAheadSize = 32 * 1024;

// Streams may deliver less than asked for before their end; only 0 or less ends the data.
std::int32_t readFully(io::InputStream* stream, png_bytep buffer, std::int32_t size) {
    std::int32_t total = 0;
    while (total < size) {
        std::int32_t count = stream->read(buffer + total, size - total);
        if (count <= 0) {
            break;
        }
        total += count;
    }
    return total;
}

// Everything a decode owns lives here, outside the frame that libpng's error return jumps
// back into, so that the jump skips no destructor; whatever is left is freed here.
struct Decoding {
    explicit Decoding(io::InputStream* stream) : stream(stream) {}
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
    ~Decoding() {
        delete[] rows;
        if (image) {
            image->unlock();
        }
    }

    Image* takeImage() {
        image->unlock();
        return image.take();
    }

    // Fills `buffer` from what was read ahead, reading on where that runs out; requests as
    // large as the read-ahead go to the stream directly.
    std::int32_t read(png_bytep buffer, std::int32_t size) {
        std::int32_t total = 0;
        while (total < size) {
            if (aheadStart == aheadEnd) {
                if (size - total >= readAheadSize) {
                    return total + readFully(stream, buffer + total, size - total);
                }
                aheadStart = 0;
                aheadEnd = std::max(stream->read(ahead.get(), readAheadSize), 0);
                if (aheadEnd == 0) {
                    break;
                }
            }
            std::int32_t count = std::min(aheadEnd - aheadStart, size - total);
            std::memcpy(buffer + total, ahead.get() + aheadStart, std::size_t(count));
            aheadStart += count;
            total += count;
        }
        return total;
    }

    io::InputStream* stream;
    std::unique_ptr<png_byte[]> ahead{new (std::nothrow) png_byte[readAheadSize]};
    std::int32_t aheadStart = 0;
    std::int32_t aheadEnd = 0;
    std::exception_ptr streamError;
    // What made the decode fail, in words: one of ours, or else libpng's own report.
    const char* failure = nullptr;
    char libpngReport[128] = {};
    bool readingRows = false;
    object::Ref<Image> image;
    png_bytep* rows = nullptr;
    Palette<unsigned char> palette;
    bool hasPalette = false;
};

// A library does not write to the user's terminal: errors come back as the exception alone,
// which carries libpng's report, and warnings about a file libpng can still read are not the
// caller's concern.
[[noreturn]] void quietError(png_structp png, png_const_charp report) {
    if (auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png)); decoding != nullptr) {
        std::strncpy(decoding->libpngReport, report, sizeof decoding->libpngReport - 1);
    }
    png_longjmp(png, 1);
}

void quietWarning(png_structp, png_const_charp) {}

bool isSignature(const png_byte (&bytes)[signatureSize]) {
    return png_sig_cmp(bytes, 0, signatureSize) == 0;
}

// No exception may cross libpng's C frames: a failing or short read is reported through
// png_error, and the stream's own exception is passed on once libpng has been left.
void readData(png_structp png, png_bytep buffer, png_size_t length) {
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    bool complete = false;
    try {
        complete = length <= std::size_t(std::numeric_limits<std::int32_t>::max()) &&
                   decoding->read(buffer, std::int32_t(length)) == std::int32_t(length);
    } catch (...) {
        decoding->streamError = std::current_exception();
    }
    if (!complete) {
        if (!decoding->streamError) {
            decoding->failure = decoding->readingRows ? "the file ends inside its image data"
                                                      : "the file ends before its image data";
        }
        png_error(png, "unexpected end of PNG data");
    }
}

void applyTransformations(png_structp png, png_infop info) {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (bitDepth < 8) {
        png_set_packing(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_expand(png);
    }
    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background) != 0) {
        png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    }
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma) != 0) {
        png_set_gamma(png, screenGamma, fileGamma);
    }
    // Interlaced images are assembled by png_read_image; libpng wants to know beforehand.
    png_set_interlace_handling(png);
}

std::uint32_t formatFor(int colorType, int channels) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        return Image::Alpha8;
    case PNG_COLOR_TYPE_RGB:
        return channels == 4 ? Image::Rgba32 : Image::Rgb24;
    case PNG_COLOR_TYPE_PALETTE:
        return Image::Indexed8;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return Image::GreyAlpha16;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return Image::Rgba32;
    default:
        return 0;
    }
}

// The gamma step on one sample as libpng makes its tables, so that a palette agrees with the
// pixels libpng expands from it: no step for a gamma within 5% of the screen's, else the
// exponent rounded to five decimals and the result to the nearest integer.
bool gammaSignificant(double fileGamma) {
    return std::abs(fileGamma * screenGamma - 1.0) > 0.05;
}

unsigned char gammaCorrected(unsigned char sample, double fileGamma) {
    if (sample == 0 || sample == 255) {
        return sample;
    }
    double exponent = std::floor(1e5 / (fileGamma * screenGamma) + 0.5) * 1e-5;
    return static_cast<unsigned char>(std::floor(255.0 * std::pow(sample / 255.0, exponent) + 0.5));
}

// The palette as the file stores it, with the gamma step applied here: libpng corrects its
// own copy on some of its paths only, so the same picture would get other colours by how it
// is stored. Every colour type that carries a palette chunk passes it on, not only palette
// images. Read before libpng's transformations start.
void storedPalette(png_structp png, png_infop info, Decoding* decoding) {
    png_colorp colors = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colors, &count) == 0 || count < 1) {
        return;
    }
    double fileGamma = 0.0;
    bool correct = png_get_gAMA(png, info, &fileGamma) != 0 && gammaSignificant(fileGamma);
    auto step = [&](png_byte sample) {
        return correct ? gammaCorrected(sample, fileGamma) : sample;
    };
    Palette<unsigned char>& palette = decoding->palette;
    for (int i = 0; i < count && i < Palette<unsigned char>::entryCount; ++i) {
        palette.entries[4 * i] = step(colors[i].red);
        palette.entries[4 * i + 1] = step(colors[i].green);
        palette.entries[4 * i + 2] = step(colors[i].blue);
    }
    decoding->hasPalette = true;
}

// What libpng delivers after its transformations.
struct RowLayout {
    std::uint32_t format = 0;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::uint64_t rowBytes = 0;
};

// The layout of the rows, when an image can take them as they come: the rows go straight
// into the image, so both must agree on the row size.
Outcome layoutOf(png_structp png, png_infop info, RowLayout& layout, Decoding* decoding) {
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &layout.width, &layout.height, &bitDepth, &colorType, nullptr, nullptr,
                 nullptr);
    layout.format = formatFor(colorType, png_get_channels(png, info));
    layout.rowBytes = png_get_rowbytes(png, info);
    if (layout.format == 0 || bitDepth != 8 ||
        layout.rowBytes !=
            std::uint64_t(layout.width) * std::uint64_t(Image::bytesPerPixel(layout.format))) {
        decoding->failure = "its kind of pixels cannot be read";
        return Outcome::FormatError;
    }
    if (layout.rowBytes * layout.height > maximumImageBytes) {
        decoding->failure = "the image is too large: its pixels would take more than 256 MiB";
        return Outcome::OutOfMemory;
    }
    return Outcome::Decoded;
}

// The image with its palette and the table of its rows that libpng reads into.
Outcome prepareImage(const RowLayout& layout, Decoding* decoding) {
    decoding->image = object::Ref<Image>::adopt(
        new (std::nothrow) Image(layout.format, static_cast<std::int32_t>(layout.width),
                                 static_cast<std::int32_t>(layout.height)));
    if (!decoding->image) {
        return Outcome::OutOfMemory;
    }
    if (decoding->hasPalette && !decoding->image->setPalette(decoding->palette)) {
        return Outcome::OutOfMemory;
    }
    decoding->rows = new (std::nothrow) png_bytep[layout.height];
    if (decoding->rows == nullptr) {
        return Outcome::OutOfMemory;
    }
    std::uint8_t* pixels = decoding->image->lock();
    if (pixels == nullptr) {
        return Outcome::OutOfMemory;
    }
    for (png_uint_32 i = 0; i < layout.height; ++i) {
        decoding->rows[i] = pixels + std::size_t(i) * layout.rowBytes;
    }
    return Outcome::Decoded;
}

// The only frame libpng's error return comes back to. It and the steps it calls own nothing
// themselves.
Outcome decode(png_structp png, png_infop info, Decoding* decoding) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return Outcome::FormatError;
    }
    // A chunk longer than libpng's chunk limit is otherwise only a warning, after which
    // libpng allocates whatever length the file claims.
    png_set_benign_errors(png, 0);
    png_set_read_fn(png, decoding, readData);
    png_set_sig_bytes(png, signatureSize);
    png_read_info(png, info);
    storedPalette(png, info, decoding);
    applyTransformations(png, info);
    png_read_update_info(png, info);
    RowLayout layout;
    if (Outcome outcome = layoutOf(png, info, layout, decoding); outcome != Outcome::Decoded) {
        return outcome;
    }
    if (Outcome outcome = prepareImage(layout, decoding); outcome != Outcome::Decoded) {
        return outcome;
    }
    decoding->readingRows = true;
    png_read_image(png, decoding->rows);
    return Outcome::Decoded;
}

} // namespace

TranslatorPNG::TranslatorPNG() {
    createStructures();
}

TranslatorPNG::~TranslatorPNG() {
    destroyStructures();
}

void TranslatorPNG::createStructures() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (png != nullptr) {
        info = png_create_info_struct(png);
    }
    if (png == nullptr || info == nullptr) {
        destroyStructures();
        throw io::TranslatorMemoryException();
    }
}

void TranslatorPNG::destroyStructures() {
    if (png != nullptr) {
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    png = nullptr;
    info = nullptr;
}

Image* TranslatorPNG::read(io::InputStream* stream, int) {
    png_byte signature[signatureSize] = {};
    const std::int32_t count = readFully(stream, signature, signatureSize);
    if (count == 0) {
        throw io::TranslatorFormatException("the file is empty");
    }
    if (count != signatureSize || !isSignature(signature)) {
        throw io::TranslatorFormatException("the file does not begin with the PNG signature");
    }
    if (used) {
        destroyStructures();
        createStructures();
    }
    used = true;

    Decoding decoding(stream);
    if (!decoding.ahead) {
        throw io::TranslatorMemoryException();
    }
    Outcome outcome = decode(png, info, &decoding);
    if (outcome == Outcome::Decoded) {
        return decoding.takeImage();
    }
    if (decoding.streamError) {
        std::rethrow_exception(decoding.streamError);
    }
    if (outcome == Outcome::OutOfMemory) {
        throw io::TranslatorMemoryException(decoding.failure != nullptr
                                                ? decoding.failure
                                                : "there is not enough memory for the image");
    }
    if (decoding.failure != nullptr) {
        throw io::TranslatorFormatException(decoding.failure);
    }
    const std::string report = decoding.libpngReport;
    throw io::TranslatorFormatException(
        (report.empty() ? std::string("the file is damaged") : "the file is damaged: " + report)
            .c_str());
}

bool TranslatorPNG::write(Image*, io::OutputStream*) {
    return false;
}

bool TranslatorPNG::canRead(io::File* file) {
    try {
        std::int32_t position = file->getPosition();
        png_byte signature[signatureSize] = {};
        std::int32_t count = file->read(signature, signatureSize);
        file->seek(position, io::File::FromBeginning);
        return count == signatureSize && isSignature(signature);
    } catch (...) {
        return false;
    }
}

} // namespace korvel::graphics
