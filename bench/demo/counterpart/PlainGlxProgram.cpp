// The demonstration's counterpart for bench/demo/: the least a program with the same window,
// fonts and frame rate does, written straight against Xlib, GLX and FreeType. It opens a
// 460 x 420 GLX window titled "Plain GLX", renders codes 0 to 255 of every font file of its
// working directory at 32 pixels, swaps one grey frame, then swaps an empty frame every
// 50 milliseconds until the window manager closes the window; then it exits with 1.
// With --scene every frame draws what the demonstration's does instead: three filled and
// outlined rectangles with nine-letter labels, a 256 x 256 mipmapped picture and four lines
// of fifteen blended glyphs, each font's atlas a texture of its own.

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Every font is rendered into memory before any GL work; main then makes the context current and,
// in scene mode, uploads each atlas and the picture once. From there a loop draws, swaps, drains
// the X events and sleeps until the next 50 ms deadline. loadFonts fills a FontAtlas's pixels and
// placements, main sets its texture, and text reads both the placements and the texture. The
// drawing helpers share GL's current state: rectangle expects texturing off, while text expects
// texturing and blending on and the colour already chosen.
constexpr int Width = 460;
constexpr int Height = 420;
constexpr int GlyphSize = 32;

// Sixteen cells of 32 pixels make 512, so an atlas takes 512 x 512 = 262144 bytes.
constexpr int AtlasSide = 16 * GlyphSize;

// One font's 256 glyphs in a 16 x 16 grid of cells, with their placement on the baseline.
struct FontAtlas {
    // left and top lead from the pen position on the baseline to the bitmap's top left corner, top
    // counting upwards. width and height are cut to the cell size, and advance is in whole pixels.
    struct Glyph {
        int left;
        int top;
        int width;
        int height;
        int advance;
    };
    // One coverage byte per texel, row by row from the top. It starts at zero, so cells of codes
    // that fail to load stay transparent.
    std::vector<unsigned char> alpha = std::vector<unsigned char>(AtlasSide * AtlasSide);
    // A code that fails to load keeps all zeros here: text then draws an empty quad for it and
    // does not move the pen.
    std::array<Glyph, 256> glyphs{};
    // Stays 0 until main uploads alpha, which needs a current GL context and happens in scene mode
    // only.
    GLuint texture = 0;
};

// Each font file's 256 glyphs, rendered and copied out as the demonstration's atlases are.
std::vector<FontAtlas> loadFonts(FT_Library library) {
    std::vector<FontAtlas> fonts;
    // The iteration order is unspecified, so which font becomes fonts[0], the one used for the
    // labels, depends on the file system.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        FT_Face face = nullptr;
        // FreeType itself decides what counts as a font: a file it cannot open is skipped, and no
        // face is left to free in that case.
        if (!entry.is_regular_file() || FT_New_Face(library, entry.path().c_str(), 0, &face) != 0) {
            continue;
        }
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        FT_Set_Pixel_Sizes(face, GlyphSize, GlyphSize);
        FontAtlas& font = fonts.emplace_back();
        for (unsigned code = 0; code < 256; ++code) {
            if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot slot = face->glyph;
            // The advance is in 1/64 pixel, so 1280 >> 6 gives 20 pixels. Sizes are cut to the
            // cell just as the copy below is, so that text never samples a neighbouring cell.
            font.glyphs[code] = {slot->bitmap_left, slot->bitmap_top,
                                 std::min(static_cast<int>(slot->bitmap.width), GlyphSize),
                                 std::min(static_cast<int>(slot->bitmap.rows), GlyphSize),
                                 static_cast<int>(slot->advance.x >> 6)};
            const FT_Bitmap& bitmap = slot->bitmap;
            // The high four bits of the code pick the cell's row and the low four its column. 'A'
            // is 65, row 4 and column 1, so its cell starts at 4 * 32 * 512 + 32 = 65568.
            unsigned char* cell =
                font.alpha.data() + (code / 16) * GlyphSize * AtlasSide + (code % 16) * GlyphSize;
            // Stopping at the cell's edge keeps an oversized glyph out of its neighbours. Source
            // rows are pitch bytes apart, which can be more than the width. The copy has to happen
            // now, as the next FT_Load_Char reuses the slot.
            for (unsigned row = 0; row < bitmap.rows && row < GlyphSize; ++row) {
                for (unsigned column = 0; column < bitmap.width && column < GlyphSize; ++column) {
                    cell[row * AtlasSide + column] =
                        bitmap.buffer[row * bitmap.pitch + static_cast<int>(column)];
                }
            }
        }
        FT_Done_Face(face);
    }
    return fonts;
}

