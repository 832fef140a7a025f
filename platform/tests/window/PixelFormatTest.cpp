/*
 * Follows a window from choosing a pixel format to colours on the screen, and checks what happens
 * to an OpenGL context when its window or thread ends. The order is fixed: a format is chosen and
 * set on the device context, a context is created for it and made current, and then drawing and
 * SwapBuffers have an effect. createContext covers the steps up to creation and leaves making it
 * current to the test. The fixture supplies one surface and its hdc, and tests that need another
 * window or thread build their own GdiSurface. A current context is bound to the calling thread,
 * so each thread that draws makes its own call to wglMakeCurrent.
 */
#include "GdiSurface.h"
#include "GlTestWindow.h"
#include "platform/testing/PaletteDevice.h"

#include <GL/gl.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using korvel::platform::testing::FakePaletteDevice;
using korvel::platform::testing::GdiSurface;
using korvel::testing::glFormat;

// Chooses, sets and creates a context for the 24/8/24/8 format on a surface.
HGLRC createContext(HDC hdc) {
    // The arguments are colour, alpha, depth and stencil bits, in that order. A null result stands
    // for a failure of any step, and callers check it before going on.
    PIXELFORMATDESCRIPTOR pfd = glFormat(24, 8, 24, 8);
    int format = ChoosePixelFormat(hdc, &pfd);
    if (format == 0 || !SetPixelFormat(hdc, format, &pfd)) {
        return nullptr;
    }
    return wglCreateContext(hdc);
}

