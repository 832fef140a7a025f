// Decoding a large PNG through TranslatorPNG beside libpng's simplified reading API on the
// same bytes, and the resize filter beside a plain copy of as many bytes as it writes.

#include "korvel/graphics/FilterResize.h"
#include "korvel/graphics/Image.h"
#include "korvel/graphics/TranslatorPNG.h"

#include "BufferStream.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using korvel::graphics::FilterResize;
using korvel::graphics::Image;
using korvel::graphics::TranslatorPNG;

// Each subject is timed next to a baseline that yields the same number of bytes, so the ratios
// main asks for compare equal amounts of output. The two PNG readers share one picture, encoded in
// memory on first use. The resize benchmark and the plain copy share resizeBytes, which sizes the
// copy and sets both byte counts. Inputs are built before the timed loops, while results are
// allocated and freed inside them.
constexpr int pngSide = 2048;

using korvel::bench::BufferStream;

// libpng calls this repeatedly with successive pieces of the file. The vector is the pointer
// handed to png_set_write_fn.
void appendData(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A photograph-like RGB picture: smooth gradients with a little noise, so that the filters
// and the inflater do real work.
std::vector<std::uint8_t> makePng() {
    std::vector<std::uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error inside libpng jumps back to this point with a nonzero value; the structures are
    // freed and the failure goes on as an exception.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("could not encode the benchmark's PNG");
    }
    png_set_write_fn(png, &file, appendData, nullptr);
    png_set_IHDR(png, info, pngSide, pngSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(pngSide * 3);
    // The fixed seed makes the same noise, and so the same picture, on every run.
    std::uint32_t noise = 12345;
    for (int y = 0; y < pngSide; ++y) {
        for (int x = 0; x < pngSide; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // Takes the top three bits, giving 0 to 7; the low bits of such a generator repeat
            // after short periods.
            int jitter = int(noise >> 29);
            // At x = 800 with a jitter of 5 this is 100 + 5 = 105. Near the right edge the sum can
            // pass 255 and wraps: 255 + 7 = 262 becomes 6.
            row[3 * x] = png_byte((x / 8 + jitter) & 0xFF);
            row[3 * x + 1] = png_byte((y / 8 + jitter) & 0xFF);
            // Blue carries no noise; its largest value is 4094 / 16 = 255, so it does not wrap.
            row[3 * x + 2] = png_byte(((x + y) / 16) & 0xFF);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

const std::vector<std::uint8_t>& pngBytes() {
    // Encoded on the first call only. Both readers call this before their loops, so the encoding
    // is not timed.
    static const std::vector<std::uint8_t> bytes = makePng();
    return bytes;
}

void TranslatorPNGRead(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = pngBytes();
    for (auto _ : state) {
        // A new stream for each pass starts the decoding at the first byte again.
        BufferStream stream(bytes);
        TranslatorPNG translator;
        Image* image = translator.read(&stream, -1);
        benchmark::DoNotOptimize(image->lock());
        image->unlock();
        image->release();
    }
    // Counts decoded bytes, 2048 * 2048 * 3 = 12582912 per pass, not the compressed size. The
    // other reader counts the same, so their throughputs compare directly.
    state.SetBytesProcessed(state.iterations() * std::int64_t(pngSide) * pngSide * 3);
}

void LibpngSimplifiedRead(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = pngBytes();
    for (auto _ : state) {
        png_image image;
        // libpng requires the structure to be zeroed and its version set before reading begins.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
            state.SkipWithError(image.message);
            return;
        }
        // Chosen after the header has been read and before the buffer is allocated, because
        // PNG_IMAGE_SIZE depends on the format as well as on the dimensions.
        image.format = PNG_FORMAT_RGB;
        // Left uninitialised, as the translator's image buffer is.
        std::unique_ptr<png_byte[]> pixels(new png_byte[PNG_IMAGE_SIZE(image)]);
        // The row stride of 0 asks for rows packed without gaps, which matches the buffer's size.
        if (png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr) == 0) {
            state.SkipWithError(image.message);
            return;
        }
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(pngSide) * pngSide * 3);
}

// Up: the texture path's case, a picture brought up to the next power-of-two size. Down: a
// larger picture brought down to the same size.
constexpr int resizeTarget = 1024;
// Enlarging from 1000 scales by 1.024 and shrinking from 1280 by 0.8; both end at 1024 x 1024, so
// one plain copy per format serves as the baseline for both.
constexpr int resizeUp = 1000;
constexpr int resizeDown = 1280;

std::size_t resizeBytes(std::uint32_t format) {
    return std::size_t(resizeTarget) * resizeTarget * std::size_t(Image::bytesPerPixel(format));
}

void ResizeFilter(benchmark::State& state, std::uint32_t format, int sourceSide) {
    Image source(format, sourceSide, sourceSide);
    // The size comes from getRowBytes rather than from the width, so any padding at the end of a
    // row is filled too.
    std::memset(source.lock(), 0x5A, std::size_t(source.getRowBytes()) * sourceSide);
    source.unlock();
    FilterResize resize(resizeTarget, resizeTarget);
    for (auto _ : state) {
        Image* result = resize.filter(&source);
        benchmark::DoNotOptimize(result->lock());
        result->unlock();
        // Each pass releases its result, so memory does not grow with the number of passes.
        result->release();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(resizeBytes(format)));
}

void PlainCopy(benchmark::State& state, std::uint32_t format) {
    const std::size_t bytes = resizeBytes(format);
    std::vector<std::uint8_t> from(bytes, 0x5A);
    for (auto _ : state) {
        // Allocated anew on each pass, so the baseline pays for obtaining its output buffer as
        // well as for filling it.
        auto* to = new std::uint8_t[bytes];
        std::memcpy(to, from.data(), bytes);
        benchmark::DoNotOptimize(to);
        // Makes the compiler treat the copied bytes as read; otherwise it could drop a copy whose
        // buffer is deleted straight away.
        benchmark::ClobberMemory();
        delete[] to;
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}

BENCHMARK(TranslatorPNGRead)->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngSimplifiedRead)->Unit(benchmark::kMillisecond);
// The second argument becomes part of the name, here ResizeFilter/Rgb24Up, which is how main's
// table refers to it.
BENCHMARK_CAPTURE(ResizeFilter, Rgb24Up, Image::Rgb24, resizeUp)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ResizeFilter, Rgb24Down, Image::Rgb24, resizeDown)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlainCopy, Rgb24, Image::Rgb24)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ResizeFilter, Rgba32Up, Image::Rgba32, resizeUp)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ResizeFilter, Rgba32Down, Image::Rgba32, resizeDown)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlainCopy, Rgba32, Image::Rgba32)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return korvel::bench::runWithRatios(
        argc, argv,
        {{"TranslatorPNG / libpng simplified read", "TranslatorPNGRead", "LibpngSimplifiedRead"},
         {"resize filter / plain copy, Rgb24 up", "ResizeFilter/Rgb24Up", "PlainCopy/Rgb24"},
         {"resize filter / plain copy, Rgb24 down", "ResizeFilter/Rgb24Down", "PlainCopy/Rgb24"},
         {"resize filter / plain copy, Rgba32 up", "ResizeFilter/Rgba32Up", "PlainCopy/Rgba32"},
         {"resize filter / plain copy, Rgba32 down", "ResizeFilter/Rgba32Down",
          "PlainCopy/Rgba32"}});
}
