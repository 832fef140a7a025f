#include "../freetype/FontFiles.h"
#include "RootFixture.h"

#include "korvel/application/Message.h"
#include "korvel/graphics/Image.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Panel.h"
#include "korvel/gui3d/StringView.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace korvel::gui3d {
namespace {

using freetype::testing::FontPointer;
using freetype::testing::Released;
using testing::RootWindow;
using TexturePointer = std::unique_ptr<graphics3d::Texture2D, Released>;

FontPointer demoFont(const char* file, float pixels) {
    freetype::Descriptor request;
    request.size = {pixels, pixels};
    return freetype::testing::load(freetype::testing::demoFont(file), request);
}

// A button drawn the straightforward way: the Root takes it as drawing with GL itself, so
// each one is drawn at once with its transform loaded.
class PlainButton : public Button {
public:
    PlainButton(const graphics::Rect& frame, const char* label)
        : Button(frame, application::Message{}, label) {
        setDrawsThroughContextOnly(false);
    }
};

// A labelled button in `font`, drawn merged or at once.
Button* newButton(bool merged, const graphics::Rect& frame, const char* label,
                  freetype::Font* font) {
    Button* button =
        merged ? new Button(frame, application::Message{}, label) : new PlainButton(frame, label);
    button->setFont(font);
    return button;
}

class PlainStringView : public StringView {
public:
    PlainStringView(const graphics::Rect& frame, const char* text) : StringView(frame, text) {
        setDrawsThroughContextOnly(false);
    }
};

// Draws a picture with GL calls of its own between the views, a point the merging stops at.
class GlPicture : public View {
public:
    GlPicture(const graphics::Rect& frame, graphics3d::Texture2D* texture)
        : View(frame), texture(texture) {}

