#pragma once

#include "korvel/container/Array.h"
#include "korvel/freetype/Descriptor.h"
#include "korvel/object/Object.h"
#include "korvel/types/String.h"

namespace korvel::io {
class SystemFile;
} // namespace korvel::io

namespace korvel::freetype {

class Font;

/// Indexes the font files of one directory by the family and style names their faces
/// report, and loads the best match for a Descriptor. A factory is used by one thread;
/// every FreeType call of the process runs under one process-wide lock.
class FontFactory : public object::Object {
public:
    /// One indexed file; the names are lower-cased, an absent name is empty.
    struct FontInfo {
        /// The file.
        types::String path;
        /// The style name.
        types::String style;
        /// The family name.
        types::String family;
    };

    /// A file that could not be indexed, and why.
    struct SkippedFile {
        /// The file.
        types::String path;
        /// Why it was left out.
        types::String reason;
    };

    /// Indexes the current working directory.
    FontFactory();
    FontFactory(const FontFactory&) = delete;
    FontFactory& operator=(const FontFactory&) = delete;
    ~FontFactory() override = default;

    /// Replaces the index by the files of `path` (not its sub-directories) that FreeType can
    /// open, in listing order.
    void scanDirectory(const char* path);
    /// Indexes the first face of one file; false when the file cannot be opened as a font,
    /// which is then listed among the skipped files.
    bool addFont(const char* path);
    /// The best match: exact family and style score 150, family alone 100, style alone 50,
    /// case ignored; ties and no match at all go to the later entry. Throws
    /// NoMatchException on an empty index and the file's IOException when it cannot be
    /// opened.
    Font* getFont(const Descriptor& descriptor);
    /// Rasterises codes 0 to 255 of the file's first face at the request's size. Throws
    /// FreetypeException when the file is no font and FormatException when its glyphs are
    /// too large for an atlas.
    static Font* loadFont(const Descriptor& request, io::SystemFile& file);
    /// Rasterises the font file at `path` as the other loadFont does, and gives the font its
    /// path, so that the 3D GUI can shape its text and draw any glyph of it. Throws the
    /// file's IOException when it cannot be opened.
    static Font* loadFont(const Descriptor& request, const char* path);

    /// Always empty or ending in a backslash.
    const types::String& getDirectory() const { return directory; }
    /// The indexed files.
    const container::Array<FontInfo>& getFonts() const { return fonts; }
    /// The files left out since the last scan, so that a program can say which font is
    /// missing instead of drawing with another one unannounced.
    const container::Array<SkippedFile>& getSkipped() const { return skipped; }

    types::String getClassName() const override;

private:
    void skip(const char* path, const types::String& reason);

    types::String directory;
    container::Array<FontInfo> fonts;
    container::Array<SkippedFile> skipped;
};

} // namespace korvel::freetype
