// Feeds arbitrary bytes as a font file to FontFactory's indexing and to loadFont: every
// input must be indexed or skipped, and end in a font or a framework exception, with
// nothing leaked and no access outside a buffer.

#include "korvel/freetype/Descriptor.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/io/SystemFile.h"
#include "korvel/object/Exception.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// A directory of this process's own that holds nothing but the current input.
const std::filesystem::path& inputDirectory() {
    static const std::filesystem::path directory = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("korvel-fuzz-font-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = inputDirectory() / "input.ttf";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    static korvel::freetype::FontFactory* factory = new korvel::freetype::FontFactory();
    factory->scanDirectory(inputDirectory().c_str());

    korvel::freetype::Descriptor request;
    request.size = {32.0f, 32.0f};
    korvel::io::SystemFile* file = nullptr;
    try {
        file = korvel::io::SystemFile::open(path.c_str(), korvel::io::SystemFile::Read);
        korvel::freetype::Font* font = korvel::freetype::FontFactory::loadFont(request, *file);
        // Every glyph record must lie inside the atlas, and all of the atlas must be there.
        korvel::graphics::Image& atlas = font->getAtlas();
        const std::uint8_t* pixels = atlas.lock();
        for (int code = 0; code < korvel::freetype::Font::codeCount; ++code) {
            const korvel::freetype::Font::Glyph& glyph = font->getGlyph(code);
            if (glyph.x < 0 || glyph.y < 0 || glyph.x + glyph.width > atlas.getWidth() ||
                glyph.y + glyph.height > atlas.getHeight()) {
                __builtin_trap();
            }
        }
        std::size_t bytes = std::size_t(atlas.getRowBytes()) * atlas.getHeight();
        volatile std::uint8_t last = pixels[bytes - 1];
        (void)last;
        atlas.unlock();
        font->release();
    } catch (const korvel::object::Exception&) {
    }
    if (file != nullptr) {
        file->release();
    }
    return 0;
}
