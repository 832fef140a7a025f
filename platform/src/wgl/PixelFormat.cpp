/*
 * Answers the Windows pixel format calls from the GLX frame-buffer configurations of the X screen
 * behind a device context. Each call that needs the list copies the display, screen and current
 * format out of the device context first, then takes the GLX lock and reads the cached list, in
 * which format numbers start at 1. Choosing ranks the list against a request, and describing
 * copies one entry out. Setting finds the configuration on the caller's connection, has the window
 * made anew if its visual differs, and stores number and configuration in the device context,
 * where the WGL calls pick them up. The table lock and the GLX lock are taken one after the other
 * here, not nested.
 */
#include "platform/gdi.h"
#include "platform/kernel.h"

#include "gdi/GdiTable.h"
#include "wgl/GlxLock.h"
#include "window/NativeWindow.h"

#include <GL/glx.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using korvel::platform::DeviceContext;
using korvel::platform::GdiTable;
using korvel::platform::WindowRecord;

namespace {

struct Surface {
    Display* display;
    int screen;
    ::Window drawable;
    VisualID visual;
    int pixelFormat;
    bool paletteDevice;
};

// Copies the fields out while the table lock is held and drops that lock on return, so callers can
// take the GLX lock next. The copy may be out of date by the time it is used, which is why
// SetPixelFormat looks at the format again before it stores one. An unknown handle gives nothing,
// with ERROR_INVALID_HANDLE set.
std::optional<Surface> surfaceOf(HDC hdc) {
    GdiTable& table = GdiTable::instance();
    std::lock_guard guard(table.lock);
    DeviceContext* dc = table.findDeviceContext(hdc);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return std::nullopt;
    }
    return Surface{dc->display, dc->screen,      dc->drawable,
                   dc->visual,  dc->pixelFormat, table.isPaletteDevice(*dc)};
}

// One cached pixel format. It holds the configuration's id rather than a GLXFBConfig, because the
// cache is shared by connections and configOf has to look the handle up on each.
struct Format {
    PIXELFORMATDESCRIPTOR descriptor;
    int configId;
    VisualID visual;
    int samples;
    bool slow;
};

int attribute(Display* display, GLXFBConfig config, int name) {
    // Starts at 0 so that a query that stores nothing reads as an absent feature.
    int value = 0;
    glXGetFBConfigAttrib(display, config, name, &value);
    return value;
}

// The position of the lowest set bit: a red mask of 0xff0000 gives 16. An empty mask needs its own
// case, since countr_zero would return the full width of the type for it.
BYTE shiftOf(unsigned long mask) {
    return mask == 0 ? 0 : static_cast<BYTE>(std::countr_zero(mask));
}

// The colour channels of an RGBA configuration: their sizes and, from its visual, their shifts.
void describeColours(Display* display, GLXFBConfig config, PIXELFORMATDESCRIPTOR& pfd) {
    auto get = [display, config](int name) {
        return static_cast<BYTE>(attribute(display, config, name));
    };
    pfd.cRedBits = get(GLX_RED_SIZE);
    pfd.cGreenBits = get(GLX_GREEN_SIZE);
    pfd.cBlueBits = get(GLX_BLUE_SIZE);
    pfd.cAlphaBits = get(GLX_ALPHA_SIZE);
    pfd.cColorBits = static_cast<BYTE>(pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits);
    // Without a visual the shifts keep the 0 they got when describe cleared the descriptor.
    if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, config)) {
        pfd.cRedShift = shiftOf(visual->red_mask);
        pfd.cGreenShift = shiftOf(visual->green_mask);
        pfd.cBlueShift = shiftOf(visual->blue_mask);
        XFree(visual);
    }
    if (pfd.cAlphaBits != 0) {
        // XVisualInfo has no alpha mask, so alpha is placed just above the highest colour channel.
        // With 8-bit channels at shifts 16, 8 and 0, the sums are 24, 16 and 8, and alpha gets
        // shift 24.
        pfd.cAlphaShift = std::max({pfd.cRedShift + pfd.cRedBits, pfd.cGreenShift + pfd.cGreenBits,
                                    pfd.cBlueShift + pfd.cBlueBits});
    }
}

