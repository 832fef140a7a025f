#include "korvel/graphics/FilterResize.h"

#include "korvel/object/Ref.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

namespace korvel::graphics {

namespace {

// Which source bytes every target row takes, worked out once for all rows. The row's leading
// 16-byte blocks are gathered by byte shuffles from one or two 16-byte loads of the source
// row; the pixels after them are copied one by one.
class ColumnTable {
public:
    bool make(std::size_t elementSize, float xs, std::int32_t targetWidth,
              std::int32_t sourceRowBytes);

    // Byte offset in a source row of every target column's pixel.
    std::unique_ptr<std::int32_t[]> columns;
    // Of every block: the source offset of its loads and the shuffles of the two loads.
    struct Block {
        std::int32_t start;
        alignas(16) std::uint8_t low[16];
        alignas(16) std::uint8_t high[16];
    };
    std::unique_ptr<Block[]> blocks;
    std::int32_t blockCount = 0;
    // Every block takes its bytes from its first load.
    bool oneLoad = false;

private:
    void makeBlocks(std::size_t elementSize, std::int32_t targetWidth, std::int32_t sourceRowBytes);
};

bool ColumnTable::make(std::size_t elementSize, float xs, std::int32_t targetWidth,
                       std::int32_t sourceRowBytes) {
    columns.reset(new (std::nothrow) std::int32_t[targetWidth]);
    blocks.reset(new (std::nothrow) Block[std::size_t(targetWidth) * elementSize / 16]);
    if (!columns || !blocks) {
        return false;
    }
    const double scale = xs;
    for (std::int32_t j = 0; j < targetWidth; ++j) {
        auto column = static_cast<std::int32_t>(double(j) * scale);
        columns[j] = std::int32_t(column * std::ptrdiff_t(elementSize));
    }
    if (__builtin_cpu_supports("ssse3")) {
        makeBlocks(elementSize, targetWidth, sourceRowBytes);
    }
    return true;
}

// Blocks are taken from the front while their loads stay inside the source row; a block
// whose bytes lie 32 or more apart in the source ends them.
void ColumnTable::makeBlocks(std::size_t elementSize, std::int32_t targetWidth,
                             std::int32_t sourceRowBytes) {
    const std::size_t available = std::size_t(targetWidth) * elementSize / 16;
    std::size_t oneLoadCount = 0;
    std::size_t twoLoadCount = 0;
    bool oneLoadSoFar = true;
    for (std::size_t b = 0; b < available; ++b) {
        Block& block = blocks[b];
        std::int32_t from[16];
        for (std::size_t q = 0; q < 16; ++q) {
            const std::size_t byte = 16 * b + q;
            from[q] = columns[byte / elementSize] + std::int32_t(byte % elementSize);
        }
        block.start = *std::min_element(from, from + 16);
        std::int32_t farthest = 0;
        for (std::size_t q = 0; q < 16; ++q) {
            const std::int32_t offset = from[q] - block.start;
            farthest = std::max(farthest, offset);
            block.low[q] = offset < 16 ? std::uint8_t(offset) : 0x80;
            block.high[q] = offset >= 16 && offset < 32 ? std::uint8_t(offset - 16) : 0x80;
        }
        oneLoadSoFar = oneLoadSoFar && farthest < 16 && block.start + 16 <= sourceRowBytes;
        if (oneLoadSoFar) {
            oneLoadCount = b + 1;
        }
        if (farthest >= 32 || block.start + 32 > sourceRowBytes) {
            break;
        }
        twoLoadCount = b + 1;
    }
    oneLoad = oneLoadCount >= twoLoadCount;
    blockCount = std::int32_t(oneLoad ? oneLoadCount : twoLoadCount);
}

__attribute__((target("ssse3"))) void
shuffleBlocks(const ColumnTable& table, const std::uint8_t* sourceRow, std::uint8_t* target) {
    const ColumnTable::Block* blocks = table.blocks.get();
    const std::int32_t count = table.blockCount;
    if (table.oneLoad) {
        for (std::int32_t b = 0; b < count; ++b) {
            const ColumnTable::Block& block = blocks[b];
            __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(sourceRow + block.start));
            __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(block.low));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 16 * b),
                             _mm_shuffle_epi8(bytes, low));
        }
        return;
    }
    for (std::int32_t b = 0; b < count; ++b) {
        const ColumnTable::Block& block = blocks[b];
        const std::uint8_t* from = sourceRow + block.start;
        __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(block.low));
        __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(block.high));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(target + 16 * b),
            _mm_or_si128(_mm_shuffle_epi8(first, low), _mm_shuffle_epi8(second, high)));
    }
}