// Sampled nearest, as the framework's textures are; only the picture has mipmaps.
GLuint makeTexture(GLenum format, int side, const unsigned char* pixels, bool mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // This must be set before the upload, because the smaller levels are generated when level 0 is
    // specified.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, mipmaps ? GL_TRUE : GL_FALSE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Rows are packed without padding; GL's default alignment of 4 would misread any side whose
    // row length is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The one format serves as both the stored and the supplied layout. With GL_ALPHA the texture
    // carries coverage only, so the colour comes from glColor. GL copies the pixels, so the caller
    // may free them afterwards.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), side, side, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    return texture;
}

// A picture of flat bands, so that the texture holds something.
GLuint makePicture() {
    constexpr int Side = 256;
    std::vector<unsigned char> rgb(Side * Side * 3);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            unsigned char* pixel = rgb.data() + (y * Side + x) * 3;
            // Four flat quarters: the top left is (60, 120, 255) and the bottom right (200, 40,
            // 30).
            pixel[0] = static_cast<unsigned char>(y < 128 ? 60 : 200);
            pixel[1] = static_cast<unsigned char>(x < 128 ? 120 : 40);
            pixel[2] = static_cast<unsigned char>(y < 128 ? 255 : 30);
        }
    }
    return makeTexture(GL_RGB, Side, rgb.data(), true);
}

// Gives the corners in order around the edge, starting at the top left, so that one sequence
// serves both a filled quad and an outline.
void rectangle(GLenum mode, float x, float y, float width, float height) {
    glBegin(mode);
    glVertex2f(x, y);
    glVertex2f(x, y + height);
    glVertex2f(x + width, y + height);
    glVertex2f(x + width, y);
    // GL closes a quad by itself, but a line strip needs its first corner again or the top edge
    // would be missing.
    if (mode == GL_LINE_STRIP) {
        glVertex2f(x, y);
    }
    glEnd();
}

// Draws one textured quad per letter, with x as the pen that moves right by each advance. The
// texture is bound before glBegin because GL forbids binding between glBegin and glEnd; one
// binding serves the whole string, as all of a font's glyphs share one atlas.
void text(const FontAtlas& font, float x, float baseline, const char* letters) {
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glBegin(GL_QUADS);
    constexpr float Texel = 1.0f / AtlasSide;
    for (const char* at = letters; *at != '\0'; ++at) {
        // Without this conversion a byte above 127 could be negative where char is signed, and
        // index outside the 256 glyphs.
        auto code = static_cast<unsigned char>(*at);
        const FontAtlas::Glyph& glyph = font.glyphs[code];
        auto width = static_cast<float>(glyph.width);
        auto height = static_cast<float>(glyph.height);
        // For 'B', code 66, the cell is column 2 of row 4: s = 64 / 512 = 0.125 and t = 128 / 512
        // = 0.25.
        float s = static_cast<float>(code % 16 * GlyphSize) * Texel;
        float t = static_cast<float>(code / 16 * GlyphSize) * Texel;
        float left = x + static_cast<float>(glyph.left);
        // y grows downwards here while top counts upwards, hence the subtraction: a baseline of 40
        // and a top of 23 put the quad's upper edge at 17.
        float top = baseline - static_cast<float>(glyph.top);
        glTexCoord2f(s, t);
        glVertex2f(left, top);
        glTexCoord2f(s, t + height * Texel);
        glVertex2f(left, top + height);
        glTexCoord2f(s + width * Texel, t + height * Texel);
        glVertex2f(left + width, top + height);
        glTexCoord2f(s + width * Texel, t);
        glVertex2f(left + width, top);
        x += static_cast<float>(glyph.advance);
    }
    glEnd();
}