// Needs a context current on the calling thread. With the double-buffered formats used here the
// colour goes to the back buffer and shows after SwapBuffers.
void clearTo(float red, float green, float blue) {
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

using PixelFormatTest = korvel::platform::testing::SurfaceTest;

// Shared by the two tests in which a thread ends while its context is still current.
constexpr const char* contextKeptByEndedThread =
    "Windows documents no release of a context whose thread ends (Wine keeps it current there)";

TEST_F(PixelFormatTest, FindsSetsAndDescribesTheFormatOfTheDemonstration) {
    PIXELFORMATDESCRIPTOR pfd = glFormat(24, 8, 24, 8);
    int format = ChoosePixelFormat(hdc, &pfd);
    // Formats are numbered from 1, so 0 is free to mean failure.
    ASSERT_GT(format, 0);

    PIXELFORMATDESCRIPTOR granted{};
    int count = DescribePixelFormat(hdc, format, sizeof(granted), &granted);
    // The call returns the highest format number, not a plain success flag, so a chosen format
    // cannot exceed it.
    ASSERT_GE(count, format);
    EXPECT_EQ(granted.nSize, sizeof(PIXELFORMATDESCRIPTOR));
    EXPECT_EQ(granted.dwFlags & 0x25u, 0x25u);
    EXPECT_EQ(granted.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(granted.cColorBits, 24);
    EXPECT_EQ(granted.cAlphaBits, 8);
    EXPECT_EQ(granted.cDepthBits, 24);
    EXPECT_EQ(granted.cStencilBits, 8);
    // The shifts put blue in the lowest byte, then green, red and alpha, so a pixel read as a
    // 32-bit number is 0xAARRGGBB.
    EXPECT_EQ(granted.cRedShift, 16);
    EXPECT_EQ(granted.cGreenShift, 8);
    EXPECT_EQ(granted.cBlueShift, 0);
    EXPECT_EQ(granted.cAlphaShift, 24);
    EXPECT_EQ(granted.dwFlags & PFD_NEED_PALETTE, 0u);

    // Choosing and describing leave the window without a format; SetPixelFormat alone gives it
    // one.
    EXPECT_EQ(GetPixelFormat(hdc), 0);
    ASSERT_TRUE(SetPixelFormat(hdc, format, &pfd));
    EXPECT_EQ(GetPixelFormat(hdc), format);
    // A window keeps its first pixel format.
    EXPECT_TRUE(SetPixelFormat(hdc, format, &pfd));
    // Picks a valid number that differs from the one set: 2 if the format is 1, otherwise 1. The
    // refusal is then due to the change and not to a bad number.
    EXPECT_FALSE(SetPixelFormat(hdc, format == 1 ? 2 : 1, &pfd));
    if (!korvel::testing::onWindows) {
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    }
    EXPECT_EQ(GetPixelFormat(hdc), format);
}

TEST_F(PixelFormatTest, DescriptionsCountFormatsAndLeaveAlphaOutOfTheColourBits) {
    // With no buffer and a size of 0 the call just returns the count.
    int count = DescribePixelFormat(hdc, 1, 0, nullptr);
    ASSERT_GT(count, 0);
    for (int format = 1; format <= count; ++format) {
        PIXELFORMATDESCRIPTOR pfd{};
        ASSERT_EQ(DescribePixelFormat(hdc, format, sizeof(pfd), &pfd), count);
        EXPECT_EQ(pfd.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL),
                  PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
        if (pfd.iPixelType == PFD_TYPE_RGBA) {
            // With 8 bits each of red, green and blue the total is 24, even if the format has 8
            // alpha bits as well.
            EXPECT_EQ(pfd.cColorBits, pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits) << format;
        }
    }
    PIXELFORMATDESCRIPTOR pfd{};
    // Tries the numbers just outside both ends of the range 1 to count.
    EXPECT_EQ(DescribePixelFormat(hdc, 0, sizeof(pfd), &pfd), 0);
    EXPECT_EQ(DescribePixelFormat(hdc, count + 1, sizeof(pfd), &pfd), 0);
    EXPECT_FALSE(SetPixelFormat(hdc, count + 1, &pfd));
    // The refused SetPixelFormat must not leave a format behind.
    EXPECT_EQ(GetPixelFormat(hdc), 0);

    // A short buffer receives only what fits.
    PIXELFORMATDESCRIPTOR partial{};
    // A marker that shows whether the call writes past the size it is given. Four bytes hold nSize
    // and nVersion, so cColorBits lies beyond them and must keep 0x5A, while nSize still tells the
    // full size of the record.
    partial.cColorBits = 0x5A;
    EXPECT_EQ(DescribePixelFormat(hdc, 1, 4, &partial), count);
    EXPECT_EQ(partial.nSize, sizeof(PIXELFORMATDESCRIPTOR));
    EXPECT_EQ(partial.cColorBits, 0x5A);
}

TEST_F(PixelFormatTest, ChoosesTheClosestFormat) {
    // A request and the buffer sizes that the chosen format must turn out to have.
    struct Case {
        PIXELFORMATDESCRIPTOR want;
        BYTE colour, alpha, depth, stencil;
    };
    // The wanted sizes are not limits: 32 colour bits settle for 24, 16 are raised to 24, and a
    // stencil buffer asked for without depth comes with 24 depth bits.
    const Case cases[] = {
        // The OpenGL view's default: more colour than any format, no other buffers.
        {glFormat(32, 0, 0, 0), 24, 0, 0, 0},
        {glFormat(24, 0, 16, 0), 24, 0, 16, 0},
        {glFormat(16, 8, 24, 0), 24, 8, 24, 0},
        {glFormat(24, 0, 0, 8), 24, 0, 24, 8},
    };
    for (const Case& c : cases) {
        int format = ChoosePixelFormat(hdc, &c.want);
        ASSERT_GT(format, 0);
        PIXELFORMATDESCRIPTOR granted{};
        DescribePixelFormat(hdc, format, sizeof(granted), &granted);
        // The requested value is streamed so that a failure tells which case it belongs to.
        EXPECT_EQ(granted.cColorBits, c.colour) << int(c.want.cColorBits);
        EXPECT_EQ(granted.cAlphaBits, c.alpha) << int(c.want.cAlphaBits);
        EXPECT_EQ(granted.cDepthBits, c.depth) << int(c.want.cDepthBits);
        EXPECT_EQ(granted.cStencilBits, c.stencil) << int(c.want.cStencilBits);
        EXPECT_NE(granted.dwFlags & PFD_DOUBLEBUFFER, 0u);
    }
    if (!korvel::testing::onWindows) {
        // Windows takes the record as given (Wine faults on it).
        EXPECT_EQ(ChoosePixelFormat(hdc, nullptr), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST_F(PixelFormatTest, PaletteDisplaysNeedAPaletteForRgbaFormats) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "a palette display cannot be faked on Windows";
    }
    // Has to exist before the format is described and stays in place until the test ends.
    FakePaletteDevice fake;
    PIXELFORMATDESCRIPTOR pfd = glFormat(24, 0, 0, 0);
    int format = ChoosePixelFormat(hdc, &pfd);
    ASSERT_GT(format, 0);
    // Reuses the request as the output, so the flags checked below are those of the granted
    // format.
    DescribePixelFormat(hdc, format, sizeof(pfd), &pfd);
    EXPECT_NE(pfd.dwFlags & PFD_NEED_PALETTE, 0u);
}

TEST_F(PixelFormatTest, ClearedColourReachesTheScreen) {
    HGLRC context = createContext(hdc);
    ASSERT_NE(context, nullptr);
    // Creating a context does not make it current.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    EXPECT_EQ(wglGetCurrentContext(), context);
    EXPECT_EQ(wglGetCurrentDC(), hdc);

    clearTo(1.0f, 0.5f, 0.25f);
    ASSERT_TRUE(SwapBuffers(hdc));
    // Waits until drawing is complete, since the pixel is read from outside OpenGL.
    glFinish();
    auto [red, green, blue] = surface->pixel(5, 5, {255, 128, 64});
    EXPECT_EQ(red, 255);
    // 0.5 of 255 is 127.5 and 0.25 is 63.75, so a tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(green, 128, 1);
    EXPECT_NEAR(blue, 64, 1);

    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
    // The handle is dead after the first deletion and must be reported as such, not deleted twice.
    EXPECT_FALSE(wglDeleteContext(context));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(PixelFormatTest, ContextsDrawInImmediateMode) {
    HGLRC context = createContext(hdc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    clearTo(0.0f, 0.0f, 0.0f);
    // The quad runs from -1 to 1 on both axes and so covers the whole view under the default
    // matrices. On the black background a blue pixel proves that the quad itself was drawn.
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    // Read after glEnd, because glGetError is not allowed between glBegin and glEnd.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_TRUE(SwapBuffers(hdc));
    glFinish();
    EXPECT_EQ(surface->pixel(8, 8, {0, 0, 255}), (std::array<int, 3>{0, 0, 255}));
    EXPECT_TRUE(wglDeleteContext(context));
}

TEST_F(PixelFormatTest, DestroyingTheWindowEndsItsDeviceContext) {
    HGLRC context = createContext(hdc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    ASSERT_TRUE(DestroyWindow(surface->top));
    // The handle is no longer valid once the window is destroyed, so the surface must not keep it.
    surface->top = nullptr;
    if (!korvel::testing::onWindows) {
        // Windows documents no release of a context whose window goes (Wine keeps it current).
        EXPECT_EQ(wglGetCurrentContext(), nullptr) << "the context was released with its window";
        EXPECT_EQ(wglGetCurrentDC(), nullptr);
    }
    // The device context goes with its window, and its old handle is refused.
    EXPECT_EQ(GetDeviceCaps(hdc, RASTERCAPS), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The context outlives the window and still has to be deleted.
    EXPECT_TRUE(wglDeleteContext(context));
}

TEST_F(PixelFormatTest, ContextsNeedAPixelFormat) {
    // No format has been set on the fixture's hdc in this test, so neither a context nor a swap is
    // possible.
    EXPECT_EQ(wglCreateContext(hdc), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    EXPECT_FALSE(SwapBuffers(hdc));

    // Supplies a valid context from a window that has a format, so that the refusal below is due
    // to hdc having none.
    GdiSurface other(200);
    HGLRC context = createContext(other.hdc);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(wglMakeCurrent(hdc, context));
    if (!korvel::testing::onWindows) {
        // Windows documents no code (Wine's is ERROR_INVALID_HANDLE).
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    }
    // The address belongs to a live object that is not a context, and it must be refused too.
    // Neither failed call may leave a context current.
    EXPECT_FALSE(wglMakeCurrent(hdc, reinterpret_cast<HGLRC>(&other)));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
}

TEST_F(PixelFormatTest, EntryPointsComeFromTheCurrentContext) {
    EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr) << "no context is current";
    HGLRC context = createContext(hdc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    EXPECT_NE(wglGetProcAddress("glActiveTextureARB"), nullptr);
    EXPECT_NE(wglGetProcAddress("glLoadTransposeMatrixfARB"), nullptr);
    EXPECT_NE(wglGetProcAddress("glTexImage3DEXT"), nullptr);
    // glXSwapBuffers and SwapBuffers are real functions elsewhere but not OpenGL entry points, so
    // a lookup that returned any known symbol would fail here.
    for (const char* unknown : {"glNoSuchFunctionXYZ", "glXSwapBuffers", "SwapBuffers", ""}) {
        EXPECT_EQ(wglGetProcAddress(unknown), nullptr) << unknown;
    }
    if (!korvel::testing::onWindows) {
        // Windows' drivers may offer pixel buffers; the layer does not.
        EXPECT_EQ(wglGetProcAddress("wglCreatePbufferARB"), nullptr);
    }
    EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);

    // Deleting the current context releases it first.
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(PixelFormatTest, AContextIsCurrentOnOneThreadAtATime) {
    HGLRC context = createContext(hdc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    // The start values are the opposite of what is expected, so the checks fail if the thread does
    // not write them.
    BOOL madeCurrent = TRUE;
    BOOL deleted = TRUE;
    DWORD error = 0;
    std::thread other([&] {
        madeCurrent = wglMakeCurrent(hdc, context);
        // The error code is kept per thread, so it is read on this one, and before
        // wglDeleteContext can replace it.
        error = GetLastError();
        deleted = wglDeleteContext(context);
    });
    other.join();
    EXPECT_FALSE(madeCurrent);
    EXPECT_EQ(error, ERROR_BUSY);
    EXPECT_FALSE(deleted);
    // The refused calls of the other thread have left the context with this one, which can still
    // release and delete it.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(context));
}

TEST_F(PixelFormatTest, AnEndingThreadGivesItsContextUp) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << contextKeptByEndedThread;
    }
    HGLRC context = createContext(hdc);
    ASSERT_NE(context, nullptr);
    BOOL madeCurrent = FALSE;
    // The thread ends without releasing the context. Were the binding to outlast it, the
    // wglMakeCurrent below would fail as it does for a context that is busy on another thread.
    std::thread([&] { madeCurrent = wglMakeCurrent(hdc, context); }).join();
    EXPECT_TRUE(madeCurrent);
    EXPECT_TRUE(wglMakeCurrent(hdc, context));
    EXPECT_TRUE(wglDeleteContext(context));
}

TEST_F(PixelFormatTest, AThreadMayEndWithItsContextCurrentOnAWindowItKeeps) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << contextKeptByEndedThread;
    }
    HGLRC context = nullptr;
    std::thread([&] {
        GdiSurface own(200);
        context = createContext(own.hdc);
        if (context != nullptr && !wglMakeCurrent(own.hdc, context)) {
            // Turns a failed binding into a null context, which the assertion after the join
            // reports. No fatal assertion is used in the thread, as it would leave just the
            // lambda.
            context = nullptr;
        }
        // Left to the thread's end, which destroys the windows after the binding is gone.
        own.top = nullptr;
    }).join();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
}

TEST_F(PixelFormatTest, WindowsOnTwoThreadsPaintIndependently) {
    constexpr int frames = 20;
    // The input and the results of one painting thread. Each thread writes to its own Painter, and
    // the test reads them after both joins, so no lock is needed.
    struct Painter {
        int left;
        float red, green, blue;
        std::array<int, 3> expected;
        std::array<int, 3> shown{};
        bool ok = false;
    };
    Painter painters[2] = {{0, 1.0f, 0.0f, 0.0f, {255, 0, 0}},
                           {200, 0.0f, 0.0f, 1.0f, {0, 0, 255}}};
    std::atomic<int> ready = 0;
    // The window, its context and the binding are all made on the painting thread, because a
    // context is current for the thread that binds it.
    auto paint = [&](Painter& painter) {
        GdiSurface own(painter.left);
        HGLRC context = createContext(own.hdc);
        bool current = context != nullptr && wglMakeCurrent(own.hdc, context);
        // Both threads hold a current context before either paints; a failed one still
        // arrives, so that the other does not wait for ever.
        ++ready;
        while (ready.load() < 2) {
            std::this_thread::yield();
        }
        if (!current) {
            return;
        }
        for (int frame = 0; frame < frames; ++frame) {
            clearTo(painter.red, painter.green, painter.blue);
            SwapBuffers(own.hdc);
        }
        glFinish();
        painter.shown = own.pixel(3, 3, painter.expected);
        // The other thread's binding must not have replaced this thread's context or device
        // context.
        painter.ok = wglGetCurrentContext() == context && wglGetCurrentDC() == own.hdc;
        wglDeleteContext(context);
    };
    // std::thread copies its arguments; std::ref makes paint write its results into the array.
    std::thread first(paint, std::ref(painters[0]));
    std::thread second(paint, std::ref(painters[1]));
    first.join();
    second.join();
    EXPECT_TRUE(painters[0].ok);
    EXPECT_TRUE(painters[1].ok);
    EXPECT_EQ(painters[0].shown, painters[0].expected);
    EXPECT_EQ(painters[1].shown, painters[1].expected);
}

} // namespace
