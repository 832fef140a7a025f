#include "korvel/freetype/FontFactory.h"

#include "korvel/container/Map.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FreetypeException.h"
#include "korvel/io/Directory.h"
#include "korvel/io/SystemFile.h"
#include "korvel/object/Ref.h"
#include "korvel/object/StartupOrder.h"
#include "korvel/system/Mutex.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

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

FreetypeLibrary freetypeLibrary __attribute__((init_priority(object::startup::freetype)));
system::Mutex fontFactoryLock __attribute__((init_priority(object::startup::freetype)));

constexpr const char* notAFont = "FreeType cannot read a font from the file";

// Beyond this an atlas could not be a texture on common hardware, and only a damaged
// font or an absurd request gets there.
constexpr std::int64_t maximumAtlasSide = 16384;

// The reading side of a face's stream. FreeType reads a face in many small pieces from all
// over the file, so a file of common font size is read whole on the first read and served
// from memory; a larger one is read in windows of 16 KB.
class FileWindow {
public:
    static constexpr unsigned long wholeFileLimit = 4ul << 20;
    static constexpr unsigned long windowSize = 16384;

    FileWindow(io::SystemFile& file, unsigned long size)
        : file(file), capacity(size <= wholeFileLimit ? size : windowSize) {}

    // The number of bytes read; throws what the file throws.
    unsigned long read(unsigned long offset, unsigned char* buffer, unsigned long count) {
        if (offset >= start && count <= length && offset - start <= length - count) {
            std::memcpy(buffer, bytes.data() + (offset - start), count);
            return count;
        }
        file.seek(static_cast<std::int32_t>(offset), io::File::FromBeginning);
        if (count >= capacity) {
            return readFile(buffer, count);
        }
        bytes.resize(capacity);
        start = offset;
        length = readFile(bytes.data(), capacity);
        unsigned long available = std::min(count, length);
        std::memcpy(buffer, bytes.data(), available);
        return available;
    }

private:
    unsigned long readFile(unsigned char* buffer, unsigned long count) {
        auto wanted = static_cast<std::int32_t>(
            std::min<unsigned long>(count, std::numeric_limits<std::int32_t>::max()));
        return static_cast<unsigned long>(std::max(0, file.read(buffer, wanted)));
    }

    io::SystemFile& file;
    const unsigned long capacity;
    std::vector<unsigned char> bytes;
    unsigned long start = 0;
    unsigned long length = 0;
};

// FreeType calls this from inside its own code, so nothing may be thrown through it: a
// failed read gives a short count, and FreeType fails the operation. A call with a count
// of 0 only checks where the next read would start, since every read moves the file itself.
unsigned long readStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                         unsigned long count) {
    const bool inRange =
        offset <= stream->size &&
        offset <= static_cast<unsigned long>(std::numeric_limits<std::int32_t>::max());
    if (count == 0) {
        return inRange ? 0 : 1;
    }
    if (!inRange) {
        return 0;
    }
    try {
        return static_cast<FileWindow*>(stream->descriptor.pointer)->read(offset, buffer, count);
    } catch (...) {
        return 0;
    }
}

// The file belongs to whoever opened it.
void closeNothing(FT_Stream) {}

