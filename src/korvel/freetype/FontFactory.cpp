#include "korvel/freetype/FontFactory.h"

#include "korvel/container/Map.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FreetypeException.h"
#include "korvel/io/Directory.h"
#include "korvel/io/SystemFile.h"
#include "korvel/system/Mutex.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace korvel::freetype {

namespace {

class FreetypeLibrary {
public:
    // Without a library every face fails to open, so every font file is skipped or
    // refused; nothing else depends on it.
    FreetypeLibrary() { FT_Init_FreeType(&handle); }
    FreetypeLibrary(const FreetypeLibrary&) = delete;
    FreetypeLibrary& operator=(const FreetypeLibrary&) = delete;
    ~FreetypeLibrary() { FT_Done_FreeType(handle); }

    FT_Library get() const { return handle; }

private:
    FT_Library handle = nullptr;
};

FreetypeLibrary freetypeLibrary __attribute__((init_priority(1040)));
system::Mutex fontFactoryLock __attribute__((init_priority(1040)));

// Beyond this an atlas could not be a texture on common hardware, and only a damaged
// font or an absurd request gets there.
constexpr std::int64_t maximumAtlasSide = 16384;

struct Releaser {
    void operator()(object::Object* object) const { object->release(); }
};

template <typename T>
using Released = std::unique_ptr<T, Releaser>;

// FreeType calls this from inside its own code, so nothing may be thrown through it: a
// failed seek or read reports an error (seek only) or a short count, and FreeType fails
// the operation.
unsigned long readFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                       unsigned long count) {
    const unsigned long failed = count == 0 ? 1 : 0;
    if (offset > static_cast<unsigned long>(std::numeric_limits<std::int32_t>::max())) {
        return failed;
    }
    auto* file = static_cast<io::SystemFile*>(stream->descriptor.pointer);
    try {
        file->seek(static_cast<std::int32_t>(offset), io::File::FromBeginning);
        if (count == 0) {
            return 0;
        }
        auto wanted = static_cast<std::int32_t>(
            std::min<unsigned long>(count, std::numeric_limits<std::int32_t>::max()));
        return static_cast<unsigned long>(std::max(0, file->read(buffer, wanted)));
    } catch (...) {
        return failed;
    }
}

// The file belongs to whoever opened it.
void closeNothing(FT_Stream) {}

// Face 0 of a file, read through a stream over it; closed when this goes out of scope.
class OpenFace {
public:
    explicit OpenFace(io::SystemFile& file) {
        stream.size = static_cast<unsigned long>(std::max(0, file.getSize()));
        stream.descriptor.pointer = &file;
        stream.read = readFile;
        stream.close = closeNothing;
        FT_Open_Args arguments{};
        arguments.flags = FT_OPEN_STREAM;
        arguments.stream = &stream;
        if (FT_Open_Face(freetypeLibrary.get(), &arguments, 0, &face) != 0) {
            face = nullptr;
        }
    }
    OpenFace(const OpenFace&) = delete;
    OpenFace& operator=(const OpenFace&) = delete;
    ~OpenFace() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }

    // Null when FreeType could not open the file as a face.
    FT_Face get() const { return face; }

private:
    FT_StreamRec stream{};
    FT_Face face = nullptr;
};

Released<io::SystemFile> openForReading(const char* path) {
    return Released<io::SystemFile>(io::SystemFile::open(path, io::SystemFile::Read));
}

// The first character map with the wanted encoding identifier becomes current; without
// one FreeType's own choice stays and the result is 0.
std::int32_t selectCharmap(FT_Face face, std::int32_t encoding) {
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        if (face->charmaps[i]->encoding_id == encoding) {
            FT_Set_Charmap(face, face->charmaps[i]);
            return encoding;
        }
    }
    return 0;
}

// Truncated toward zero; sizes that are no pixel count at all (negative, not a number)
// leave the choice to FreeType, which also caps large ones.
FT_UInt pixelSize(float size) {
    if (!(size >= 1.0f)) {
        return 0;
    }
    return static_cast<FT_UInt>(std::min(size, 65535.0f));
}

// The largest glyph in whole pixels plus one pixel of spacing. The clamp keeps the sum
// small; a clamped side is too large for an atlas anyway.
std::int64_t cellSide(FT_Pos largest) {
    return (std::min<FT_Pos>(largest, maximumAtlasSide * 64) + 63) / 64 + 1;
}

