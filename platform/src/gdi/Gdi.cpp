/*
 * Answers the device context calls for map mode, graphics mode, world transform and device
 * capabilities. Each call checks its plain arguments first, then runs a small lambda on the record
 * through withDeviceContext, which holds the GDI table's lock and supplies the failure value for a
 * bad handle. The modes and the transform are only stored and handed back here; nothing in these
 * calls applies them to drawing. Capabilities come partly from the X display and partly from fixed
 * values that depend on whether the device counts as a palette display.
 */
#include "platform/gdi.h"
#include "platform/kernel.h"

#include "gdi/GdiTable.h"

#include <X11/Xlib.h>

using korvel::platform::DeviceContext;
using korvel::platform::GdiTable;
using korvel::platform::withDeviceContext;

namespace {

bool isIdentity(const XFORM& t) {
    return t.eM11 == 1.0f && t.eM12 == 0.0f && t.eM21 == 0.0f && t.eM22 == 1.0f && t.eDx == 0.0f &&
           t.eDy == 0.0f;
}

// Depth and storage size can differ: a depth of 24 is commonly stored in 32 bits per pixel, and
// then 32 is returned. A depth that no listed format has is returned unchanged.
int bitsPerPixel(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = depth;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) {
            bits = formats[i].bits_per_pixel;
        }
    }
    XFree(formats);
    return bits;
}

// Needs the table's lock, which GetDeviceCaps holds through withDeviceContext, because
// isPaletteDevice reads shared state.
int capability(const DeviceContext& dc, int index) {
    bool palette = GdiTable::instance().isPaletteDevice(dc);
    Display* display = dc.display;
    int screen = dc.screen;
    constexpr int rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return DisplayWidthMM(display, screen);
    case VERTSIZE:
        return DisplayHeightMM(display, screen);
    case HORZRES:
        return DisplayWidth(display, screen);
    case VERTRES:
        return DisplayHeight(display, screen);
    case BITSPIXEL:
        return palette ? 8 : bitsPerPixel(display, DefaultDepth(display, screen));
    case PLANES:
        return 1;
    case NUMCOLORS:
        // The palette answers must agree with the GDI table: 256 entries of which 20 are static,
        // the values of systemPaletteSize and staticColourCount.
        return palette ? 20 : -1;
    case RASTERCAPS:
        return palette ? rasterCaps | RC_PALETTE : rasterCaps;
    case LOGPIXELSX:
    case LOGPIXELSY:
        // Fixed, not derived from HORZRES and HORZSIZE, so the two need not give the same density.
        return 96;
    case SIZEPALETTE:
        return palette ? 256 : 0;
    case NUMRESERVED:
        return palette ? 20 : 0;
    case COLORRES:
        return palette ? 18 : 24;
    default:
        return 0;
    }
}

} // namespace

int WINAPI SetMapMode(HDC hdc, int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return withDeviceContext(hdc, 0, [mode](DeviceContext& dc) {
        int previous = dc.mapMode;
        dc.mapMode = mode;
        return previous;
    });
}

int WINAPI GetMapMode(HDC hdc) {
    return withDeviceContext(hdc, 0, [](DeviceContext& dc) { return dc.mapMode; });
}

int WINAPI SetGraphicsMode(HDC hdc, int mode) {
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return withDeviceContext(hdc, 0, [mode](DeviceContext& dc) {
        // Leaving the advanced mode would silently drop a world transform.
        if (mode == GM_COMPATIBLE && !isIdentity(dc.worldTransform)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        int previous = dc.graphicsMode;
        dc.graphicsMode = mode;
        return previous;
    });
}

int WINAPI GetGraphicsMode(HDC hdc) {
    return withDeviceContext(hdc, 0, [](DeviceContext& dc) { return dc.graphicsMode; });
}

// Requires GM_ADVANCED to be set beforehand. To go back to GM_COMPATIBLE, a caller first sets the
// identity transform here, or SetGraphicsMode refuses.
BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* transform) {
    if (transform == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return withDeviceContext(hdc, FALSE, [transform](DeviceContext& dc) {
        if (dc.graphicsMode != GM_ADVANCED) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        dc.worldTransform = *transform;
        return TRUE;
    });
}

BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM transform) {
    if (transform == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return withDeviceContext(hdc, FALSE, [transform](DeviceContext& dc) {
        *transform = dc.worldTransform;
        return TRUE;
    });
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    return withDeviceContext(hdc, 0, [index](DeviceContext& dc) { return capability(dc, index); });
}