// Face 0 of a file, read through a stream over it; closed when this goes out of scope.
class OpenFace {
public:
    explicit OpenFace(io::SystemFile& file)
        : size(static_cast<unsigned long>(std::max(0, file.getSize()))), window(file, size) {
        stream.size = size;
        stream.descriptor.pointer = &window;
        stream.read = readStream;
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
    unsigned long size;
    FileWindow window;
    FT_StreamRec stream{};
    FT_Face face = nullptr;
};

object::Ref<io::SystemFile> openForReading(const char* path) {
    return object::Ref<io::SystemFile>::adopt(io::SystemFile::open(path, io::SystemFile::Read));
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
    return (std::clamp<FT_Pos>(largest, 0, maximumAtlasSide * 64) + 63) / 64 + 1;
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
        // Truncated: with 256 levels a full 255 gives 254.
        for (int j = 0; j < width; ++j) {
            target[j] =
                static_cast<std::uint8_t>(std::min(source[j] * 255u / bitmap.num_grays, 255u));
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

int bitsPerPixel(const FT_Bitmap& bitmap) {
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
        return 1;
    case FT_PIXEL_MODE_GRAY2:
        return 2;
    case FT_PIXEL_MODE_GRAY4:
        return 4;
    default:
        return 8;
    }
}

// Converts the rows and columns of a bitmap that fit `width` by `rows` into coverage bytes.
// A damaged font can give a bitmap without a buffer, or with rows too short for its width;
// what is not there stays empty.
void convertBitmap(const FT_Bitmap& bitmap, std::uint8_t* target, int width, int rows) {
    const std::uint8_t* source = bitmap.buffer;
    if (source == nullptr) {
        return;
    }
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    const int converted = std::min(width, pitch * 8 / bitsPerPixel(bitmap));
    // A negative pitch means the rows are stored bottom-up: the top row is the last one.
    if (bitmap.pitch < 0 && bitmap.rows > 0) {
        source += static_cast<std::ptrdiff_t>(pitch) * (bitmap.rows - 1);
    }
    for (int row = 0; row < rows; ++row) {
        convertRow(bitmap, source, target + static_cast<std::ptrdiff_t>(row) * width, converted);
        source += bitmap.pitch;
    }
}

// A glyph rendered before the atlas exists: its record, still without its place, and its
// coverage bytes, `record.width` by `record.height`, in the pending buffer.
struct RenderedGlyph {
    bool drawn = false;
    Font::Glyph record;
    std::size_t offset = 0;
};

// Keeps the rendered glyph of the slot, clipped to the cell its own size asks for, which
// the atlas's cells are never smaller than.
RenderedGlyph keepRendered(FT_GlyphSlot slot, std::vector<std::uint8_t>& pending) {
    const FT_Glyph_Metrics& metrics = slot->metrics;
    RenderedGlyph glyph;
    glyph.drawn = true;
    glyph.record.width = static_cast<std::int32_t>(
        std::min<std::int64_t>(slot->bitmap.width, cellSide(metrics.width)));
    glyph.record.height = static_cast<std::int32_t>(
        std::min<std::int64_t>(slot->bitmap.rows, cellSide(metrics.height)));
    glyph.record.advanceX = static_cast<float>(metrics.horiAdvance) / 64.0f;
    glyph.record.advanceY = static_cast<float>(metrics.vertAdvance) / 64.0f;
    glyph.record.bearingX = static_cast<float>(metrics.horiBearingX) / 64.0f;
    glyph.record.bearingY = static_cast<float>(metrics.horiBearingY) / 64.0f;
    glyph.offset = pending.size();
    pending.resize(glyph.offset +
                   static_cast<std::size_t>(glyph.record.width) * glyph.record.height);
    convertBitmap(slot->bitmap, pending.data() + glyph.offset, glyph.record.width,
                  glyph.record.height);
    return glyph;
}

std::int64_t rowsOf(int cellCount) {
    return (cellCount + Font::atlasColumns - 1) / Font::atlasColumns;
}

// Codes that map to one glyph share its cell, numbered in order of first use.
void numberCells(FT_Face face, FT_UInt (&glyphOfCode)[Font::codeCount],
                 container::Map<int, int>& cells) {
    for (int code = 0; code < Font::codeCount; ++code) {
        glyphOfCode[code] = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
        int glyph = static_cast<int>(glyphOfCode[code]);
        if (cells.find(glyph) == cells.end()) {
            cells.insert(glyph, cells.count());
        }
    }
}

// Every distinct glyph of a face rendered, by cell, and the cell size the largest fixes.
struct RenderedGlyphs {
    RenderedGlyph cells[Font::codeCount];
    std::vector<std::uint8_t> pending;
    int count = 0;
    std::int64_t cellWidth = 0;
    std::int64_t cellHeight = 0;
};

// A glyph loads and renders the same every time, so each distinct glyph is loaded and
// rendered once, before the largest of them fixes the cell size.
void renderCells(FT_Face face, const container::Map<int, int>& cells, RenderedGlyphs& rendered) {
    const std::int64_t rows = rowsOf(cells.count());
    FT_Pos widest = 0;
    FT_Pos tallest = 0;
    for (const auto& cell : cells) {
        if (FT_Load_Glyph(face, static_cast<FT_UInt>(cell.key), FT_LOAD_DEFAULT) != 0) {
            continue;
        }
        widest = std::max(widest, face->glyph->metrics.width);
        tallest = std::max(tallest, face->glyph->metrics.height);
        if (cellSide(widest) * Font::atlasColumns > maximumAtlasSide ||
            cellSide(tallest) * rows > maximumAtlasSide) {
            throw FormatException("the font's glyphs are too large for a texture atlas");
        }
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            rendered.cells[cell.value] = keepRendered(face->glyph, rendered.pending);
        }
    }
    rendered.count = cells.count();
    rendered.cellWidth = cellSide(widest);
    rendered.cellHeight = cellSide(tallest);
}

// Places each rendered glyph in its cell of the atlas, which starts cleared.
void fillAtlas(graphics::Image& atlas, RenderedGlyphs& rendered) {
    std::uint8_t* pixels = atlas.lock();
    if (pixels == nullptr) {
        throw FormatException("there is not enough memory for the font's atlas");
    }
    const std::int32_t rowBytes = atlas.getRowBytes();
    std::memset(pixels, 0, static_cast<std::size_t>(rowBytes) * atlas.getHeight());
    for (int n = 0; n < rendered.count; ++n) {
        if (!rendered.cells[n].drawn) {
            continue;
        }
        Font::Glyph& record = rendered.cells[n].record;
        record.x = static_cast<std::int32_t>(n % Font::atlasColumns * rendered.cellWidth);
        record.y = static_cast<std::int32_t>(n / Font::atlasColumns * rendered.cellHeight);
        for (std::int32_t row = 0; record.width > 0 && row < record.height; ++row) {
            std::memcpy(pixels + static_cast<std::ptrdiff_t>(record.y + row) * rowBytes + record.x,
                        rendered.pending.data() + rendered.cells[n].offset +
                            static_cast<std::size_t>(row) * record.width,
                        static_cast<std::size_t>(record.width));
        }
    }
    atlas.unlock();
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
    skipped.clear();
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
    object::Ref<io::SystemFile> file;
    try {
        file = openForReading(path);
    } catch (const object::Exception& error) {
        skip(path, error.toString());
        return false;
    }
    std::lock_guard<system::Mutex> lock(fontFactoryLock);
    types::String family;
    types::String style;
    {
        OpenFace face(*file);
        if (face.get() == nullptr) {
            skip(path, notAFont);
            return false;
        }
        family = types::String(face.get()->family_name).toLowerCase();
        style = types::String(face.get()->style_name).toLowerCase();
    }
    file = {};
    fonts.resize(fonts.count() + 1);
    FontInfo& info = fonts[fonts.count() - 1];
    info.path = path;
    info.style = style;
    info.family = family;
    return true;
}

void FontFactory::skip(const char* path, const types::String& reason) {
    skipped.resize(skipped.count() + 1);
    SkippedFile& file = skipped[skipped.count() - 1];
    file.path = path;
    file.reason = reason;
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
        throw NoMatchException("there is no font file to choose from");
    }
    return loadFont(descriptor, best->path.c_str());
}

