/*
 * Opens real windows with OpenGL views and checks their life from pixel format to teardown: the
 * format requested and granted, the frames drawn and swapped, the viewport after a resize, the
 * release of contexts, and palettes. Small subclasses of OpenGL clear to a known colour, leave out
 * the GL context or hold a texture, so that each effect can be seen from outside. Pixels and X
 * windows are read through XInput, and GL calls through GlRecording. GL state is touched inside
 * onLoop because a GL context is current per thread, here the loop thread.
 */
#include "LoopWindowFixture.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui/OpenGL.h"

#include "platform/testing/GlRecorder.h"
#include "platform/testing/PaletteDevice.h"
#include "platform/testing/XInput.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace korvel::gui {
namespace {

using Colour = std::array<int, 3>;

// A view whose frames clear to `colour`, counted on the loop thread.
class ClearingView : public OpenGL {
public:
    using OpenGL::OpenGL;
    using OpenGL::setupPalette;

    void render() override {
        // glClearColor takes channels from 0 to 1, so 255 becomes 1.0 and the pixel read back
        // equals `colour` exactly.
        glClearColor(static_cast<float>(colour[0]) / 255.0f, static_cast<float>(colour[1]) / 255.0f,
                     static_cast<float>(colour[2]) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ++renders;
    }

    Colour colour{255, 0, 0};
    int renders = 0;
};

// Realized only as far as its child window with the OpenGL procedure, as when the display
// refuses the pixel format: no GL context exists.
class WindowOnlyView : public ClearingView {
public:
    using ClearingView::ClearingView;

    bool realize() override {
        // Calling View::realize() directly passes over the OpenGL step that makes the context. The
        // procedure then has to be installed by hand, or WM_PAINT would not reach the code under
        // test.
        bool made = View::realize();
        SetWindowLongPtrA(getHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProcedure));
        return made;
    }
};

// Holds a texture of its own while realized and gives it back while its GL context is current.
class TexturedView : public ClearingView {
public:
    using ClearingView::ClearingView;

    bool realize() override {
        // The base goes first because creating a texture needs a current GL context; if it fails,
        // no texture is made.
        if (!ClearingView::realize()) {
            return false;
        }
        texture = graphics3d::Texture2D::create(graphics::Image::Rgb24, {8, 8}, 0);
        textureId = texture->getTextureId();
        return true;
    }

    bool unrealize() override {
        // Runs before the base takes the GL context down, since a texture can only be deleted
        // while its context exists. The null check covers a view that was never realized or has
        // already given its texture back.
        if (texture != nullptr) {
            // The result is stored rather than asserted, as this runs inside close(); the test
            // reads it afterwards.
            releasedWhileCurrent = wglGetCurrentContext() == getGlContext();
            texture->release();
            texture = nullptr;
        }
        return ClearingView::unrealize();
    }

    graphics3d::Texture2D* texture = nullptr;
    // Keeps the GL name after `texture` is released, so that the recorded delete call can be
    // matched to it.
    GLuint textureId = 0;
    bool releasedWhileCurrent = false;
};

// Shared by the tests that need an open window; open() fills `hwnd` and `viewHwnd`, which are null
// until then.
class GuiOpenGLTest : public korvel::testing::LoopWindowFixture<> {
protected:
    // Opens the window at 200 x 150 with `placed` at (10, 10, 120, 80) following its edges.
    template <typename ViewType>
    ViewType* open() {
        auto* placed = new ViewType({10.0f, 10.0f, 120.0f, 80.0f});
        placed->setLayout(0x33);
        window.setSize({200.0f, 150.0f});
        window.addView(placed);
        // The test gives up its own reference here; the pointer stays usable because the window
        // still holds the view.
        placed->release();
        // An ASSERT macro cannot be used in a function that returns a value, so a failed opening
        // is only recorded and the function goes on.
        if (!window.show()) {
            ADD_FAILURE() << "the window did not open";
        }
        window.onLoop([&] {
            hwnd = window.getHwnd();
            viewHwnd = placed->getHwnd();
        });
        return placed;
    }