struct Sampling {
    const std::uint8_t* source;
    std::int32_t sourceRowBytes;
    std::int32_t sourceHeight;
    std::uint8_t* target;
    std::int32_t targetRowBytes;
    std::int32_t targetWidth;
    std::int32_t targetHeight;
    float ys;
    const ColumnTable* table;
};

// A side of one pixel samples index 0 instead of dividing by zero.
float scaleFor(std::int32_t sourceSide, std::int32_t targetSide) {
    if (targetSide <= 1) {
        return 0.0f;
    }
    return static_cast<float>(double(sourceSide - 1) / double(targetSide - 1));
}

// The pixels from `first` on, each copied as a wider word when the extra bytes stay inside
// both rows: the next pixel's copy overwrites them on the target side.
template <std::size_t elementSize>
void copyPixels(const std::uint8_t* sourceRow, std::uint8_t* target, const std::int32_t* columns,
                std::int32_t first, std::int32_t width, std::int32_t sourceRowBytes) {
    constexpr std::size_t word = elementSize == 3 ? 4 : elementSize;
    std::int32_t j = first;
    for (; j < width - 1 && std::size_t(columns[j]) + word <= std::size_t(sourceRowBytes); ++j) {
        std::memcpy(target + std::ptrdiff_t(j) * elementSize, sourceRow + columns[j], word);
    }
    for (; j < width; ++j) {
        std::memcpy(target + std::ptrdiff_t(j) * elementSize, sourceRow + columns[j], elementSize);
    }
}

// Columns come from the table, rows are stepped by a carried single-precision fraction; the
// two rules may pick different indices for the same scale. The sampling record is copied
// into locals, since the byte stores could otherwise alias it and force reloads.
template <std::size_t elementSize>
void sample(const Sampling& sampling) {
    const Sampling s = sampling;
    const ColumnTable& table = *s.table;
    const std::int32_t firstCopied = std::int32_t(16 * std::size_t(table.blockCount) / elementSize);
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
            if (table.blockCount > 0) {
                shuffleBlocks(table, sourceRow, targetRow);
            }
            copyPixels<elementSize>(sourceRow, targetRow, table.columns.get(), firstCopied,
                                    s.targetWidth, s.sourceRowBytes);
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

using Sampler = void (*)(const Sampling&);

// The sampler for pixels of `bits` bits; null for a size it does not take.
Sampler samplerFor(std::uint32_t bits) {
    switch (bits) {
    case 8:
        return sample<1>;
    case 16:
        return sample<2>;
    case 24:
        return sample<3>;
    case 32:
        return sample<4>;
    default:
        return nullptr;
    }
}

} // namespace

FilterResize::FilterResize(std::int32_t targetWidth, std::int32_t targetHeight)
    : targetWidth(targetWidth), targetHeight(targetHeight) {}

Image* FilterResize::filter(Image* source) {
    std::size_t elementSize = Image::bitsPerPixel(source->getFormat()) / 8;
    Sampler sampler = samplerFor(Image::bitsPerPixel(source->getFormat()));
    if (sampler == nullptr) {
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
    ColumnTable table;
    if (!table.make(elementSize, scaleFor(source->getWidth(), targetWidth), targetWidth,
                    source->getRowBytes())) {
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
             targetWidth, targetHeight, scaleFor(source->getHeight(), targetHeight), &table});
    source->unlock();
    result->unlock();
    return result.take();
}

} // namespace korvel::graphics