    bool draw() override {
        context->setImage(texture);
        context->drawImage(bounds);
        context->flush();
        glColor3f(0.1f, 0.5f, 0.9f);
        glBegin(GL_TRIANGLES);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(bounds.width, 0.0f);
        glVertex2f(0.0f, bounds.height);
        glEnd();
        return true;
    }

private:
    graphics3d::Texture2D* texture;
};

struct Layout {
    const char* name;
    int buttons;
    float fontPixels;
    graphics::Rect (*frame)(int index);
    // Where the picture and the lines of text go in the list; past the end for none.
    int pictureAt;
};

// The benchmark's stacked buttons, which overlap every sixteen, and its panel.
graphics::Rect stacked(int index) {
    return {10.0f + 200.0f * float(index / 8 % 2), 10.0f + 50.0f * float(index % 8), 170.0f, 40.0f};
}

graphics::Rect panel(int index) {
    return {2.0f + 48.0f * float(index % 20), 2.0f + 20.0f * float(index / 20), 44.0f, 16.0f};
}

// Buttons a few pixels apart with labels wider than the buttons, so labels overlap
// neighbours.
graphics::Rect crowded(int index) {
    return {3.0f + 23.0f * float(index % 10), 4.0f + 13.0f * float(index / 10), 20.0f, 11.0f};
}

// Buttons over each other, each a pixel or half a pixel off the one before, so that later
// ones cover all but the edges of earlier ones.
graphics::Rect nudged(int index) {
    return {10.0f + float(index % 4), 10.0f + 0.5f * float(index % 3), 170.0f - float(index % 2),
            40.0f + float(index % 5 == 0)};
}

// A grey and white 64 x 32 picture.
TexturePointer stripedTexture() {
    graphics::Image source(graphics::Image::Rgb24, 64, 32);
    std::uint8_t* pixels = source.lock();
    for (int row = 0; row < 32; ++row) {
        std::memset(pixels + row * source.getRowBytes(), row % 4 < 2 ? 0x80 : 0xFF,
                    static_cast<std::size_t>(source.getRowBytes()));
    }
    source.unlock();
    return TexturePointer(graphics3d::Texture2D::create(&source, 1));
}

using MergedDrawingTest = testing::RootTest;

// The pixels of the window after `root` has drawn `times` frames over black.
std::vector<std::uint8_t> drawnPixels(Root& root, int times) {
    glViewport(0, 0, RootWindow::Width, RootWindow::Height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    std::vector<std::uint8_t> frame(std::size_t(RootWindow::Width) * RootWindow::Height * 4);
    for (int repeat = 0; repeat < times; ++repeat) {
        glClear(GL_COLOR_BUFFER_BIT);
        root.draw();
    }
    glReadPixels(0, 0, RootWindow::Width, RootWindow::Height, GL_RGBA, GL_UNSIGNED_BYTE,
                 frame.data());
    return frame;
}

std::size_t differingPixels(const std::vector<std::uint8_t>& a,
                            const std::vector<std::uint8_t>& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        differing += std::memcmp(&a[i], &b[i], 4) != 0 ? 1 : 0;
    }
    return differing;
}

std::vector<std::uint8_t> drawLayout(RootWindow& window, const Layout& layout, bool merged,
                                     freetype::Font* font, freetype::Font* lineFont,
                                     graphics3d::Texture2D* picture) {
    Root root(window.rendering());
    auto add = [&](View* view) {
        root.addView(view);
        view->release();
    };
    auto addPictureAndLines = [&] {
        add(new GlPicture({150.0f, 20.0f, 64.0f, 32.0f}, picture));
        for (int line = 0; line < 3; ++line) {
            const char* text = "abcABC123456789";
            graphics::Rect frame{5.0f + 30.0f * float(line), 100.0f + 12.0f * float(line), 200.0f,
                                 10.0f};
            StringView* view =
                merged ? new StringView(frame, text) : new PlainStringView(frame, text);
            view->setColor({1.0f, 0.7f - 0.2f * float(line), 0.4f, 0.0f});
            view->setFont(lineFont);
            add(view);
        }
    };
    for (int i = 0; i < layout.buttons; ++i) {
        if (i == layout.pictureAt) {
            addPictureAndLines();
        }
        std::string label = "Button " + std::to_string(i + 1) + "!";
        add(newButton(merged, layout.frame(i), label.c_str(), font));
    }
    if (layout.pictureAt >= layout.buttons) {
        addPictureAndLines();
    }
    return drawnPixels(root, 2);
}

// Each layout drawn merged and drawn view by view gives the same pixels, byte for byte.
TEST_F(MergedDrawingTest, EveryLayoutLooksTheSameMergedAsDrawnViewByView) {
    TexturePointer picture = stripedTexture();
    const Layout layouts[] = {
        {"the demonstration's three buttons", 3, 32.0f, stacked, 3},
        {"1,000 stacked buttons", 1000, 32.0f, stacked, 500},
        {"1,000 buttons in a panel", 1000, 12.0f, panel, 1000},
        {"buttons whose labels overlap their neighbours", 120, 12.0f, crowded, 37},
        {"buttons over each other a pixel apart", 40, 32.0f, nudged, 20},
    };
    FontPointer lineFont = demoFont("Lantern.ttf", 32.0f);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        FontPointer font = demoFont("AccidentalPresidency.otf", layout.fontPixels);
        std::vector<std::uint8_t> plain =
            drawLayout(*window, layout, false, font.get(), lineFont.get(), picture.get());
        std::vector<std::uint8_t> merged =
            drawLayout(*window, layout, true, font.get(), lineFont.get(), picture.get());
        std::size_t lit = 0;
        for (std::size_t i = 0; i < plain.size(); i += 4) {
            lit += plain[i] != 0 || plain[i + 1] != 0 || plain[i + 2] != 0 ? 1 : 0;
        }
        EXPECT_EQ(differingPixels(plain, merged), 0u);
        EXPECT_GT(lit, plain.size() / 4 / 10) << "the layout drew almost nothing";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// A flat panel over its bounds, merged or drawn at once.
class FlatPanel : public View {
public:
    FlatPanel(const graphics::Rect& frame, bool merged) : View(frame) {
        setDrawsThroughContextOnly(merged);
    }

    bool draw() override {
        const Color ink{0.1f, 0.6f, 0.3f, 0.0f};
        context->setColor(ink);
        glColor3f(ink.red, ink.green, ink.blue);
        context->fillRect(bounds);
        return true;
    }
};

// A panel laid over a button hides it only where it reaches: the button's outline can light
// pixels just outside its frame, which a panel of the same frame leaves showing.
TEST_F(MergedDrawingTest, APanelOverAButtonHidesOnlyWhatItCovers) {
    FontPointer font = demoFont("AccidentalPresidency.otf", 12.0f);
    const graphics::Rect button{20.0f, 20.0f, 60.0f, 20.0f};
    const graphics::Rect panels[] = {
        button,
        {19.0f, 19.0f, 62.0f, 22.0f},
        {18.0f, 18.0f, 64.0f, 24.0f},
        {20.5f, 20.5f, 59.0f, 19.0f},
        {-10.0f, -10.0f, 300.0f, 300.0f},
        {-1.0e9f, -1.0e9f, 3.0e9f, 3.0e9f},
    };
    for (const graphics::Rect& over : panels) {
        SCOPED_TRACE(std::to_string(over.x) + ", " + std::to_string(over.width));
        std::vector<std::uint8_t> frames[2];
        for (bool merged : {false, true}) {
            Root root(window->rendering());
            Button* below = newButton(merged, button, "Below", font.get());
            root.addView(below);
            below->release();
            auto* panel = new FlatPanel(over, merged);
            root.addView(panel);
            panel->release();
            frames[merged ? 1 : 0] = drawnPixels(root, 1);
        }
        EXPECT_TRUE(frames[0] == frames[1]);
    }
}

class PlainPanel : public gui3d::Panel {
public:
    explicit PlainPanel(const graphics::Rect& frame) : gui3d::Panel(frame) {
        setDrawsThroughContextOnly(false);
    }
};

// Panels holding buttons and a panel that cross their edges, one panel past the window's.
std::vector<std::uint8_t> drawPanels(RootWindow& window, bool merged, freetype::Font* font) {
    Root root(window.rendering());
    auto panel = [&](const graphics::Rect& frame) -> gui3d::Panel* {
        return merged ? new gui3d::Panel(frame) : new PlainPanel(frame);
    };
    auto button = [&](gui3d::Panel* into, const graphics::Rect& frame) {
        Button* made = newButton(merged, frame, "Hi!", font);
        into->addView(made);
        made->release();
    };
    for (int p = 0; p < 10; ++p) {
        gui3d::Panel* outer =
            panel(p < 9 ? graphics::Rect{4.0f + 78.0f * float(p % 3), 4.0f + 58.0f * float(p / 3),
                                         72.0f, 52.0f}
                        : graphics::Rect{200.0f, 150.0f, 80.0f, 60.0f});
        root.addView(outer);
        outer->release();
        gui3d::Panel* inner = panel({30.0f, 20.5f, 50.0f, 40.0f});
        outer->addView(inner);
        inner->release();
        for (int b = 0; b < 4; ++b) {
            button(outer, {-6.0f + 20.0f * float(b), 3.0f + 12.0f * float(b), 30.0f, 11.0f});
            button(inner, {-5.0f + 15.0f * float(b), 5.0f + 9.0f * float(b), 25.0f, 10.0f});
        }
    }
    return drawnPixels(root, 2);
}

// What crosses a panel's edge is cut the same way merged, under a scissor of its own, as
// drawn at once under the panel's.
TEST_F(MergedDrawingTest, PanelsCutWhatCrossesTheirEdgesAsDrawnViewByView) {
    FontPointer font = demoFont("AccidentalPresidency.otf", 12.0f);
    std::vector<std::uint8_t> plain = drawPanels(*window, false, font.get());
    std::vector<std::uint8_t> merged = drawPanels(*window, true, font.get());
    EXPECT_EQ(differingPixels(plain, merged), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace korvel::gui3d
