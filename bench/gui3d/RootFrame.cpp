// One frame of a 3D GUI Root holding the demonstration's eight views (three labelled
// buttons, the picture, four lines of text in four fonts) beside a hand-written
// immediate-mode program that draws the same quads and text with the same textures; and the
// same for a thousand labelled buttons, to show how the cost grows.

#include "korvel/application/Message.h"
#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/gui3d/Root.h"
#include "korvel/gui3d/StringView.h"

#include "CurrentContext.h"
#include "DemoAssets.h"
#include "HandWritten.h"
#include "RatioReporter.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

namespace bench = korvel::bench;
namespace gui3d = korvel::gui3d;
namespace hand = korvel::bench::handWritten;
using korvel::freetype::Font;
using korvel::graphics::Point;
using korvel::graphics::Rect;
using korvel::graphics3d::Texture2D;

// The picture as the demonstration's image view draws it.
class PictureView : public gui3d::View {
public:
    PictureView(const Rect& frame, Texture2D* texture) : View(frame), texture(texture) {}

    bool draw() override {
        context->setImage(texture);
        context->drawImage(bounds);
        return true;
    }

private:
    Texture2D* texture;
};

// A button of the demonstration's size; the first three sit where the demonstration puts
// its buttons, the rest repeat the column in a second column and over each other.
Rect buttonFrame(int index) {
    return {10.0f + 200.0f * float(index / 8 % 2), 10.0f + 50.0f * float(index % 8), 170.0f, 40.0f};
}

// What the hand-written program draws for a button.
struct ButtonPlace {
    Rect frame;
    std::string label;
    Point baseline;
};

// A Root on a GL context of the demonstration's size, its views drawn once so that every
// font map is made and every label measured.
class RootScene {
public:
    RootScene(int buttons, bool demoViews) : gl(bench::demoWidth, bench::demoHeight) {
        if (!gl.isCurrent()) {
            return;
        }
        root = new gui3d::Root(korvel::graphics3d::Context::current());
        root->activate();
        buttonFont = bench::loadDemoFont(bench::demoButtonFont);
        for (int i = 0; i < buttons; ++i) {
            std::string label = "Button " + std::to_string(i + 1) + "!";
            auto* button =
                new gui3d::Button(buttonFrame(i), korvel::application::Message{}, label.c_str());
            button->setFont(buttonFont);
            normal = button->getColors(gui3d::Button::Normal);
            add(button);
            places.push_back({buttonFrame(i), label, {}});
        }
        if (demoViews) {
            picture = bench::loadDemoPicture();
            add(new PictureView({190.0f, 10.0f, float(picture->width()), float(picture->height())},
                                picture));
            for (const bench::DemoLine& line : bench::demoLines) {
                lineFonts.push_back(bench::loadDemoFont(line.file));
                auto* view =
                    new gui3d::StringView({10.0f, line.baseline, 400.0f, 10.0f}, bench::demoSample);
                view->setColor(line.color);
                view->setFont(lineFonts.back());
                add(view);
            }
        }
        root->draw();

        gui3d::Context& context = root->getContext();
        buttonMap = context.fontCache.get(buttonFont);
        context.setFontMap(buttonMap);
        for (ButtonPlace& place : places) {
            Rect extent = context.measureText(place.label.c_str());
            place.baseline = {(place.frame.width - extent.width) * 0.5f,
                              place.frame.height * 0.5f +
                                  0.33f * buttonFont->getDescriptor().size.height};
        }
        for (Font* font : lineFonts) {
            lineMaps.push_back(context.fontCache.get(font));
        }
    }

    ~RootScene() {
        if (root != nullptr) {
            root->release();
        }
        if (picture != nullptr) {
            picture->release();
        }
        for (Font* font : lineFonts) {
            font->release();
        }
        if (buttonFont != nullptr) {
            buttonFont->release();
        }
    }

    RootScene(const RootScene&) = delete;
    RootScene& operator=(const RootScene&) = delete;

    bool ready(benchmark::State& state) const { return gl.ready(state); }

    bench::CurrentContext gl;
    gui3d::Root* root = nullptr;
    Font* buttonFont = nullptr;
    std::vector<Font*> lineFonts;
    Texture2D* picture = nullptr;
    std::vector<ButtonPlace> places;
    gui3d::Button::Colors normal{};
    gui3d::FontMap* buttonMap = nullptr;
    std::vector<const gui3d::FontMap*> lineMaps;

private:
    void add(gui3d::View* view) {
        root->addView(view);
        view->release();
    }
};

void rootFrame(benchmark::State& state, int buttons, bool demoViews) {
    RootScene scene(buttons, demoViews);
    if (!scene.ready(state)) {
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        scene.root->draw();
        glFinish();
    }
}

// The same frame written out by hand: each element placed by its own translation.
void drawByHand(const RootScene& scene) {
    const gui3d::Button::Colors& normal = scene.normal;
    hand::begin(bench::demoWidth, bench::demoHeight);
    for (const ButtonPlace& place : scene.places) {
        glLoadIdentity();
        glTranslatef(place.frame.x, place.frame.y, 0.0f);
        hand::box(place.frame.width, place.frame.height, normal.fill, normal.outline);
        hand::text(*scene.buttonMap, normal.text, place.baseline.x, place.baseline.y,
                   place.label.c_str());
    }
    if (scene.picture != nullptr) {
        glLoadIdentity();
        glTranslatef(190.0f, 10.0f, 0.0f);
        hand::picture(*scene.picture, float(scene.picture->width()),
                      float(scene.picture->height()));
        for (std::size_t i = 0; i < bench::demoLines.size(); ++i) {
            const bench::DemoLine& line = bench::demoLines[i];
            glLoadIdentity();
            glTranslatef(10.0f, line.baseline, 0.0f);
            hand::text(*scene.lineMaps[i], line.color, 0.0f, 0.0f, bench::demoSample);
        }
    }
    hand::end();
}

std::vector<unsigned char> readFrame() {
    std::vector<unsigned char> pixels(std::size_t(bench::demoWidth) * bench::demoHeight * 4);
    glReadPixels(0, 0, bench::demoWidth, bench::demoHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
}

void handWrittenFrame(benchmark::State& state, int buttons, bool demoViews) {
    RootScene scene(buttons, demoViews);
    if (!scene.ready(state)) {
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    scene.root->draw();
    std::vector<unsigned char> byRoot = readFrame();
    glClear(GL_COLOR_BUFFER_BIT);
    drawByHand(scene);
    if (readFrame() != byRoot) {
        state.SkipWithError("the hand-written frame differs from the Root's");
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawByHand(scene);
        glFinish();
    }
}

BENCHMARK_CAPTURE(rootFrame, demo, 3, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(handWrittenFrame, demo, 3, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rootFrame, thousand, 1000, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(handWrittenFrame, thousand, 1000, false)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!korvel::bench::hasDisplay()) {
        return 1;
    }
    return bench::runWithRatios(
        argc, argv,
        {{"demonstration frame: Root / hand-written", "rootFrame/demo", "handWrittenFrame/demo"},
         {"a thousand buttons: Root / hand-written", "rootFrame/thousand",
          "handWrittenFrame/thousand"}});
}