    // Paints `view` once more and waits until its frame has been drawn and swapped.
    void repaint(ClearingView* view) {
        // The count is taken before invalidating, so a frame drawn earlier cannot satisfy the
        // wait.
        int before = 0;
        window.onLoop([&] { before = view->renders; });
        ASSERT_TRUE(view->invalidate());
        ASSERT_TRUE(window.waitFor([&] { return view->renders > before; }));
    }

    std::array<GLint, 4> viewportOnLoop() {
        std::array<GLint, 4> viewport{};
        window.onLoop([&] { glGetIntegerv(GL_VIEWPORT, viewport.data()); });
        return viewport;
    }

    platform::testing::XInput input;
    HWND hwnd = nullptr;
    HWND viewHwnd = nullptr;
};

TEST_F(GuiOpenGLTest, ANewViewAsksForThirtyTwoDoubleBufferedColourBits) {
    // This view is never added to a window, which shows that the getters, onResized() and
    // unrealize() work on a view that was not realized.
    OpenGL view({0.0f, 0.0f, 10.0f, 10.0f});
    EXPECT_STREQ(view.getClassName().c_str(), "Object:Handler:View:OpenGL");
    EXPECT_EQ(view.getRenderContext(), nullptr);
    EXPECT_EQ(view.getGlContext(), nullptr);
    EXPECT_TRUE(view.onResized({10.0f, 10.0f})) << "nothing to resize yet";
    EXPECT_TRUE(view.unrealize()) << "whatever there is to undo";

    // choosePixelFormat needs a device context, and `view` has none, so a plain view lends its
    // own. It is a throwaway, because a window's pixel format can be set only once.
    auto* plain = new View({0.0f, 0.0f, 40.0f, 40.0f});
    window.addView(plain);
    plain->release();
    ASSERT_TRUE(window.show());
    window.onLoop([&] {
        PIXELFORMATDESCRIPTOR request;
        int format = view.choosePixelFormat(plain->getHdc(), request);
        EXPECT_GT(format, 0);
        // The chosen format is not merely returned: it has also been set on the device context.
        EXPECT_EQ(GetPixelFormat(plain->getHdc()), format);
        EXPECT_EQ(request.nSize, 40);
        EXPECT_EQ(request.nVersion, 1);
        // 0x25 is PFD_DOUBLEBUFFER (0x01), PFD_DRAW_TO_WINDOW (0x04) and PFD_SUPPORT_OPENGL
        // (0x20).
        EXPECT_EQ(request.dwFlags, 0x25u);
        EXPECT_EQ(request.iPixelType, PFD_TYPE_RGBA);
        EXPECT_EQ(request.cColorBits, 32);
        // None of the fields can be negative, so a sum of 0 proves that each one is 0.
        EXPECT_EQ(request.cAlphaBits + request.cAccumBits + request.cDepthBits +
                      request.cStencilBits + request.cAuxBuffers,
                  0);
        EXPECT_EQ(request.iLayerType, PFD_MAIN_PLANE);
    });
}

TEST_F(GuiOpenGLTest, RealizingGivesTheRequestFieldsTheGrantedFormat) {
    struct Request {
        int color, alpha, stencil, depth;
    };
    // The first request is the default one without extra buffers; the second asks for alpha,
    // stencil and depth as well.
    for (Request request : {Request{32, 0, 0, 0}, Request{24, 8, 8, 24}}) {
        SCOPED_TRACE(::testing::Message()
                     << "colour " << request.color << " depth " << request.depth);
        auto* view = new ClearingView({0.0f, 0.0f, 40.0f, 40.0f});
        // The setters state a wish and must come before show(), which realizes the view.
        // Afterwards the same fields are read back as what the display granted.
        view->setColorBits(request.color);
        view->setAlphaBits(request.alpha);
        view->setStencilBits(request.stencil);
        view->setDepthBits(request.depth);
        window.addView(view);
        view->release();
        ASSERT_TRUE(window.show());
        window.onLoop([&] {
            ASSERT_NE(view->getGlContext(), nullptr);
            EXPECT_EQ(wglGetCurrentContext(), view->getGlContext());
            EXPECT_EQ(view->getRenderContext(), graphics3d::Context::current());
            PIXELFORMATDESCRIPTOR granted{};
            DescribePixelFormat(view->getHdc(), GetPixelFormat(view->getHdc()), sizeof(granted),
                                &granted);
            EXPECT_EQ(view->getColorBits(), granted.cColorBits);
            EXPECT_EQ(view->getAlphaBits(), granted.cAlphaBits);
            EXPECT_EQ(view->getStencilBits(), granted.cStencilBits);
            EXPECT_EQ(view->getAccumBits(), granted.cAccumBits);
            EXPECT_EQ(view->getDepthBits(), granted.cDepthBits);
            EXPECT_EQ(view->getAuxBuffers(), granted.cAuxBuffers);
            // The platform may grant more depth than was asked for, so only a lower limit holds
            // against the request.
            EXPECT_GE(view->getDepthBits(), request.depth);
        });
        ASSERT_TRUE(window.close());
        // Clears the window for the next request; otherwise the view of this pass would be
        // realized again along with the new one.
        window.removeAllViews();
    }
}

TEST_F(GuiOpenGLTest, EveryPaintShowsTheRenderedColourAlsoAfterAUserResize) {
    ASSERT_TRUE(input.available());
    ClearingView* view = open<ClearingView>();
    for (Colour colour : {Colour{255, 0, 0}, Colour{0, 255, 0}, Colour{0, 0, 255}}) {
        window.onLoop([&] { view->colour = colour; });
        repaint(view);
        EXPECT_EQ(input.pixel(viewHwnd, 5, 5), colour);
        // (119, 79) is the last pixel of the 120 x 80 view, so together with (5, 5) it shows that
        // the colour reaches the far corner.
        EXPECT_EQ(input.pixel(viewHwnd, 119, 79), colour);
    }
    EXPECT_EQ((viewportOnLoop()), (std::array<GLint, 4>{0, 0, 120, 80}));

    input.resize(hwnd, 260, 190);
    // The window grows by 60 x 40, from 200 x 150 to 260 x 190. The view follows its edges by the
    // same amount, from 120 x 80 to 180 x 120.
    ASSERT_TRUE(window.waitFor([&] { return view->getFrame().width == 180.0f; }));
    EXPECT_EQ((viewportOnLoop()), (std::array<GLint, 4>{0, 0, 180, 120}));
    window.onLoop([&] {
        // The frame buffer object keeps a size of its own, which must follow the resize just as
        // the GL viewport does.
        EXPECT_EQ(view->getRenderContext()->frameBuffer.getWidth(), 180);
        EXPECT_EQ(view->getRenderContext()->frameBuffer.getHeight(), 120);
        view->colour = {255, 255, 0};
    });
    repaint(view);
    EXPECT_EQ(input.pixel(viewHwnd, 5, 5), (Colour{255, 255, 0}));
    EXPECT_EQ(input.pixel(viewHwnd, 179, 119), (Colour{255, 255, 0}));
}

// Each view's viewport belongs to its own GL context, whichever context is current when a
// view is resized.
TEST_F(GuiOpenGLTest, AResizedViewKeepsTheOtherViewsViewport) {
    ClearingView* first = open<ClearingView>();
    auto* second = new ClearingView({140.0f, 10.0f, 50.0f, 40.0f});
    window.onLoop([&] {
        // Adding a view to an open window realizes it at once, so a second GL context exists
        // before the first view is resized.
        window.addView(second);
        second->release();
        first->setFrame({10.0f, 10.0f, 100.0f, 60.0f});
        std::array<GLint, 4> viewport{};
        // glGetIntegerv reads whichever context is current, so each view's context is made current
        // before its viewport is looked at.
        ASSERT_TRUE(first->getRenderContext()->makeCurrent());
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 100, 60}));
        ASSERT_TRUE(second->getRenderContext()->makeCurrent());
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 50, 40}));
        EXPECT_NE(first->getRenderContext(), second->getRenderContext());
    });
}

