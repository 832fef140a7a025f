// A frame of 2,000 glyphs of mixed scripts (Latin with kerning, Cyrillic, Greek, Arabic and
// CJK from a fallback face) in forty string views of DejaVu Sans at 16 px, drawn by a Root:
// the steady frame, whose lines are shaped and whose glyphs are in their pages already, and
// the first frame, which opens the font's faces, finds the fallback face, shapes every line
// and rasterises and uploads every glyph. Beside each, FreeType and HarfBuzz called by hand
// for the same lines: each line shaped with HarfBuzz in the face that has its script, each
// distinct glyph rendered by FreeType into a texture of its own, the quads drawn in immediate
// mode; by hand, the steady frame shapes its lines again, as a program without a cache of
// shaped lines does, and the first frame opens its two faces from paths known beforehand.

#include "korvel/freetype/FontFactory.h"
#include "korvel/freetype/FreetypeException.h"
#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/Root.h"
#include "korvel/gui3d/StringView.h"
#include "korvel/text/FontLocator.h"

#include "CurrentContext.h"
#include "Display.h"
#include "FramePair.h"
#include "HandWritten.h"
#include "RatioReporter.h"
#include "TemporaryDirectory.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <hb-ft.h>
#include <hb.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace bench = korvel::bench;
namespace gui3d = korvel::gui3d;
using korvel::freetype::Font;

constexpr int frameWidth = 900;
constexpr int frameHeight = 840;
constexpr float pixels = 16.0f;
// With five scripts taken in turn, forty lines give each script eight, so eight lines use the
// second face of the code by hand and thirty-two the first.
constexpr int lineCount = 40;
// Counted in characters, not in what shaping returns: a ligature or a contextual form can change
// the number of glyphs, so 40 * 50 = 2,000 is the nominal figure.
constexpr int glyphsPerLine = 50;

// One phrase per script; a line repeats its script's phrase to 50 characters.
struct Script {
    // Must be UTF-8, since the counting and cutting below tell characters apart by their lead
    // bytes.
    const char* phrase;
    bool cjk;
};

const Script scripts[] = {
    {"AV To Wave office caf\u00E9 ", false},
    {"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440 ", false},
    {"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 ", false},
    {"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ", false},
    {"\u4F60\u597D\u4E16\u754C\u6F22\u5B57\u4E2D\u6587", true},
};

struct Line {
    std::string text;
    bool cjk;
    float baseline;
};

// Counts code points by skipping UTF-8 continuation bytes, those of the form 10xxxxxx: an accented
// e stored as C3 A9 adds one, for C3 alone.
std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::vector<Line> mixedLines() {
    std::vector<Line> lines;
    for (int n = 0; n < lineCount; ++n) {
        const Script& script = scripts[n % std::size(scripts)];
        std::string text;
        // Whole phrases are added until the line is long enough, so it usually overshoots: the
        // Latin phrase has 23 characters, and three of them make 69 before the cut.
        while (characters(text) < glyphsPerLine) {
            text += script.phrase;
        }
        // Cut at a character's start.
        std::size_t end = 0;
        // The count advances only at a lead byte, because && skips the increment on continuation
        // bytes. The loop stops at the start of character 51, so exactly 50 stay: a CJK line of
        // three-byte characters is cut at byte 150. A text of just 50 characters would run to its
        // end uncut.
        for (std::size_t count = 0; end < text.size(); ++end) {
            if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 &&
                count++ == glyphsPerLine) {
                break;
            }
        }
        text.resize(end);
        // Baselines run from 20 to 800 in steps of 20, which keeps the last line inside the
        // frame's height of 840.
        lines.push_back({text, script.cjk, 20.0f + 20.0f * float(n)});
    }
    return lines;
}

const std::vector<Line> lines = mixedLines();

// The primary face is read by the font factory from a copy, since the factory's opens are
// exclusive and other programs may have the installed file open.
struct Paths {
    // Runs during static initialisation, before main. A font that cannot be located is caught here
    // and leaves found false, so that the benchmarks can report it instead of the program ending
    // at startup.
    Paths() {
        try {
            korvel::text::FontLocator locator;
            const std::filesystem::path installed =
                locator.locate("DejaVu Sans", "Book").path.c_str();
            latin = (copies / installed.filename().string()).string();
            std::filesystem::copy_file(installed, latin);
            cjk = locator.locate("Noto Sans CJK SC", "Regular").path.c_str();
            // Set last, so true means that both faces were located and the copy was made.
            found = true;
        } catch (const korvel::freetype::FreetypeException&) {
        }
    }

    korvel::testing::TemporaryDirectory copies;
    std::string latin;
    std::string cjk;
    bool found = false;
};

const Paths fonts;

// Callers must return when this is false, because the paths may then be empty. They test the GL
// context first, and the short circuit keeps a second error from being reported over the first.
bool fontsReady(benchmark::State& state) {
    if (!fonts.found) {
        state.SkipWithError("DejaVu Sans or Noto Sans CJK is not installed "
                            "(fonts-dejavu-core, fonts-noto-cjk)");
    }
    return fonts.found;
}