void drawScene(const std::vector<FontAtlas>& fonts, GLuint picture) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing Height as the bottom and 0 as the top puts the origin in the top left corner with y
    // downwards, one unit per pixel.
    glOrtho(0.0, Width, Height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const char* labels[] = {"Button 1!", "Button 2!", "Button 3!"};
    for (int i = 0; i < 3; ++i) {
        // The three buttons start at y = 10, 60 and 110, each 40 high with a gap of 10.
        float y = 10.0f + 50.0f * static_cast<float>(i);
        glColor3f(0.2f, 0.2f, 0.2f);
        rectangle(GL_QUADS, 10.0f, y, 170.0f, 40.0f);
        glColor3f(0.3f, 0.3f, 0.3f);
        rectangle(GL_LINE_STRIP, 10.0f, y, 170.0f, 40.0f);
        // Texturing is on for the label alone. Left on, it would tint the next rectangle with a
        // texel of whatever texture was bound last.
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glColor3f(0.9f, 0.9f, 0.9f);
        text(fonts[0], 50.0f, y + 30.0f, labels[i]);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture);
    // The texture is multiplied by the current colour, so white is needed to show the picture
    // unchanged. Its quad runs from 190 to 446 and from 10 to 266, 256 pixels each way, one texel
    // per pixel.
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(190.0f, 10.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(190.0f, 266.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(446.0f, 266.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(446.0f, 10.0f);
    glEnd();
    glEnable(GL_BLEND);
    const float baselines[] = {300.0f, 330.0f, 368.0f, 406.0f};
    for (std::size_t line = 0; line < 4; ++line) {
        glColor3f(1.0f, 0.7f + 0.1f * static_cast<float>(line), 0.7f);
        // With five fonts the lines use fonts 1 to 4, leaving 0 to the labels; with three they use
        // 1, 2, 0 and 1. The remainder is defined because main refuses an empty list.
        text(fonts[(line + 1) % fonts.size()], 10.0f, baselines[line], "abcABC123456789");
    }
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

} // namespace

int main(int argc, char** argv) {
    // Any other argument, or more than one, is ignored and selects the empty frames.
    const bool scene = argc == 2 && std::strcmp(argv[1], "--scene") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "plain-glx: cannot open the X display\n");
        return 2;
    }
    // Pairs of attribute and value, ended by None. The sizes are minimums, so the chosen
    // configuration may have more bits than asked for.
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
    // Window and context are both made from configs[0], as GLX needs them to be compatible to be
    // made current together.
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0]);
    ::Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes windowAttributes{};
    // The chosen visual may differ from the root window's, and X rejects a window whose colormap
    // belongs to another visual.
    windowAttributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    windowAttributes.event_mask = StructureNotifyMask;
    ::Window window =
        XCreateWindow(display, root, 0, 0, Width, Height, 0, visual->depth, InputOutput,
                      visual->visual, CWColormap | CWEventMask, &windowAttributes);
    XStoreName(display, window, "Plain GLX");
    // By registering this protocol the program gets a close request as a ClientMessage and can
    // shut down in order, instead of having its connection cut.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XMapWindow(display, window);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(visual);
    XFree(configs);

    FT_Library library = nullptr;
    std::vector<FontAtlas> fonts;
    // Loading runs only once FreeType has started. Refusing an empty list here is what lets
    // drawScene use fonts[0] unchecked.
    if (FT_Init_FreeType(&library) != 0 || (fonts = loadFonts(library)).empty()) {
        std::fprintf(stderr, "plain-glx: no font file in the working directory\n");
        return 2;
    }

    // All GL calls, the texture uploads included, must come after this line, since they act on the
    // current context.
    glXMakeCurrent(display, window, context);
    glViewport(0, 0, Width, Height);
    GLuint picture = 0;
    if (scene) {
        for (FontAtlas& font : fonts) {
            font.texture = makeTexture(GL_ALPHA, AtlasSide, font.alpha.data(), false);
        }
        picture = makePicture();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // The grey matters to the startup benchmark, which takes the first non-black pixel as the
        // first frame. In scene mode the background keeps GL's default black and the drawn shapes
        // serve instead.
        glClearColor(0.2f, 0.2f, 0.2f, 0.0f);
    }
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        if (scene) {
            drawScene(fonts, picture);
        } else {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        glXSwapBuffers(display, window);
        // XPending lets the loop take what has arrived without blocking, so a quiet connection
        // does not hold up the next frame. Events other than the close request are dropped.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage &&
                static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                // The context is released before it is destroyed, and the display is closed last
                // because the calls before it still use the connection.
                glXMakeCurrent(display, None, nullptr);
                glXDestroyContext(display, context);
                XDestroyWindow(display, window);
                XCloseDisplay(display);
                FT_Done_FreeType(library);
                return 1;
            }
        }
        // The deadline moves by a fixed step, so drawing time does not add to the period: after 8
        // ms of work the sleep is about 42 ms. A late frame leaves the deadline in the past, and
        // the sleep returns at once until the loop has caught up.
        next += std::chrono::milliseconds(50);
        std::this_thread::sleep_until(next);
    }
}