PIXELFORMATDESCRIPTOR describe(Display* display, GLXFBConfig config) {
    auto get = [display, config](int name) {
        return static_cast<BYTE>(attribute(display, config, name));
    };
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (get(GLX_DOUBLEBUFFER) != 0) {
        pfd.dwFlags |= PFD_DOUBLEBUFFER;
    }
    if (get(GLX_STEREO) != 0) {
        pfd.dwFlags |= PFD_STEREO;
    }
    // Read as a full int because this is a bit mask to test, while get narrows its value to a
    // byte.
    bool rgba = (attribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0;
    pfd.iPixelType = rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    if (rgba) {
        describeColours(display, config, pfd);
    } else {
        // Colour-index configurations have no channels to add up, so the depth of the index itself
        // is reported.
        pfd.cColorBits = get(GLX_BUFFER_SIZE);
    }
    pfd.cAccumRedBits = get(GLX_ACCUM_RED_SIZE);
    pfd.cAccumGreenBits = get(GLX_ACCUM_GREEN_SIZE);
    pfd.cAccumBlueBits = get(GLX_ACCUM_BLUE_SIZE);
    pfd.cAccumAlphaBits = get(GLX_ACCUM_ALPHA_SIZE);
    pfd.cAccumBits = static_cast<BYTE>(pfd.cAccumRedBits + pfd.cAccumGreenBits +
                                       pfd.cAccumBlueBits + pfd.cAccumAlphaBits);
    pfd.cDepthBits = get(GLX_DEPTH_SIZE);
    pfd.cStencilBits = get(GLX_STENCIL_SIZE);
    pfd.cAuxBuffers = get(GLX_AUX_BUFFERS);
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

// Overlay and underlay levels are left out, which agrees with describe reporting the main plane
// for each format. Requiring an RGBA or colour-index render type lets describe take a
// configuration without the RGBA bit to be colour-index.
bool drawsToWindows(Display* display, GLXFBConfig config) {
    return (attribute(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0 &&
           attribute(display, config, GLX_X_RENDERABLE) != 0 &&
           attribute(display, config, GLX_VISUAL_ID) != 0 &&
           attribute(display, config, GLX_LEVEL) == 0 &&
           (attribute(display, config, GLX_RENDER_TYPE) & (GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT)) !=
               0;
}

// The pixel formats of a screen: its frame-buffer configurations that can draw into a
// window, in the server's order; format n is element n - 1. Reading them takes tens of
// milliseconds, and every connection to a server sees the same ones, so they are read once
// per server and screen. Called with the GLX lock held, which also guards the cache.
const std::vector<Format>& formatsOf(Display* display, int screen) {
    static auto* cache = new std::map<std::pair<std::string, int>, std::vector<Format>>;
    // The insertion doubles as the lookup: when the key exists, nothing is added and the stored
    // list is returned. Map entries do not move when others are added and none is erased, so the
    // returned reference stays good.
    auto [entry, added] = cache->try_emplace({DisplayString(display), screen});
    if (!added) {
        return entry->second;
    }
    int count = 0;
    GLXFBConfig* all = glXGetFBConfigs(display, screen, &count);
    for (int i = 0; i < count; ++i) {
        GLXFBConfig config = all[i];
        if (drawsToWindows(display, config)) {
            entry->second.push_back(
                {describe(display, config), attribute(display, config, GLX_FBCONFIG_ID),
                 static_cast<VisualID>(attribute(display, config, GLX_VISUAL_ID)),
                 attribute(display, config, GLX_SAMPLES),
                 attribute(display, config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG});
        }
    }
    XFree(all);
    return entry->second;
}

// A format as the device context describes it: on a palette display an RGBA format needs a
// logical palette.
PIXELFORMATDESCRIPTOR descriptorOf(const Format& format, bool paletteDevice) {
    // Changes a copy, since the cached descriptor also serves device contexts that are not on a
    // palette display.
    PIXELFORMATDESCRIPTOR pfd = format.descriptor;
    if (paletteDevice && pfd.iPixelType == PFD_TYPE_RGBA) {
        pfd.dwFlags |= PFD_NEED_PALETTE;
    }
    return pfd;
}

// The configuration of a format on this connection; configurations belong to a connection.
GLXFBConfig configOf(Display* display, int screen, const Format& format) {
    // An id names a single configuration, so the first match is the one wanted.
    const int request[] = {GLX_FBCONFIG_ID, format.configId, None};
    int count = 0;
    GLXFBConfig* found = glXChooseFBConfig(display, screen, request, &count);
    GLXFBConfig config = count > 0 ? found[0] : nullptr;
    // Frees the array only; the configuration handle taken from it remains usable.
    XFree(found);
    return config;
}

// How far a format is from a request, compared lexicographically: wrong buffering first,
// then missing bits, then bits beyond the request, then what costs without being asked for.
using Distance = std::array<int, 18>;

Distance distance(const PIXELFORMATDESCRIPTOR& want, const Format& format, bool otherVisual) {
    const PIXELFORMATDESCRIPTOR& have = format.descriptor;
    // Gives 1 when request and format differ in the flag, and 0 when they agree or the request has
    // set the matching "don't care" flag.
    auto flagMismatch = [&](DWORD flag, DWORD dontCare) {
        return (want.dwFlags & dontCare) == 0 && (want.dwFlags & flag) != (have.dwFlags & flag) ? 1
                                                                                                : 0;
    };
    bool depthMatters = (want.dwFlags & PFD_DEPTH_DONTCARE) == 0;
    // With PFD_DEPTH_DONTCARE both depth values become 0, so depth counts neither as missing nor
    // as excess.
    const std::array<std::pair<int, int>, 6> buffers = {{
        {want.cColorBits, have.cColorBits},
        {want.cAlphaBits, have.cAlphaBits},
        {depthMatters ? want.cDepthBits : 0, depthMatters ? have.cDepthBits : 0},
        {want.cStencilBits, have.cStencilBits},
        {want.cAccumBits, have.cAccumBits},
        {want.cAuxBuffers, have.cAuxBuffers},
    }};
    Distance d{};
    d[0] = flagMismatch(PFD_DOUBLEBUFFER, PFD_DOUBLEBUFFER_DONTCARE);
    d[1] = flagMismatch(PFD_STEREO, PFD_STEREO_DONTCARE);
    for (size_t i = 0; i < buffers.size(); ++i) {
        auto [wanted, granted] = buffers[i];
        // Missing bits fill elements 2 to 7 and excess bits 8 to 13, so any shortfall outweighs
        // every excess. For a request of 24 colour and 24 depth bits, a format with 24 and 16 has
        // 8 in d[4], while one with 30 and 24 has 6 in d[8]. The second wins, because its d[4] is
        // 0.
        d[2 + i] = std::max(0, wanted - granted);
        d[8 + i] = std::max(0, granted - wanted);
    }
    // Multisampling, a visual that would force a new window, and slow rendering matter only
    // between formats whose buffers fit equally well. Element 17 is left at 0 for the caller to
    // fill.
    d[14] = format.samples;
    d[15] = otherVisual ? 1 : 0;
    d[16] = format.slow ? 1 : 0;
    return d;
}

// Gives the window of `hdc` the visual of `config`: X fixes a window's visual when it is
// created, so the window side makes it anew, on the window's own thread.
bool giveWindowVisual(HDC hdc, Display* display, GLXFBConfig config) {
    XVisualInfo* visual = nullptr;
    {
        // The lock covers just this GLX call, so it is no longer held when the device context is
        // looked up and the window is recreated.
        auto glx = korvel::platform::lockGlx(display);
        visual = glXGetVisualFromFBConfig(display, config);
    }
    if (visual == nullptr) {
        return false;
    }
    DeviceContext* dc = korvel::platform::findDeviceContext(hdc);
    WindowRecord* window = dc != nullptr ? dc->window : nullptr;
    // Fails for a device context without a window and for a window that belongs to another thread.
    bool given = window != nullptr && window->thread == GetCurrentThreadId() &&
                 recreateWindow(*window, *visual);
    if (given) {
        VisualID id = visual->visualid;
        // The recreated window has a new X id, so the device context must be pointed at it;
        // otherwise later GL calls would go to the old drawable.
        korvel::platform::withDeviceContext(hdc, 0, [window, id](DeviceContext& record) {
            record.drawable = window->window;
            record.visual = id;
            return 0;
        });
    }
    XFree(visual);
    return given;
}

} // namespace

int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request) {
    if (request == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<Surface> surface = surfaceOf(hdc);
    if (!surface) {
        return 0;
    }
    auto glx = korvel::platform::lockGlx(surface->display);
    const std::vector<Format>& formats = formatsOf(surface->display, surface->screen);
    int best = 0;
    Distance bestDistance{};
    for (size_t i = 0; i < formats.size(); ++i) {
        // The pixel type is a condition, not a part of the distance: an RGBA request does not get
        // a colour-index format however well the rest fits.
        if (formats[i].descriptor.iPixelType != request->iPixelType) {
            continue;
        }
        Distance d = distance(*request, formats[i], formats[i].visual != surface->visual);
        // The index as last element settles ties in favour of the lower format number.
        d[17] = static_cast<int>(i);
        // A best of 0 means nothing has been accepted yet, so the first candidate is taken
        // whatever its distance. The entry at index 4 is returned as format 5.
        if (best == 0 || d < bestDistance) {
            best = static_cast<int>(i) + 1;
            bestDistance = d;
        }
    }
    if (best == 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    }
    return best;
}

int WINAPI DescribePixelFormat(HDC hdc, int format, UINT bytes,
                               LPPIXELFORMATDESCRIPTOR descriptor) {
    std::optional<Surface> surface = surfaceOf(hdc);
    if (!surface) {
        return 0;
    }
    auto glx = korvel::platform::lockGlx(surface->display);
    const std::vector<Format>& formats = formatsOf(surface->display, surface->screen);
    int count = static_cast<int>(formats.size());
    // A null descriptor asks for the number of formats only, so the format argument is not
    // checked.
    if (descriptor == nullptr) {
        return count;
    }
    if (format < 1 || format > count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    PIXELFORMATDESCRIPTOR pfd = descriptorOf(formats[format - 1], surface->paletteDevice);
    // Copies no more than the caller's buffer holds; a smaller size receives just the front of the
    // descriptor.
    std::copy_n(reinterpret_cast<const BYTE*>(&pfd), std::min<UINT>(bytes, sizeof(pfd)),
                reinterpret_cast<BYTE*>(descriptor));
    return count;
}

int WINAPI GetPixelFormat(HDC hdc) {
    return korvel::platform::withDeviceContext(hdc, 0, [](DeviceContext& dc) {
        if (dc.pixelFormat == 0) {
            SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        }
        return dc.pixelFormat;
    });
}

// The descriptor argument is ignored: the number alone selects the format. Setting the same number
// again succeeds without touching the window.
BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
    std::optional<Surface> surface = surfaceOf(hdc);
    if (!surface) {
        return FALSE;
    }
    // A window takes one pixel format for its life.
    if (surface->pixelFormat != 0) {
        if (format == surface->pixelFormat) {
            return TRUE;
        }
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    auto glx = korvel::platform::lockGlx(surface->display);
    const std::vector<Format>& formats = formatsOf(surface->display, surface->screen);
    if (format < 1 || format > static_cast<int>(formats.size())) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    VisualID visual = formats[format - 1].visual;
    GLXFBConfig config = configOf(surface->display, surface->screen, formats[format - 1]);
    // giveWindowVisual takes the GLX lock itself, and the mutex is not recursive, so holding on to
    // it here would deadlock.
    glx.unlock();
    // The window is recreated only when its visual differs; otherwise it keeps its drawable.
    if (config == nullptr ||
        (visual != surface->visual && !giveWindowVisual(hdc, surface->display, config))) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    return korvel::platform::withDeviceContext(hdc, FALSE, [&](DeviceContext& dc) {
        // No lock was held across the steps above, so another thread may have set a format since
        // the first check. The same number counts as success, a different one is refused.
        if (dc.pixelFormat == format) {
            return TRUE;
        }
        if (dc.pixelFormat != 0) {
            SetLastError(ERROR_INVALID_PIXEL_FORMAT);
            return FALSE;
        }
        // Number and configuration are stored together: wglCreateContext creates with the
        // configuration, and wglMakeCurrent compares the number with that of the context.
        dc.pixelFormat = format;
        dc.config = config;
        return TRUE;
    });
}