// Needs fontsReady() to have passed. The reference returned belongs to the caller; here each one
// is handed to a Scene, which releases it.
Font* loadFont() {
    korvel::freetype::Descriptor request;
    request.size = {pixels, pixels};
    return korvel::freetype::FontFactory::loadFont(request, fonts.latin.c_str());
}

// A Root holding a string view per line.
struct Scene {
    // Takes over the caller's reference to the font. The root is built on the current GL context,
    // so a CurrentContext must be declared before the Scene and thereby outlive it.
    explicit Scene(Font* font) : font(font) {
        root = new gui3d::Root(korvel::graphics3d::Context::current());
        root->activate();
        for (const Line& line : lines) {
            auto* view =
                new gui3d::StringView({10.0f, line.baseline, 880.0f, 10.0f}, line.text.c_str());
            view->setFont(font);
            root->addView(view);
            // Drops the creator's reference, leaving the view to the root.
            view->release();
        }
    }
    // The root goes first, as its views were given the font.
    ~Scene() {
        root->release();
        font->release();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Font* font;
    gui3d::Root* root = nullptr;
};

void rootSteadyFrame(benchmark::State& state) {
    bench::CurrentContext gl(frameWidth, frameHeight);
    if (!gl.ready(state) || !fontsReady(state)) {
        return;
    }
    Scene scene(loadFont());
    // An untimed draw pays the costs of a first frame, so that the loop below sees only repeated
    // ones.
    scene.root->draw();
    bench::timeFrames(state, [&] { scene.root->draw(); });
    state.counters["glyphs"] = double(lineCount * glyphsPerLine);
}

void rootFirstFrame(benchmark::State& state) {
    bench::CurrentContext gl(frameWidth, frameHeight);
    if (!gl.ready(state) || !fontsReady(state)) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(loadFont());
        glClear(GL_COLOR_BUFFER_BIT);
        // Waits for the clear to complete, so that its cost does not run into the timed draw.
        glFinish();
        state.ResumeTiming();
        scene->root->draw();
        // GL calls may return before their work is done; waiting here counts that work in the
        // frame.
        glFinish();
        state.PauseTiming();
        // Torn down while the clock is stopped; the next iteration builds a Scene of its own.
        scene.reset();
        state.ResumeTiming();
    }
}

