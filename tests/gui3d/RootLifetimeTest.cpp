/*
 * Draws a Root with real fonts, a texture and a window, then checks what it leaves behind and what
 * a frame costs. The helpers build each view and pass its ownership to the Root, while fonts and
 * the picture stay with the test in smart pointers declared before the Root, so they outlive it.
 * One test compares the window procedure and the textures before and after the Root's life. The
 * other repeats the same input and drawing twice and counts heap allocations only in the second
 * pass.
 */
#include "../freetype/FontFiles.h"
#include "CountingAllocation.h"
#include "RootFixture.h"

#include "korvel/application/Message.h"
#include "korvel/graphics/Image.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/gui3d/StringView.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace korvel::gui3d {
namespace {

using freetype::testing::FontPointer;
using freetype::testing::Released;
using TexturePointer = std::unique_ptr<graphics3d::Texture2D, Released>;

FontPointer demoFont(const char* file) {
    freetype::Descriptor request;
    request.size = {32.0f, 32.0f};
    return freetype::testing::load(freetype::testing::demoFont(file), request);
}

// A grey 64 x 32 picture.
TexturePointer greyTexture() {
    graphics::Image source(graphics::Image::Rgb24, 64, 32);
    std::uint8_t* pixels = source.lock();
    // Fills whole rows as getRowBytes gives them, so bytes past the 64 * 3 = 192 of pixels in a
    // row are covered too.
    std::memset(pixels, 0x80, static_cast<std::size_t>(source.getRowBytes()) * 32);
    source.unlock();
    return TexturePointer(graphics3d::Texture2D::create(&source, 1));
}

// Shows its texture over its bounds.
class PictureView : public View {
public:
    PictureView(const graphics::Rect& frame, graphics3d::Texture2D* texture)
        : View(frame), texture(texture) {}

    bool draw() override {
        context->setImage(texture);
        context->drawImage(bounds);
        return true;
    }

private:
    // Borrowed: the view neither retains nor releases it, so the texture must outlive the last
    // draw.
    graphics3d::Texture2D* texture;
};

// Gives up the creator's reference once the Root has the view. The returned pointer is then good
// only as long as the Root keeps the view, and release must come after addView.
template <typename T>
T* handOver(Root& root, T* view) {
    root.addView(view);
    view->release();
    return view;
}

Button* addButton(Root& root, const graphics::Rect& frame, const char* label,
                  freetype::Font* font) {
    Button* button =
        handOver(root, new Button(frame, application::Message{0, nullptr, nullptr}, label));
    button->setFont(font);
    return button;
}

StringView* addLine(Root& root, float y, freetype::Font* font) {
    StringView* line = handOver(root, new StringView({10, y, 220, 10}, "abcABC123456789"));
    line->setFont(font);
    return line;
}

using Gui3dRootLifetime = testing::RootTest;

TEST_F(Gui3dRootLifetime, DestroyingTheRootReleasesItsViewsAndFontMaps) {
    // Read before a Root exists, to be compared once it is gone.
    auto previous = GetWindowLongPtrA(window->hwnd, GWLP_WNDPROC);
    FontPointer lantern = demoFont("Lantern.ttf");
    FontPointer larson = demoFont("Larson.ttf");
    GLuint textures[2] = {};
    {
        Root root(window->rendering());
        Button* button = addButton(root, {10, 10, 170, 40}, "Button 1!", lantern.get());
        StringView* line = addLine(root, 100, larson.get());
        // Shares a font with the first button, so three views need just two font maps.
        addButton(root, {10, 120, 170, 40}, "Button 2!", lantern.get());
        root.draw();
        ASSERT_NE(button->getFontMap(), nullptr);
        ASSERT_NE(line->getFontMap(), nullptr);
        textures[0] = button->getFontMap()->getTexture()->getTextureId();
        textures[1] = line->getFontMap()->getTexture()->getTextureId();
        EXPECT_EQ(root.getContext().fontCache.count(), 2);
        // Proves the names are live textures now; otherwise the false expected after the Root's
        // end would prove nothing.
        for (GLuint texture : textures) {
            EXPECT_TRUE(glIsTexture(texture)) << texture;
        }
    }
    EXPECT_EQ(GetWindowLongPtrA(window->hwnd, GWLP_WNDPROC), previous);
    for (GLuint texture : textures) {
        EXPECT_FALSE(glIsTexture(texture)) << "the font map of texture " << texture << " lives on";
    }
    // (20, 20) lies within the first button's old frame, so a press there must now go by
    // unhandled.
    EXPECT_EQ(send(WM_LBUTTONDOWN, 0, at(20, 20)), testing::RootWindow::PassedOn);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The demonstration's eight views: three labelled buttons, a picture and four lines of text
// in four fonts.
TEST_F(Gui3dRootLifetime, FramesAndInputAllocateNothingOnceTheFirstFrameIsDrawn) {
    restPointerOnWindow();
    // A fatal failure inside a helper returns from the helper alone, so the test has to stop
    // itself.
    if (HasFatalFailure()) {
        return;
    }
    FontPointer fonts[4] = {demoFont("Lantern.ttf"), demoFont("Larson.ttf"),
                            demoFont("AccidentalPresidency.otf"), demoFont("Acquaintance.otf")};
    TexturePointer picture = greyTexture();
    Root root(window->rendering());
    root.activate();
    Button* first = addButton(root, {10, 10, 100, 30}, "Button 1!", fonts[0].get());
    addButton(root, {120, 10, 100, 30}, "Button 2!", fonts[0].get());
    addButton(root, {10, 50, 100, 30}, "Button 3!", fonts[0].get());
    handOver(root, new PictureView({120, 50, 64, 32}, picture.get()));
    for (int i = 0; i < 4; ++i) {
        // The lines start at y = 110, 128, 146 and 164.
        addLine(root, 110.0f + 18.0f * static_cast<float>(i), fonts[i].get());
    }
    ASSERT_EQ(root.getViews().count(), 8);
    root.draw();
    send(WM_MOUSEMOVE, 0, at(200, 170));

    // Each round draws once with the first button held and once after the release, with the
    // pointer moved off the buttons.
    auto pressAndDraw = [&] {
        for (int frame = 0; frame < 3; ++frame) {
            send(WM_MOUSEMOVE, 0, at(20 + frame, 20));
            send(WM_LBUTTONDOWN, MK_LBUTTON, at(20 + frame, 20));
            root.draw();
            send(WM_LBUTTONUP, 0, at(20 + frame, 20));
            send(WM_MOUSEMOVE, 0, at(200, 170 - frame));
            root.draw();
        }
    };
    // Mesa's software renderer compiles faster forms of its shaders once they have been used
    // a number of times, so the counted frames follow frames like them.
    pressAndDraw();
    std::uint64_t warm = korvel::testing::heapAllocations();
    pressAndDraw();
    EXPECT_EQ(korvel::testing::heapAllocations() - warm, 0u);
    EXPECT_EQ(first->getState(), Button::Normal);
    // The three buttons and the first line share fonts[0], so eight views use four maps.
    EXPECT_EQ(root.getContext().fontCache.count(), 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace korvel::gui3d
