// One frame of a 3D GUI Root holding the demonstration's eight views (three labelled
// buttons, the picture, four lines of text in four fonts) beside a hand-written
// immediate-mode program that draws the same quads and text with the same textures, button by
// button; and the same for 1,000 and 10,000 labelled buttons, stacked over each other and laid
// out as a panel, to show how the cost grows. Every window has the demonstration's buffers
// (depth and stencil), and CPU time is the whole process's, the GL renderer's threads included.

#include "korvel/application/Message.h"
#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/gui3d/Root.h"
#include "korvel/gui3d/StringView.h"

#include "CurrentContext.h"
#include "DemoAssets.h"
#include "FramePair.h"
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
    PictureView(const Rect& frame, Texture2D* texture) : View(frame), texture(texture) {
        setDrawsThroughContextOnly(true);
    }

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
Rect stackedFrame(int index) {
    return {10.0f + 200.0f * float(index / 8 % 2), 10.0f + 50.0f * float(index % 8), 170.0f, 40.0f};
}

std::string stackedLabel(int index) {
    return "Button " + std::to_string(index + 1) + "!";
}

constexpr int panelColumns = 20;

// Small numbered buttons in rows of twenty, none over another; the window shows the first
// thousand, the rows after them lie below its bottom edge as in a scrolled panel.
Rect panelFrame(int index) {
    return {2.0f + 48.0f * float(index % panelColumns), 2.0f + 20.0f * float(index / panelColumns),
            44.0f, 16.0f};
}

std::string panelLabel(int index) {
    return std::to_string(index + 1);
}

struct Layout {
    int buttons;
    bool demoViews;
    int width;
    int height;
    float fontPixels;
    Rect (*frame)(int index);
    std::string (*label)(int index);
};

constexpr Layout demoLayout{3,     true,         bench::demoWidth, bench::demoHeight,
                            32.0f, stackedFrame, stackedLabel};

constexpr Layout stacked(int buttons) {
    return {buttons, false, bench::demoWidth, bench::demoHeight, 32.0f, stackedFrame, stackedLabel};
}

constexpr Layout panel(int buttons) {
    return {buttons, false, 960, 1000, 12.0f, panelFrame, panelLabel};
}

// What the hand-written program draws for a button.
struct ButtonPlace {
    Rect frame;
    std::string label;
    // Measured from the frame's corner, because drawByHand translates to the frame before it draws
    // the text.
    Point baseline;
};

// A Root on a GL context of the demonstration's size, its views drawn once so that every
// font map is made and every label measured.
class RootScene {
public:
    explicit RootScene(const Layout& layout)
        : gl(layout.width, layout.height, bench::CurrentContext::DemoBuffers), width(layout.width),
          height(layout.height) {
        if (!gl.isCurrent()) {
            return;
        }
        root = new gui3d::Root(korvel::graphics3d::Context::current());
        root->activate();
        buttonFont = bench::loadDemoFont(bench::demoButtonFont, layout.fontPixels);
        for (int i = 0; i < layout.buttons; ++i) {
            std::string label = layout.label(i);
            Rect frame = layout.frame(i);
            auto* button = new gui3d::Button(frame, korvel::application::Message{}, label.c_str());
            button->setFont(buttonFont);
            normal = button->getColors(gui3d::Button::Normal);
            add(button);
            places.push_back({frame, label, {}});
        }
        if (layout.demoViews) {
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
        // The root goes first, since its PictureView uses the picture without holding a reference.
        // The GL context is still there for all these releases, because members are destroyed only
        // after this body has run.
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

    // The same frame written out by hand: each element placed by its own translation.
    void drawByHand() const;

    bench::CurrentContext gl;
    int width;
    int height;
    gui3d::Root* root = nullptr;
    Font* buttonFont = nullptr;
    std::vector<Font*> lineFonts;
    Texture2D* picture = nullptr;
    std::vector<ButtonPlace> places;
    gui3d::Button::Colors normal{};
    // This map and those in lineMaps come from the font cache of the root's context and are never
    // released here; use them only while the root lives.
    gui3d::FontMap* buttonMap = nullptr;
    std::vector<const gui3d::FontMap*> lineMaps;

private:
    // Passes a newly made view to the root and drops the reference from new, leaving the root in
    // charge of its lifetime. Callers finish setting the view up before this call.
    void add(gui3d::View* view) {
        root->addView(view);
        view->release();
    }
};

void RootScene::drawByHand() const {
    hand::begin(width, height);
    for (const ButtonPlace& place : places) {
        glLoadIdentity();
        glTranslatef(place.frame.x, place.frame.y, 0.0f);
        hand::box(place.frame.width, place.frame.height, normal.fill, normal.outline);
        hand::text(*buttonMap, normal.text, place.baseline.x, place.baseline.y,
                   place.label.c_str());
    }
    if (picture != nullptr) {
        glLoadIdentity();
        glTranslatef(190.0f, 10.0f, 0.0f);
        hand::picture(*picture, float(picture->width()), float(picture->height()));
        for (std::size_t i = 0; i < bench::demoLines.size(); ++i) {
            const bench::DemoLine& line = bench::demoLines[i];
            glLoadIdentity();
            glTranslatef(10.0f, line.baseline, 0.0f);
            hand::text(*lineMaps[i], line.color, 0.0f, 0.0f, bench::demoSample);
        }
    }
    hand::end();
}

} // namespace

int main(int argc, char** argv) {
    if (!korvel::bench::hasDisplay()) {
        return 1;
    }
    bench::registerFramePair<RootScene>("demo", demoLayout);
    bench::registerFramePair<RootScene>("stacked1000", stacked(1000));
    bench::registerFramePair<RootScene>("panel1000", panel(1000));
    bench::registerFramePair<RootScene>("stacked10000", stacked(10000));
    bench::registerFramePair<RootScene>("panel10000", panel(10000));
    return bench::runWithRatios(argc, argv,
                                {{"demonstration frame: Root / hand-written", "rootFrame/demo",
                                  "handWrittenFrame/demo", true},
                                 {"1,000 stacked buttons: Root / hand-written",
                                  "rootFrame/stacked1000", "handWrittenFrame/stacked1000", true},
                                 {"1,000 buttons in a panel: Root / hand-written",
                                  "rootFrame/panel1000", "handWrittenFrame/panel1000", true},
                                 {"10,000 stacked buttons: Root / hand-written",
                                  "rootFrame/stacked10000", "handWrittenFrame/stacked10000", true},
                                 {"10,000 buttons in a panel: Root / hand-written",
                                  "rootFrame/panel10000", "handWrittenFrame/panel10000", true}});
}