TEST_F(GuiOpenGLTest, APaintWithoutAGlContextNeitherRendersNorSwaps) {
    WindowOnlyView* view = open<WindowOnlyView>();
    auto* realized = new ClearingView({140.0f, 10.0f, 40.0f, 40.0f});
    // The whole test runs as one piece of loop work, so no queued paint can slip in between the
    // sent messages and the counts.
    window.onLoop([&] {
        window.addView(realized);
        realized->release();
        EXPECT_EQ(view->getGlContext(), nullptr);
        EXPECT_TRUE(view->onResized({50.0f, 50.0f}));
        // Gives the window an update region, without which the check that the paint validated it
        // would prove nothing.
        InvalidateRect(viewHwnd, nullptr, TRUE);
        // A swap on a device context without a pixel format would fail and say so.
        SetLastError(ERROR_SUCCESS);
        platform::testing::GlRecording recording;
        SendMessageA(viewHwnd, WM_PAINT, 0, 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(view->renders, 0);
        EXPECT_EQ(recording.count(platform::testing::swapBuffersCall), 0);
        // An area left invalid would make Windows send WM_PAINT again and again.
        EXPECT_FALSE(GetUpdateRect(viewHwnd, nullptr, FALSE)) << "the paint validated the window";

        // The same paint of a view with its GL context renders and swaps once.
        int renders = realized->renders;
        SendMessageA(realized->getHwnd(), WM_PAINT, 0, 0);
        EXPECT_EQ(realized->renders, renders + 1);
        EXPECT_EQ(recording.count(platform::testing::swapBuffersCall), 1);
    });
}

TEST_F(GuiOpenGLTest, ClosingLeavesNoGlContextTextureOrWindow) {
    ASSERT_TRUE(input.available());
    // The title is how findTopLevel() finds the X window, so it is set before the window opens.
    window.setTitle("OpenGL view closing");
    TexturedView* view = open<TexturedView>();
    repaint(view);
    HGLRC glContext = nullptr;
    // Both this handle and the X windows are noted while they exist; after closing, the view's
    // getters answer null.
    window.onLoop([&] { glContext = view->getGlContext(); });
    platform::testing::XWindow topLevel = input.findTopLevel("OpenGL view closing");
    std::vector<platform::testing::XWindow> xWindows = input.childrenOf(topLevel);
    xWindows.push_back(topLevel);
    ASSERT_GE(xWindows.size(), 2u) << "the top-level X window and the view's";

    // The optional lets the recording begin just before close() and end just after it, with its
    // calls copied out in between.
    std::optional<platform::testing::GlRecording> recording(std::in_place);
    ASSERT_TRUE(window.close());
    std::vector<platform::testing::GlCall> calls = recording->calls();
    recording.reset();
    // The texture must be deleted exactly once: 0 would be a leak and 2 a double release.
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         platform::testing::GlCall{"glDeleteTextures", 1, view->textureId}),
              1);
    EXPECT_TRUE(view->releasedWhileCurrent);
    // X requests are handled asynchronously, so the connection is synchronized before the windows
    // are measured.
    input.sync();
    for (platform::testing::XWindow xWindow : xWindows) {
        EXPECT_EQ(input.sizeOf(xWindow), (std::array<int, 2>{0, 0})) << "an X window is left";
    }
    EXPECT_FALSE(IsWindow(viewHwnd));
    EXPECT_EQ(view->getGlContext(), nullptr);
    EXPECT_EQ(view->getRenderContext(), nullptr);
    EXPECT_EQ(view->getPalette(), nullptr);
    // Deleting a context that is already gone fails, which makes the false result the proof.
    EXPECT_FALSE(wglDeleteContext(glContext)) << "the GL context went with the view";

    ASSERT_TRUE(window.show()) << "and comes back with the window";
    window.onLoop([&] {
        // The second opening creates a new native window, and the old handle no longer names one.
        viewHwnd = view->getHwnd();
        ASSERT_NE(view->getRenderContext(), nullptr);
        // The render context must refer to the handles of this opening, not to those that went
        // with the first.
        EXPECT_EQ(view->getRenderContext()->getDeviceContext(), view->getHdc());
        EXPECT_EQ(view->getRenderContext()->getGlContext(), view->getGlContext());
        view->colour = {0, 255, 255};
    });
    repaint(view);
    EXPECT_EQ(input.pixel(viewHwnd, 5, 5), (Colour{0, 255, 255}));
}