// FreeType and HarfBuzz by hand: two faces, a glyph table over one texture filled row by row.
class HandText {
public:
    // Needs a current GL context and located fonts. The library must be initialised before open()
    // uses it.
    HandText() {
        FT_Init_FreeType(&library);
        faces[0] = open(fonts.latin);
        faces[1] = open(fonts.cjk);
        buffer = hb_buffer_create();
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, side, side, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Glyph rows are one byte per pixel and need not end on a multiple of four. With the
        // default alignment of 4, a row of 7 bytes would be read as 8 and the glyph would come out
        // slanted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    // Each shaping font holds its own reference to its FreeType face, so both are given up, and
    // the library goes after the faces made from it. The GL context must still be current.
    ~HandText() {
        glDeleteTextures(1, &texture);
        hb_buffer_destroy(buffer);
        for (const Face& face : faces) {
            hb_font_destroy(face.shaping);
            FT_Done_Face(face.face);
        }
        FT_Done_FreeType(library);
    }
    HandText(const HandText&) = delete;
    HandText& operator=(const HandText&) = delete;

    // Handles each line in two passes over the shaped glyphs: the first puts missing ones into the
    // texture, the second emits quads from the table.
    void draw() {
        bench::handWritten::begin(frameWidth, frameHeight);
        for (const Line& line : lines) {
            const int which = line.cjk ? 1 : 0;
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf8(buffer, line.text.data(), int(line.text.size()), 0, -1);
            // Clearing the buffer also cleared its script and direction, so they are guessed anew
            // from each line's text. For Arabic this gives right to left; the shaped glyphs still
            // come in visual order, so the pen below moves rightwards for every script.
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(faces[which].shaping, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
            for (unsigned n = 0; n < count; ++n) {
                // After shaping, codepoint holds a glyph index in the face, not a character.
                // Placing comes before glBegin because textures cannot be bound or uploaded
                // between glBegin and glEnd.
                place(which, infos[n].codepoint);
            }
            glBindTexture(GL_TEXTURE_2D, texture);
            glEnable(GL_TEXTURE_2D);
            glColor3f(1.0f, 1.0f, 1.0f);
            glEnable(GL_BLEND);
            glBegin(GL_QUADS);
            float pen = 10.0f;
            for (unsigned n = 0; n < count; ++n) {
                // place() has made an entry for every glyph of the line. One without a bitmap,
                // such as a space, has a cell of zeros: its quad covers nothing, but the pen still
                // advances.
                const Cell& cell = cells[key(which, infos[n].codepoint)];
                // HarfBuzz gives positions in 64ths of a pixel here, so an advance of 640 moves
                // the pen 10 pixels.
                const float left = pen + float(positions[n].x_offset) / 64.0f + cell.left;
                // FreeType measures the bitmap's top upwards from the baseline while y grows
                // downwards here: baseline 20 and top 12 start the quad at 8.
                const float top = line.baseline - cell.top;
                glTexCoord2f(cell.s0, cell.t0);
                glVertex2f(left, top);
                glTexCoord2f(cell.s1, cell.t0);
                glVertex2f(left + cell.width, top);
                glTexCoord2f(cell.s1, cell.t1);
                glVertex2f(left + cell.width, top + cell.height);
                glTexCoord2f(cell.s0, cell.t1);
                glVertex2f(left, top + cell.height);
                pen += float(positions[n].x_advance) / 64.0f;
            }
            glEnd();
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_BLEND);
        }
        bench::handWritten::end();
    }

private:
    struct Face {
        FT_Face face = nullptr;
        hb_font_t* shaping = nullptr;
    };
    // Texture coordinates from 0 to 1, then the bitmap's bearings and size in pixels.
    struct Cell {
        float s0, t0, s1, t1, left, top, width, height;
    };
    static constexpr int side = 1024;

    Face open(const std::string& path) {
        Face face;
        FT_New_Face(library, path.c_str(), 0, &face.face);
        // The size must be set before the shaping font is made, since that takes its scale from
        // the face. A width of 0 means the same as the height.
        FT_Set_Pixel_Sizes(face.face, 0, FT_UInt(pixels));
        face.shaping = hb_ft_font_create_referenced(face.face);
        return face;
    }

    // Glyph indices start again in each face, so the face fills the upper 32 bits: glyph 36 of
    // face 1 becomes 4294967332, apart from glyph 36 of face 0.
    static std::uint64_t key(int face, std::uint32_t glyph) {
        return std::uint64_t(face) << 32 | glyph;
    }

    // Packs bitmaps left to right in rows, each row as tall as its tallest glyph. A known glyph
    // returns at once, which is all that happens in a steady frame.
    void place(int which, std::uint32_t glyph) {
        if (cells.count(key(which, glyph)) != 0) {
            return;
        }
        FT_Face face = faces[which].face;
        Cell cell{};
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int width = int(bitmap.width);
            const int height = int(bitmap.rows);
            // At x = 1010 a glyph 13 wide still fits, as 1010 + 13 + 1 is 1024; one 14 wide starts
            // a new row below the tallest glyph of this one.
            if (x + width + 1 > side) {
                x = 0;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            // Blank glyphs, and those below the texture's last row, upload nothing and keep the
            // cell of zeros.
            if (width > 0 && height > 0 && y + height <= side) {
                glBindTexture(GL_TEXTURE_2D, texture);
                // The pitch is the distance between rows in bytes, which equals pixels at one byte
                // each; it may be more than the width. It is reset after the upload so that later
                // ones are not affected.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap.pitch);
                glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_ALPHA, GL_UNSIGNED_BYTE,
                                bitmap.buffer);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                cell = {float(x) / side,
                        float(y) / side,
                        float(x + width) / side,
                        float(y + height) / side,
                        float(face->glyph->bitmap_left),
                        float(face->glyph->bitmap_top),
                        float(width),
                        float(height)};
                // The spare column keeps linear filtering from picking up the next glyph's pixels;
                // rows have the same gap.
                x += width + 1;
                rowHeight = std::max(rowHeight, height);
            }
        }
        // Stored even when loading or rendering failed, so that the glyph is not tried again on
        // every frame.
        cells.emplace(key(which, glyph), cell);
    }

    FT_Library library = nullptr;
    Face faces[2];
    hb_buffer_t* buffer = nullptr;
    GLuint texture = 0;
    std::unordered_map<std::uint64_t, Cell> cells;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
};

void handSteadyFrame(benchmark::State& state) {
    bench::CurrentContext gl(frameWidth, frameHeight);
    if (!gl.ready(state) || !fontsReady(state)) {
        return;
    }
    HandText text;
    // Fills the glyph table and texture before timing starts.
    text.draw();
    bench::timeFrames(state, [&] { text.draw(); });
    state.counters["glyphs"] = double(lineCount * glyphsPerLine);
}

void handFirstFrame(benchmark::State& state) {
    bench::CurrentContext gl(frameWidth, frameHeight);
    if (!gl.ready(state) || !fontsReady(state)) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        state.ResumeTiming();
        {
            // Constructed with the clock running, because opening the faces and creating the
            // texture are part of this first frame.
            HandText text;
            text.draw();
            glFinish();
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!bench::hasDisplay()) {
        return 1;
    }
    // The names must match those given to runWithRatios() below. Wall time decides the iterations,
    // and CPU time covers the whole process, including any threads the GL driver starts.
    benchmark::RegisterBenchmark("steadyFrame/root", rootSteadyFrame)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("steadyFrame/byHand", handSteadyFrame)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("firstFrame/root", rootFirstFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("firstFrame/byHand", handFirstFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    return bench::runWithRatios(
        argc, argv,
        {{"2,000 glyphs, steady frame: Root / FreeType and HarfBuzz by hand", "steadyFrame/root",
          "steadyFrame/byHand", true},
         {"2,000 glyphs, first frame: Root / FreeType and HarfBuzz by hand", "firstFrame/root",
          "firstFrame/byHand", true}});
}
