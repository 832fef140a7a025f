// Texture2D::create of a picture whose sides are not powers of two, beside what it must do at
// the least: the resize filter and one glTexImage2D of its result into a fresh texture.

#include "korvel/graphics/FilterResize.h"
#include "korvel/graphics/Image.h"
#include "korvel/graphics3d/Texture2D.h"

#include "CurrentContext.h"
#include "RatioReporter.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using korvel::bench::CurrentContext;
using korvel::graphics::FilterResize;
using korvel::graphics::Image;
using korvel::graphics3d::Texture2D;

// Neither 200 nor 150 is a power of two, so both benchmarks go through the resize; a power-of-two
// size here would leave that work out of the comparison.
constexpr int imageWidth = 200;
constexpr int imageHeight = 150;

// A picture of smooth gradients at the benchmark's size.
Image* makePicture() {
    auto* image = new Image(Image::Rgb24, imageWidth, imageHeight);
    std::uint8_t* pixels = image->lock();
    for (int y = 0; y < imageHeight; ++y) {
        for (int x = 0; x < imageWidth; ++x) {
            // Rows are stepped by getRowBytes() rather than by 3 * imageWidth, so any padding at
            // the end of a row is skipped; within a row each pixel takes three bytes.
            std::uint8_t* pixel = pixels + y * image->getRowBytes() + 3 * x;
            pixel[0] = std::uint8_t(x);
            pixel[1] = std::uint8_t(y);
            // The sum reaches 199 + 149 = 348 and the cast keeps it modulo 256, so the third
            // channel drops from 255 to 0 where x + y passes 255.
            pixel[2] = std::uint8_t(x + y);
        }
    }
    image->unlock();
    return image;
}

void Texture2DCreate(benchmark::State& state) {
    CurrentContext context;
    // Checked before the picture is made, so this early return has nothing to release.
    if (!context.ready(state)) {
        return;
    }
    Image* image = makePicture();
    for (auto _ : state) {
        Texture2D* texture = Texture2D::create(image, 1);
        benchmark::DoNotOptimize(texture->getTextureId());
        // Released inside the timed loop, so freeing the texture counts here just as
        // glDeleteTextures counts in ResizeAndTexImage.
        texture->release();
    }
    glFinish();
    image->release();
}

void ResizeAndTexImage(benchmark::State& state) {
    CurrentContext context;
    if (!context.ready(state)) {
        return;
    }
    Image* image = makePicture();
    // With the default alignment of 4, GL would take each row to be padded to a multiple of four
    // bytes; 1 makes it read rows packed at three bytes a pixel. The setting is context state, so
    // once before the loop is enough.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state) {
        FilterResize resize(Texture2D::powerOfTwo(imageWidth), Texture2D::powerOfTwo(imageHeight));
        Image* resized = resize.filter(image);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // glTexImage2D has copied the pixels by the time it returns, so the resized image can be
        // unlocked and released straight after it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, resized->getWidth(), resized->getHeight(), 0,
                     GL_RGB, GL_UNSIGNED_BYTE, resized->lock());
        resized->unlock();
        resized->release();
        benchmark::DoNotOptimize(name);
        glDeleteTextures(1, &name);
    }
    glFinish();
    image->release();
}

BENCHMARK(Texture2DCreate)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResizeAndTexImage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!korvel::bench::hasDisplay()) {
        return 1;
    }
    return korvel::bench::runWithRatios(
        argc, argv,
        {{"Texture2D::create / resize and glTexImage2D", "Texture2DCreate", "ResizeAndTexImage"}});
}
