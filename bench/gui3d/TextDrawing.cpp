// Lines of text drawn through the 3D GUI context, as string views draw them, beside a
// hand-written immediate-mode program that draws the same quads with the same textures: the
// demonstration's four lines, and a hundred lines to show how the cost grows.

#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/io/SystemFile.h"

#include "CurrentContext.h"
#include "RatioReporter.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using korvel::bench::CurrentContext;
using korvel::freetype::Font;
using korvel::gui3d::Color;
using korvel::gui3d::FontMap;

constexpr int frameWidth = 460;
constexpr int frameHeight = 420;
constexpr const char* sample = "abcABC123456789";

struct Line {
    const char* file;
    Color color;
};

// The demonstration's four text lines.
constexpr std::array<Line, 4> demoLines = {{{"Larson.ttf", {1.0f, 0.7f, 1.0f, 0.0f}},
                                            {"Acquaintance.otf", {1.0f, 1.0f, 0.7f, 0.0f}},
                                            {"JFJungleRock.otf", {0.7f, 1.0f, 1.0f, 0.0f}},
                                            {"Lantern.ttf", {1.0f, 0.7f, 0.4f, 0.0f}}}};

Font* loadFont(const char* file) {
    std::string path = std::string(KORVEL_SOURCE_DIR) + "/demo/assets/" + file;
    korvel::freetype::Descriptor request;
    request.size = {32.0f, 32.0f};
    korvel::io::SystemFile* opened =
        korvel::io::SystemFile::open(path.c_str(), korvel::io::SystemFile::Read);
    Font* font = korvel::freetype::FontFactory::loadFont(request, *opened);
    opened->release();
    return font;
}

// The demonstration's fonts in a 3D GUI context on a GL context of the demonstration's size.
class TextScene {
public:
    TextScene() : gl(frameWidth, frameHeight) {
        if (!gl.isCurrent()) {
            return;
        }
        context = std::make_unique<korvel::gui3d::Context>(korvel::graphics3d::Context::current());
        for (const Line& line : demoLines) {
            fonts.push_back(loadFont(line.file));
            maps.push_back(context->fontCache.get(fonts.back()));
        }
    }

    ~TextScene() {
        for (Font* font : fonts) {
            font->release();
        }
    }

    TextScene(const TextScene&) = delete;
    TextScene& operator=(const TextScene&) = delete;

    bool ready(benchmark::State& state) const { return gl.ready(state); }

    CurrentContext gl;
    std::unique_ptr<korvel::gui3d::Context> context;
    std::vector<Font*> fonts;
    std::vector<FontMap*> maps;
};

// Each line as a string view draws it: its colour, the batch ended, its map, its text.
void contextText(benchmark::State& state, int lines) {
    TextScene scene;
    if (!scene.ready(state)) {
        return;
    }
    korvel::gui3d::Context& context = *scene.context;
    for (auto _ : state) {
        context.begin();
        for (int i = 0; i < lines; ++i) {
            const Line& line = demoLines[i % demoLines.size()];
            context.color = line.color;
            glColor3f(line.color.red, line.color.green, line.color.blue);
            context.flush();
            context.fontMap = scene.maps[i % demoLines.size()];
            context.drawText({10.0f, 30.0f + float(i % 12) * 32.0f}, sample);
        }
        context.end();
        glFinish();
    }
}

// The same quads with the same textures and state, written out by hand.
void handWrittenText(benchmark::State& state, int lines) {
    TextScene scene;
    if (!scene.ready(state)) {
        return;
    }
    for (auto _ : state) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, frameWidth, frameHeight, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_LIGHTING);
        glScissor(0, 0, frameWidth, frameHeight);
        glEnable(GL_SCISSOR_TEST);
        glShadeModel(GL_FLAT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (int i = 0; i < lines; ++i) {
            const Line& line = demoLines[i % demoLines.size()];
            const FontMap* map = scene.maps[i % demoLines.size()];
            glBindTexture(GL_TEXTURE_2D, map->getTexture()->getTextureId());
            glEnable(GL_TEXTURE_2D);
            glColor3f(line.color.red, line.color.green, line.color.blue);
            glEnable(GL_BLEND);
            glBegin(GL_QUADS);
            float pen = 10.0f;
            const float y = 30.0f + float(i % 12) * 32.0f;
            for (const char* at = sample; *at != '\0'; ++at) {
                const FontMap::Glyph& g = map->getGlyph(static_cast<unsigned char>(*at));
                const float left = pen + g.bearingX;
                glTexCoord2f(g.texLeft, g.texTop);
                glVertex2f(left, y - g.bearingY);
                glTexCoord2f(g.texRight, g.texTop);
                glVertex2f(left + g.width, y - g.bearingY);
                glTexCoord2f(g.texRight, g.texBottom);
                glVertex2f(left + g.width, y + g.descent);
                glTexCoord2f(g.texLeft, g.texBottom);
                glVertex2f(left, y + g.descent);
                pen += g.advance;
            }
            glEnd();
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_BLEND);
        }
        glDisable(GL_SCISSOR_TEST);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glFinish();
    }
}

BENCHMARK_CAPTURE(contextText, four, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(handWrittenText, four, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(contextText, hundred, 100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(handWrittenText, hundred, 100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "no X display (DISPLAY is unset): run under Xvfb\n");
        return 1;
    }
    return korvel::bench::runWithRatios(
        argc, argv,
        {{"four lines: context / hand-written", "contextText/four", "handWrittenText/four"},
         {"a hundred lines: context / hand-written", "contextText/hundred",
          "handWrittenText/hundred"}});
}