// Runs OpenGL views on a faked palette display, which must be in place before a view is realized
// and must outlast the window.
class GuiOpenGLPaletteTest : public GuiOpenGLTest {
protected:
    void SetUp() override {
        // The check stands first so that a skipped test sets up neither the window nor the device.
        if (korvel::testing::onWindows) {
            GTEST_SKIP() << "a palette display cannot be faked on Windows";
        }
        GuiOpenGLTest::SetUp();
        device.emplace();
    }
    void TearDown() override {
        // The window closes while the fake device still exists, so the view is taken down on the
        // display it was opened on. This also runs after a skipped SetUp, when `device` is empty
        // and reset() does nothing.
        window.close();
        device.reset();
    }

    std::optional<platform::testing::FakePaletteDevice> device;
};

TEST_F(GuiOpenGLPaletteTest, APaletteDisplayGivesTheViewAPaletteForItsFormat) {
    ClearingView* view = open<ClearingView>();
    window.onLoop([&] {
        ASSERT_NE(view->getPalette(), nullptr);
        PALETTEENTRY entries[256] = {};
        EXPECT_EQ(GetPaletteEntries(view->getPalette(), 0, 256, entries), 256u);
        // Each entry spreads the granted format's channel bits of its index over 0 to 255.
        PIXELFORMATDESCRIPTOR granted{};
        DescribePixelFormat(view->getHdc(), GetPixelFormat(view->getHdc()), sizeof(granted),
                            &granted);
        ASSERT_EQ(granted.iPixelType, PFD_TYPE_RGBA);
        ASSERT_NE(granted.dwFlags & PFD_NEED_PALETTE, 0u);
        // Takes `bits` bits of the index from `shift` upwards and scales them to 0 to 255. With 3
        // bits at shift 3, index 40 gives 5, and 5 * 255 / 7 is 182. `bits` must be at least 1,
        // because `most` is the divisor.
        auto spread = [](int index, int bits, int shift) {
            int most = (1 << bits) - 1;
            return ((index >> shift) & most) * 255 / most;
        };
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ((Colour{entries[i].peRed, entries[i].peGreen, entries[i].peBlue}),
                      (Colour{spread(i, granted.cRedBits, granted.cRedShift),
                              spread(i, granted.cGreenBits, granted.cGreenShift),
                              spread(i, granted.cBlueBits, granted.cBlueShift)}))
                << "entry " << i;
            EXPECT_EQ(entries[i].peFlags, 0) << "entry " << i;
        }
        // An answer of 1 says that the view realized its palette. WM_PALETTECHANGED names in
        // wParam the window that caused the change; reacting to its own change could go on without
        // end, so that one is answered 0.
        EXPECT_EQ(SendMessageA(viewHwnd, WM_QUERYNEWPALETTE, 0, 0), 1);
        EXPECT_EQ(SendMessageA(viewHwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd), 0), 1);
        EXPECT_EQ(SendMessageA(viewHwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(viewHwnd), 0),
                  0)
            << "its own change is the view's as for every view";
    });
}