void convertRow(const FT_Bitmap& bitmap, const std::uint8_t* source, std::uint8_t* target,
                int width) {
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
        for (int j = 0; j < width; ++j) {
            target[j] = (source[j / 8] >> (7 - j % 8)) & 1 ? 255 : 0;
        }
        break;
    case FT_PIXEL_MODE_GRAY:
        if (bitmap.num_grays == 0) {
            break;
        }
        for (int j = 0; j < width; ++j) {
            double value = source[j] * 255.0 / bitmap.num_grays;
            target[j] = static_cast<std::uint8_t>(std::min(value, 255.0));
        }
        break;
    case FT_PIXEL_MODE_GRAY2:
        for (int j = 0; j < width; ++j) {
            target[j] = static_cast<std::uint8_t>(((source[j / 4] >> (6 - 2 * (j % 4))) & 3) * 85);
        }
        break;
    case FT_PIXEL_MODE_GRAY4:
        // The first pixel of each byte is in its high four bits.
        for (int j = 0; j < width; ++j) {
            target[j] =
                static_cast<std::uint8_t>(((source[j / 2] >> (j % 2 == 0 ? 4 : 0)) & 15) * 17);
        }
        break;
    default:
        break;
    }
}

// Copies a rendered bitmap into its cell as coverage bytes, clipped to the cell.
void copyBitmap(const FT_Bitmap& bitmap, std::uint8_t* cell, std::int32_t rowBytes,
                std::int32_t cellWidth, std::int32_t cellHeight) {
    int width = std::min(static_cast<int>(bitmap.width), cellWidth);
    int rows = std::min(static_cast<int>(bitmap.rows), cellHeight);
    const std::uint8_t* source = bitmap.buffer;
    // A negative pitch means the rows are stored bottom-up: the top row is the last one.
    if (bitmap.pitch < 0 && bitmap.rows > 0) {
        source -= static_cast<std::ptrdiff_t>(bitmap.pitch) * (bitmap.rows - 1);
    }
    for (int row = 0; row < rows; ++row) {
        convertRow(bitmap, source, cell + static_cast<std::ptrdiff_t>(row) * rowBytes, width);
        source += bitmap.pitch;
    }
}

bool loadAndRender(FT_Face face, FT_UInt glyph) {
    return FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0 &&
           FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

Font::Glyph glyphRecord(FT_GlyphSlot slot, std::int32_t x, std::int32_t y, std::int32_t cellWidth,
                        std::int32_t cellHeight) {
    const FT_Glyph_Metrics& metrics = slot->metrics;
    Font::Glyph glyph;
    glyph.x = x;
    glyph.y = y;
    // What lies in the atlas: a bitmap larger than its cell was clipped.
    glyph.width = std::min(static_cast<std::int32_t>(slot->bitmap.width), cellWidth);
    glyph.height = std::min(static_cast<std::int32_t>(slot->bitmap.rows), cellHeight);
    glyph.advanceX = static_cast<float>(metrics.horiAdvance) / 64.0f;
    glyph.advanceY = static_cast<float>(metrics.vertAdvance) / 64.0f;
    glyph.bearingX = static_cast<float>(metrics.horiBearingX) / 64.0f;
    glyph.bearingY = static_cast<float>(metrics.horiBearingY) / 64.0f;
    return glyph;
}

} // namespace

FontFactory::FontFactory() {
    scanDirectory(".");
}

void FontFactory::scanDirectory(const char* path) {
    directory = path;
    if (directory.length() > 0 && directory.c_str()[directory.length() - 1] != '\\') {
        directory.append("\\");
    }
    fonts.clear();
    io::Directory listing;
    listing.list((directory + "*").c_str());
    for (std::uint32_t i = 0; i < listing.getCount(); ++i) {
        const io::DirectoryNode& node = listing.getNode(i);
        if (!node.isDirectory()) {
            addFont((directory + node.getName()).c_str());
        }
    }
}

bool FontFactory::addFont(const char* path) {
    Released<io::SystemFile> file;
    try {
        file = openForReading(path);
    } catch (...) {
        return false;
    }
    std::lock_guard<system::Mutex> lock(fontFactoryLock);
    types::String family;
    types::String style;
    {
        OpenFace face(*file);
        if (face.get() == nullptr) {
            return false;
        }
        family = types::String(face.get()->family_name).toLowerCase();
        style = types::String(face.get()->style_name).toLowerCase();
    }
    file.reset();
    fonts.resize(fonts.count() + 1);
    FontInfo& info = fonts[fonts.count() - 1];
    info.path = path;
    info.style = style;
    info.family = family;
    return true;
}

