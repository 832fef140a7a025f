// The demonstration's counterpart for bench/demo/: the least a program with the same window,
// fonts and frame rate does, written straight against Xlib, GLX and FreeType. It opens a
// 460 x 420 GLX window titled "Plain GLX", renders codes 0 to 255 of every font file of its
// working directory at 32 pixels, swaps one grey frame, then swaps an empty frame every
// 50 milliseconds until the window manager closes the window; then it exits with 1.

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr int Width = 460;
constexpr int Height = 420;
constexpr int GlyphSize = 32;

// Each font file's 256 glyphs, rendered and copied out as the demonstration's atlases are.
int loadFonts(FT_Library library) {
    int loaded = 0;
    std::vector<unsigned char> atlas(16 * GlyphSize * 16 * GlyphSize);
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        FT_Face face = nullptr;
        if (!entry.is_regular_file() || FT_New_Face(library, entry.path().c_str(), 0, &face) != 0) {
            continue;
        }
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        FT_Set_Pixel_Sizes(face, GlyphSize, GlyphSize);
        for (unsigned code = 0; code < 256; ++code) {
            if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            unsigned char* cell =
                atlas.data() + (code / 16) * GlyphSize * 16 * GlyphSize + (code % 16) * GlyphSize;
            for (unsigned row = 0; row < bitmap.rows && row < GlyphSize; ++row) {
                for (unsigned column = 0; column < bitmap.width && column < GlyphSize; ++column) {
                    cell[row * 16 * GlyphSize + column] =
                        bitmap.buffer[row * bitmap.pitch + static_cast<int>(column)];
                }
            }
        }
        FT_Done_Face(face);
        ++loaded;
    }
    return loaded;
}

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "plain-glx: cannot open the X display\n");
        return 2;
    }
    const int attributes[] = {GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_DOUBLEBUFFER,
                              True,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_ALPHA_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              24,
                              GLX_STENCIL_SIZE,
                              8,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == nullptr || count == 0) {
        std::fprintf(stderr, "plain-glx: no GLX frame buffer configuration\n");
        return 2;
    }
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0]);
    ::Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes windowAttributes{};
    windowAttributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    windowAttributes.event_mask = StructureNotifyMask;
    ::Window window =
        XCreateWindow(display, root, 0, 0, Width, Height, 0, visual->depth, InputOutput,
                      visual->visual, CWColormap | CWEventMask, &windowAttributes);
    XStoreName(display, window, "Plain GLX");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XMapWindow(display, window);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(visual);
    XFree(configs);

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0 || loadFonts(library) == 0) {
        std::fprintf(stderr, "plain-glx: no font file in the working directory\n");
        return 2;
    }

    glXMakeCurrent(display, window, context);
    glViewport(0, 0, Width, Height);
    glClearColor(0.2f, 0.2f, 0.2f, 0.0f);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glXSwapBuffers(display, window);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage &&
                static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                glXMakeCurrent(display, None, nullptr);
                glXDestroyContext(display, context);
                XDestroyWindow(display, window);
                XCloseDisplay(display);
                FT_Done_FreeType(library);
                return 1;
            }
        }
        next += std::chrono::milliseconds(50);
        std::this_thread::sleep_until(next);
    }
}
