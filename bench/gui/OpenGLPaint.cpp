// One paint of an OpenGL view whose render() only clears, against a plain GLX program that
// makes its context current, clears and swaps a window of the same size.

#include "Display.h"
#include "RatioReporter.h"

#include "korvel/gui/OpenGL.h"
#include "korvel/gui/Window.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Times clearing and presenting one 256 by 256 surface along two paths. viewPaint opens a
// framework window and forces paints of its view from inside runOnLoop, while plainGlxFrame drives
// a window and context it made itself with raw GLX calls. Both clear to the same colour at the
// same size, and a change to one side has to be made on the other for the ratio to keep its
// meaning. main pairs the two by their function names, the names BENCHMARK registers them under.
constexpr int Width = 256;
constexpr int Height = 256;

class ClearingView : public korvel::gui::OpenGL {
public:
    using OpenGL::OpenGL;

    void render() override {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

void viewPaint(benchmark::State& state) {
    korvel::gui::Window window;
    auto* view = new ClearingView({0.0f, 0.0f, Width, Height});
    window.setSize({Width, Height});
    window.addView(view);
    if (!window.show()) {
        state.SkipWithError("the window did not open on the X display");
        return;
    }
    window.runOnLoop([&] {
        // Returning here leaves just the lambda, so the closing and releasing below still run.
        if (view->getRenderContext() == nullptr) {
            state.SkipWithError("the view has no GL context");
            return;
        }
        HWND hwnd = view->getHwnd();
        for (auto _ : state) {
            // UpdateWindow sends a paint message only when some area is marked invalid, so without
            // this line a pass would paint nothing. The message is handled before UpdateWindow
            // returns, which makes each pass one whole paint.
            InvalidateRect(hwnd, nullptr, FALSE);
            UpdateWindow(hwnd);
        }
        glFinish();
    });
    window.close();
    window.removeAllViews();
    // The reference that came with new is held up to here, so the pointer stays good through the
    // loop and the removal from the window.
    view->release();
}
BENCHMARK(viewPaint)->Unit(benchmark::kMicrosecond);

// A window of its own connection with a double-buffered RGBA context.
class GlxWindow {
public:
    // A step that fails early leaves context null, the one field plainGlxFrame tests, and the
    // destructor checks each handle before destroying it.
    GlxWindow() : display(XOpenDisplay(nullptr)) {
        if (display == nullptr) {
            return;
        }
        const int attributes[] = {GLX_RENDER_TYPE,
                                  GLX_RGBA_BIT,
                                  GLX_DRAWABLE_TYPE,
                                  GLX_WINDOW_BIT,
                                  GLX_DOUBLEBUFFER,
                                  True,
                                  None};
        int count = 0;
        GLXFBConfig* configs =
            glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
        if (configs == nullptr || count == 0) {
            return;
        }
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0]);
        ::Window root = RootWindow(display, visual->screen);
        XSetWindowAttributes windowAttributes{};
        // A window cannot inherit its parent's colormap when their visuals differ, so it gets one
        // made for the chosen visual.
        windowAttributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        window = XCreateWindow(display, root, 0, 0, Width, Height, 0, visual->depth, InputOutput,
                               visual->visual, CWColormap, &windowAttributes);
        XMapWindow(display, window);
        context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(visual);
        XFree(configs);
        // Waits until the server has handled the creation and mapping, which keeps that work out
        // of the timed loop.
        XSync(display, False);
    }

    ~GlxWindow() {
        if (display == nullptr) {
            return;
        }
        // A context that is still current is not destroyed until it is let go, so it is released
        // first; the connection closes last because the other calls need it.
        glXMakeCurrent(display, None, nullptr);
        if (context != nullptr) {
            glXDestroyContext(display, context);
        }
        if (window != 0) {
            XDestroyWindow(display, window);
        }
        XCloseDisplay(display);
    }

    // A copy would destroy the same context and window a second time.
    GlxWindow(const GlxWindow&) = delete;
    GlxWindow& operator=(const GlxWindow&) = delete;

    Display* display;
    ::Window window = 0;
    GLXContext context = nullptr;
};

void plainGlxFrame(benchmark::State& state) {
    GlxWindow glx;
    if (glx.context == nullptr) {
        state.SkipWithError("no GLX context on the X display");
        return;
    }
    for (auto _ : state) {
        // Repeated in each pass although the context stays current between passes, so that its
        // cost counts in the frame.
        glXMakeCurrent(glx.display, glx.window, glx.context);
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glXSwapBuffers(glx.display, glx.window);
    }
    // The timer stops when the loop ends, so this wait for outstanding commands is not measured.
    glFinish();
}
BENCHMARK(plainGlxFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!korvel::bench::hasDisplay()) {
        return 1;
    }
    return korvel::bench::runWithRatios(
        argc, argv, {{"view paint / plain GLX frame", "viewPaint", "plainGlxFrame"}});
}
