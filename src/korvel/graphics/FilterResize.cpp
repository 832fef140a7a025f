#include "korvel/graphics/FilterResize.h"

#include "korvel/object/Ref.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

namespace korvel::graphics {

namespace {

struct Sampling {
    const std::uint8_t* source;
    std::int32_t sourceRowBytes;
    std::int32_t sourceHeight;
    std::uint8_t* target;
    std::int32_t targetRowBytes;
    std::int32_t targetWidth;
    std::int32_t targetHeight;
    float xs;
    float ys;
    // Byte offset in a source row of every target column's pixel.
    std::int32_t* columns;
};

// A side of one pixel samples index 0 instead of dividing by zero.
float scaleFor(std::int32_t sourceSide, std::int32_t targetSide) {
    if (targetSide <= 1) {
        return 0.0f;
    }
    return static_cast<float>(double(sourceSide - 1) / double(targetSide - 1));
}

// Copies one pixel as a wider word when the extra bytes stay inside both rows: the next
// pixel's copy overwrites them on the target side.
template <std::size_t elementSize>
constexpr std::size_t wordFor() {
    return elementSize == 3 ? 4 : elementSize;
}

template <std::size_t elementSize>
void copyRow(const std::uint8_t* sourceRow, std::uint8_t* target, const std::int32_t* columns,
             std::int32_t wide, std::int32_t width) {
    constexpr std::size_t word = wordFor<elementSize>();
    std::int32_t j = 0;
    for (; j < wide; ++j) {
        std::memcpy(target + std::ptrdiff_t(j) * elementSize, sourceRow + columns[j], word);
    }
    for (; j < width; ++j) {
        std::memcpy(target + std::ptrdiff_t(j) * elementSize, sourceRow + columns[j], elementSize);
    }
}

// Columns are stepped by multiplication, rows by a carried single-precision fraction; the two
// rules may pick different indices for the same scale. The sampling record is copied into
// locals, since the byte stores could otherwise alias it and force reloads.
template <std::size_t elementSize>
void sample(const Sampling& sampling) {
    const Sampling s = sampling;
    constexpr std::size_t word = wordFor<elementSize>();
    const double xs = s.xs;
    // The columns, from the first, whose wide copy stays inside the source and target rows.
    std::int32_t wide = 0;
    for (std::int32_t j = 0; j < s.targetWidth; ++j) {
        auto column = static_cast<std::int32_t>(double(j) * xs);
        s.columns[j] = std::int32_t(column * std::ptrdiff_t(elementSize));
        if (wide == j && std::size_t(s.columns[j]) + word <= std::size_t(s.sourceRowBytes) &&
            std::size_t(j) * elementSize + word <= std::size_t(s.targetRowBytes)) {
            wide = j + 1;
        }
    }
    const std::size_t rowBytes = std::size_t(s.targetWidth) * elementSize;
    const std::uint8_t* sourceRow = s.source;
    std::int32_t sourceIndex = 0;
    std::int32_t copiedIndex = -1;
    std::uint8_t* targetRow = s.target;
    float e = 0.0f;
    for (std::int32_t i = 0; i < s.targetHeight; ++i) {
        if (sourceIndex == copiedIndex) {
            std::memcpy(targetRow, targetRow - s.targetRowBytes, rowBytes);
        } else {
            copyRow<elementSize>(sourceRow, targetRow, s.columns, wide, s.targetWidth);
            copiedIndex = sourceIndex;
        }
        double t = double(e) + double(s.ys);
        // The step after the last target row would leave the source: stay on its last row.
        auto nextIndex = static_cast<std::int32_t>(sourceIndex + std::floor(t));
        if (nextIndex > s.sourceHeight - 1) {
            nextIndex = s.sourceHeight - 1;
        }
        sourceRow += std::ptrdiff_t(nextIndex - sourceIndex) * s.sourceRowBytes;
        sourceIndex = nextIndex;
        float f = static_cast<float>(t);
        e = f - std::floor(f);
        targetRow += s.targetRowBytes;
    }
}

} // namespace

FilterResize::FilterResize(std::int32_t targetWidth, std::int32_t targetHeight)
    : targetWidth(targetWidth), targetHeight(targetHeight) {}

Image* FilterResize::filter(Image* source) {
    void (*sampler)(const Sampling&) = nullptr;
    switch (Image::bitsPerPixel(source->getFormat())) {
    case 8:
        sampler = sample<1>;
        break;
    case 16:
        sampler = sample<2>;
        break;
    case 24:
        sampler = sample<3>;
        break;
    case 32:
        sampler = sample<4>;
        break;
    default:
        return nullptr;
    }
    if (source->getWidth() < 1 || source->getHeight() < 1 || targetWidth < 1 || targetHeight < 1) {
        return nullptr;
    }
    auto result = object::Ref<Image>::adopt(
        new (std::nothrow) Image(source->getFormat(), targetWidth, targetHeight));
    if (!result) {
        return nullptr;
    }
    std::unique_ptr<std::int32_t[]> columns(new (std::nothrow) std::int32_t[targetWidth]);
    if (!columns) {
        return nullptr;
    }
    bool paletteCopied = source->getFormat() != Image::Indexed8 || result->copyPalette(*source);
    const std::uint8_t* from = source->lock();
    std::uint8_t* to = result->lock();
    if (!paletteCopied || from == nullptr || to == nullptr) {
        source->unlock();
        result->unlock();
        return nullptr;
    }
    sampler({from, source->getRowBytes(), source->getHeight(), to, result->getRowBytes(),
             targetWidth, targetHeight, scaleFor(source->getWidth(), targetWidth),
             scaleFor(source->getHeight(), targetHeight), columns.get()});
    source->unlock();
    result->unlock();
    return result.take();
}

} // namespace korvel::graphics