Font* FontFactory::getFont(const Descriptor& descriptor) {
    types::String family = descriptor.family.toLowerCase();
    types::String style = descriptor.style.toLowerCase();
    const FontInfo* best = nullptr;
    int bestScore = 0;
    for (std::uint32_t i = 0; i < fonts.count(); ++i) {
        const FontInfo& info = fonts[i];
        int score = (info.family == family ? 100 : 0) + (info.style == style ? 50 : 0);
        if (score >= bestScore) {
            best = &info;
            bestScore = score;
        }
    }
    if (best == nullptr) {
        throw NoMatchException();
    }
    Released<io::SystemFile> file = openForReading(best->path.c_str());
    return loadFont(descriptor, *file);
}

Font* FontFactory::loadFont(const Descriptor& request, io::SystemFile& file) {
    Descriptor working(request);
    std::lock_guard<system::Mutex> lock(fontFactoryLock);
    OpenFace opened(file);
    FT_Face face = opened.get();
    if (face == nullptr) {
        throw FreetypeException();
    }
    working.family = face->family_name;
    working.style = face->style_name;
    working.encoding = selectCharmap(face, working.encoding);
    FT_Set_Pixel_Sizes(face, pixelSize(working.size.width), pixelSize(working.size.height));

    // Codes that map to one glyph share its cell; a glyph that loads once loads every time,
    // so each distinct glyph is loaded for its size, then loaded and rendered, only once.
    FT_UInt glyphOfCode[Font::codeCount];
    container::Map<int, int> cells;
    for (int code = 0; code < Font::codeCount; ++code) {
        glyphOfCode[code] = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
        int glyph = static_cast<int>(glyphOfCode[code]);
        if (cells.find(glyph) == cells.end()) {
            cells.insert(glyph, cells.count());
        }
    }
    FT_Pos widest = 0;
    FT_Pos tallest = 0;
    for (const auto& cell : cells) {
        if (FT_Load_Glyph(face, static_cast<FT_UInt>(cell.key), FT_LOAD_DEFAULT) == 0) {
            widest = std::max(widest, face->glyph->metrics.width);
            tallest = std::max(tallest, face->glyph->metrics.height);
        }
    }

    std::int64_t cellWidth = cellSide(widest);
    std::int64_t cellHeight = cellSide(tallest);
    std::int64_t rows = (cells.count() + Font::atlasColumns - 1) / Font::atlasColumns;
    if (cellWidth * Font::atlasColumns > maximumAtlasSide || cellHeight * rows > maximumAtlasSide) {
        throw FormatException();
    }
    graphics::Image::Dimensions atlasSize{static_cast<std::int32_t>(cellWidth * Font::atlasColumns),
                                          static_cast<std::int32_t>(cellHeight * rows)};
    Released<Font> font(new Font(working, atlasSize));
    graphics::Image& atlas = font->atlas;
    std::uint8_t* pixels = atlas.lock();
    if (pixels == nullptr) {
        throw FormatException();
    }
    const std::int32_t rowBytes = atlas.getRowBytes();
    std::memset(pixels, 0, static_cast<std::size_t>(rowBytes) * atlasSize.height);

    Font::Glyph cellGlyphs[Font::codeCount] = {};
    for (const auto& cell : cells) {
        if (!loadAndRender(face, static_cast<FT_UInt>(cell.key))) {
            continue;
        }
        auto x = static_cast<std::int32_t>(cell.value % Font::atlasColumns * cellWidth);
        auto y = static_cast<std::int32_t>(cell.value / Font::atlasColumns * cellHeight);
        copyBitmap(face->glyph->bitmap, pixels + static_cast<std::ptrdiff_t>(y) * rowBytes + x,
                   rowBytes, static_cast<std::int32_t>(cellWidth),
                   static_cast<std::int32_t>(cellHeight));
        cellGlyphs[cell.value] =
            glyphRecord(face->glyph, x, y, static_cast<std::int32_t>(cellWidth),
                        static_cast<std::int32_t>(cellHeight));
    }
    atlas.unlock();

    for (int code = 0; code < Font::codeCount; ++code) {
        font->glyphs[code] = cellGlyphs[cells.find(static_cast<int>(glyphOfCode[code]))->value];
    }
    return font.release();
}

types::String FontFactory::getClassName() const {
    return Object::getClassName() + ":FontFactory";
}

} // namespace korvel::freetype
