// Lines of text drawn through the 3D GUI context, as string views draw them, beside a
// hand-written immediate-mode program that draws the same quads with the same textures: the
// demonstration's four lines, and a hundred lines to show how the cost grows.

#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"

#include "CurrentContext.h"
#include "DemoAssets.h"
#include "HandWritten.h"
#include "RatioReporter.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

namespace bench = korvel::bench;
using korvel::bench::CurrentContext;
using korvel::bench::demoLines;
using korvel::freetype::Font;
using korvel::gui3d::FontMap;

// The demonstration's fonts in a 3D GUI context on a GL context of the demonstration's size.
class TextScene {
public:
    TextScene() : gl(bench::demoWidth, bench::demoHeight) {
        if (!gl.isCurrent()) {
            return;
        }
        context = std::make_unique<korvel::gui3d::Context>(korvel::graphics3d::Context::current());
        for (const bench::DemoLine& line : demoLines) {
            fonts.push_back(bench::loadDemoFont(line.file));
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

float baselineOf(int line) {
    return 30.0f + float(line % 12) * 32.0f;
}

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
            const bench::DemoLine& line = demoLines[i % demoLines.size()];
            context.setColor(line.color);
            glColor3f(line.color.red, line.color.green, line.color.blue);
            context.setFontMap(scene.maps[i % demoLines.size()]);
            context.drawText({10.0f, baselineOf(i)}, bench::demoSample);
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
        bench::handWritten::begin(bench::demoWidth, bench::demoHeight);
        for (int i = 0; i < lines; ++i) {
            bench::handWritten::text(*scene.maps[i % demoLines.size()],
                                     demoLines[i % demoLines.size()].color, 10.0f, baselineOf(i),
                                     bench::demoSample);
        }
        bench::handWritten::end();
        glFinish();
    }
}

BENCHMARK_CAPTURE(contextText, four, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(handWrittenText, four, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(contextText, hundred, 100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(handWrittenText, hundred, 100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!korvel::bench::hasDisplay()) {
        return 1;
    }
    return korvel::bench::runWithRatios(
        argc, argv,
        {{"four lines: context / hand-written", "contextText/four", "handWrittenText/four"},
         {"a hundred lines: context / hand-written", "contextText/hundred",
          "handWrittenText/hundred"}});
}