Font* FontFactory::loadFont(const Descriptor& request, const char* path) {
    object::Ref<io::SystemFile> file = openForReading(path);
    Font* font = loadFont(request, *file);
    font->path = path;
    return font;
}

Font* FontFactory::loadFont(const Descriptor& request, io::SystemFile& file) {
    Descriptor working(request);
    std::lock_guard<system::Mutex> lock(fontFactoryLock);
    OpenFace opened(file);
    FT_Face face = opened.get();
    if (face == nullptr) {
        throw FreetypeException(notAFont);
    }
    working.family = face->family_name;
    working.style = face->style_name;
    working.encoding = selectCharmap(face, working.encoding);
    FT_Set_Pixel_Sizes(face, pixelSize(working.size.width), pixelSize(working.size.height));

    FT_UInt glyphOfCode[Font::codeCount];
    container::Map<int, int> cells;
    numberCells(face, glyphOfCode, cells);
    RenderedGlyphs rendered;
    renderCells(face, cells, rendered);
    graphics::Image::Dimensions atlasSize{
        static_cast<std::int32_t>(rendered.cellWidth * Font::atlasColumns),
        static_cast<std::int32_t>(rendered.cellHeight * rowsOf(cells.count()))};
    auto font = object::Ref<Font>::adopt(new Font(working, atlasSize));
    fillAtlas(font->atlas, rendered);
    for (int code = 0; code < Font::codeCount; ++code) {
        font->glyphs[code] =
            rendered.cells[cells.find(static_cast<int>(glyphOfCode[code]))->value].record;
        font->glyphIndices[code] = glyphOfCode[code];
    }
    return font.take();
}

types::String FontFactory::getClassName() const {
    return Object::getClassName() + ":FontFactory";
}

} // namespace korvel::freetype
