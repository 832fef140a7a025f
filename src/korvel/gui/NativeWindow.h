#pragma once

#include "korvel/application/Looper.h"
#include "korvel/graphics/Geometry.h"

#include "platform/gdi.h"
#include "platform/user.h"

namespace korvel::gui {

/// What the native windows of windows and views share.
struct NativeClass {
    /// The window class's name.
    const char* name;
    /// The class style.
    UINT style;
    /// The window procedure.
    WNDPROC procedure;
    /// The extra bytes of each window.
    int windowBytes;
};

/// Registers a class of the program's instance with the system's icon and arrow cursor and
/// background brush 5; callers register each class once per process.
ATOM registerNativeClass(const NativeClass& nativeClass);

/// A logical palette record of up to 256 entries in the layout CreatePalette reads.
struct LogicalPalette {
    /// The palette record's version.
    WORD version = 0x300;
    /// The entries in use.
    WORD entryCount = 0;
    /// The colours.
    PALETTEENTRY entries[256] = {};

    /// Makes a palette of the entries.
    HPALETTE create() const { return CreatePalette(reinterpret_cast<const LOGPALETTE*>(this)); }
};

/// The rectangle a paint covers, in client coordinates.
graphics::Rect paintArea(const PAINTSTRUCT& paint);

/// Runs the work of a window procedure. An exception escaping it is kept by the loop running on
/// the calling thread, which then ends, and the message counts as handled; on a thread without
/// a loop it goes on to the caller.
template <typename Work>
LRESULT guardedProcedure(Work&& work) {
    try {
        return work();
    } catch (...) {
        if (!application::Looper::keepFailure(std::current_exception())) {
            throw;
        }
        return 0;
    }
}

} // namespace korvel::gui