TEST_F(GuiOpenGLPaletteTest, PalettesFollowTheFormatsPixelType) {
    ClearingView* view = open<ClearingView>();
    window.onLoop([&] {
        PALETTEENTRY system[256] = {};
        ASSERT_EQ(GetSystemPaletteEntries(view->getHdc(), 0, 256, system), 256u);

        // Four bits of colour index need 2^4 = 16 entries, which is why only 16 of the 256
        // requested come back.
        PIXELFORMATDESCRIPTOR colourIndex{};
        colourIndex.iPixelType = PFD_TYPE_COLORINDEX;
        colourIndex.cColorBits = 4;
        view->setupPalette(colourIndex);
        PALETTEENTRY entries[256] = {};
        ASSERT_EQ(GetPaletteEntries(view->getPalette(), 0, 256, entries), 16u);
        // The first four entries are fixed as black, red, green and blue, and PC_NOCOLLAPSE keeps
        // them from being merged with equal system colours. Entries 4 to 15 repeat the system
        // palette, flags included.
        const PALETTEENTRY first[] = {
            {0, 0, 0, PC_NOCOLLAPSE},
            {255, 0, 0, PC_NOCOLLAPSE},
            {0, 255, 0, PC_NOCOLLAPSE},
            {0, 0, 255, PC_NOCOLLAPSE},
        };
        for (int i = 0; i < 16; ++i) {
            const PALETTEENTRY& expected = i < 4 ? first[i] : system[i];
            EXPECT_EQ(entries[i].peRed, expected.peRed) << "entry " << i;
            EXPECT_EQ(entries[i].peGreen, expected.peGreen) << "entry " << i;
            EXPECT_EQ(entries[i].peBlue, expected.peBlue) << "entry " << i;
            EXPECT_EQ(entries[i].peFlags, expected.peFlags) << "entry " << i;
        }

        // The index holds red in bits 0 to 2, green in bits 3 to 5 and blue in bits 6 and 7. So
        // 0x07 is full red, 0xC0 is full blue and 0xFF is white.
        PIXELFORMATDESCRIPTOR rgb332{};
        rgb332.dwFlags = PFD_NEED_PALETTE;
        rgb332.iPixelType = PFD_TYPE_RGBA;
        rgb332.cColorBits = 8;
        rgb332.cRedBits = 3;
        rgb332.cGreenBits = 3;
        rgb332.cGreenShift = 3;
        rgb332.cBlueBits = 2;
        rgb332.cBlueShift = 6;
        view->setupPalette(rgb332);
        ASSERT_EQ(GetPaletteEntries(view->getPalette(), 0, 256, entries), 256u);
        EXPECT_EQ((Colour{entries[0xFF].peRed, entries[0xFF].peGreen, entries[0xFF].peBlue}),
                  (Colour{255, 255, 255}));
        EXPECT_EQ((Colour{entries[0x07].peRed, entries[0x07].peGreen, entries[0x07].peBlue}),
                  (Colour{255, 0, 0}));
        EXPECT_EQ((Colour{entries[0xC0].peRed, entries[0xC0].peGreen, entries[0xC0].peBlue}),
                  (Colour{0, 0, 255}));
        EXPECT_EQ(entries[0xFF].peFlags, 0);

        // Without PFD_NEED_PALETTE an RGBA format needs no palette, and the one left from the
        // previous call must be gone as well.
        PIXELFORMATDESCRIPTOR trueColour{};
        trueColour.iPixelType = PFD_TYPE_RGBA;
        trueColour.cColorBits = 24;
        view->setupPalette(trueColour);
        EXPECT_EQ(view->getPalette(), nullptr) << "a format that needs none gets none";
    });
}

TEST_F(GuiOpenGLTest, ATrueColourDisplayGivesNoPalette) {
    ClearingView* view = open<ClearingView>();
    window.onLoop([&] {
        EXPECT_EQ(view->getPalette(), nullptr);
        // Without a palette there is nothing to realize, so both messages answer 0, even for a
        // change caused by another window.
        EXPECT_EQ(SendMessageA(viewHwnd, WM_QUERYNEWPALETTE, 0, 0), 0);
        EXPECT_EQ(SendMessageA(viewHwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd), 0), 0);
    });
}

} // namespace
} // namespace korvel::gui
