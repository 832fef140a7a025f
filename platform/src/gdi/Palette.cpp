/*
 * Manages logical palettes and maps their colours into the one system palette that the process
 * shares. A palette is created, selected into a device context and then realized, which copies its
 * colours into free system slots once and marks it realized until UnrealizeObject clears the mark.
 * All of this state lives in the GDI table under its lock. Code that already runs inside
 * withPalette or withDeviceContext therefore reaches the table directly, since taking the lock
 * again would deadlock.
 */
#include "platform/gdi.h"
#include "platform/kernel.h"

#include "gdi/GdiTable.h"

#include <algorithm>

using korvel::platform::DeviceContext;
using korvel::platform::GdiTable;
using korvel::platform::Palette;
using korvel::platform::staticColourCount;
using korvel::platform::systemPaletteSize;
using korvel::platform::withDeviceContext;
using korvel::platform::withPalette;

namespace {

inline constexpr WORD logicalPaletteVersion = 0x300;
// The static colours fill slots 0 to 9 and 246 to 255, which leaves the 236 slots from 10 to 245
// for logical colours.
inline constexpr UINT firstFreeEntry = staticColourCount / 2;
inline constexpr UINT freeEntries = systemPaletteSize - staticColourCount;

// Leaves peFlags out: the flags say how an entry is to be mapped, not what colour it has.
bool sameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// A null target asks for the size of the whole palette, whatever start and count say. Otherwise
// the count is cut at the end: start 250 and count 10 on 256 entries copy 6.
UINT copyEntries(const std::vector<PALETTEENTRY>& from, UINT start, UINT count, LPPALETTEENTRY to) {
    if (to == nullptr) {
        return static_cast<UINT>(from.size());
    }
    if (start >= from.size()) {
        return 0;
    }
    UINT copied = std::min<UINT>(count, static_cast<UINT>(from.size()) - start);
    std::copy_n(from.begin() + start, copied, to);
    return copied;
}

// Maps the colours of `palette` into the free part of the system palette; a foreground
// palette takes the free part over, a background one only adds to it. Colours already
// there are shared unless the entry asks for a slot of its own.
UINT mapIntoSystemPalette(GdiTable& table, const Palette& palette, bool background) {
    // Only the count goes back to zero. Old colours stay in their slots until overwritten, but the
    // search below stops at usedEnd and does not match them.
    if (!background) {
        table.systemPaletteUsed = 0;
    }
    auto& system = table.systemPalette;
    UINT mapped = 0;
    for (const PALETTEENTRY& entry : palette.entries) {
        if ((entry.peFlags & PC_EXPLICIT) != 0) {
            continue;
        }
        bool ownSlot = (entry.peFlags & (PC_NOCOLLAPSE | PC_RESERVED)) != 0;
        // Worked out anew for each entry, so a colour added earlier in this loop is shared too.
        // With 5 slots used, the search covers slots 0 to 14 and a new colour goes into slot 15.
        auto usedEnd = system.begin() + firstFreeEntry + table.systemPaletteUsed;
        auto present = [&entry](const PALETTEENTRY& e) { return sameColour(e, entry); };
        if (!ownSlot && (std::any_of(system.begin(), usedEnd, present) ||
                         std::any_of(system.end() - firstFreeEntry, system.end(), present))) {
            continue;
        }
        // Once the free part is full, the remaining entries get no slot, and the result counts
        // only those that were added.
        if (table.systemPaletteUsed == freeEntries) {
            break;
        }
        system[firstFreeEntry + table.systemPaletteUsed++] = {entry.peRed, entry.peGreen,
                                                              entry.peBlue, 0};
        ++mapped;
    }
    return mapped;
}

} // namespace

HGDIOBJ WINAPI GetStockObject(int object) {
    if (object != DEFAULT_PALETTE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiTable& table = GdiTable::instance();
    std::lock_guard guard(table.lock);
    return table.defaultPalette;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    auto handle = static_cast<HPALETTE>(object);
    return withPalette(handle, FALSE, [handle](Palette& palette) {
        if (palette.stock) {
            return TRUE;
        }
        GdiTable& table = GdiTable::instance();
        // A device context never keeps a deleted palette: it falls back to the default one.
        for (auto& [hdc, dc] : table.deviceContexts) {
            if (dc->palette == handle) {
                dc->palette = nullptr;
            }
        }
        // Destroys the record that `palette` refers to, so nothing may use the reference after
        // this.
        table.palettes.erase(handle);
        return TRUE;
    });
}

BOOL WINAPI UnrealizeObject(HGDIOBJ object) {
    return withPalette(static_cast<HPALETTE>(object), FALSE, [](Palette& palette) {
        palette.realized = false;
        return TRUE;
    });
}

HPALETTE WINAPI CreatePalette(const LOGPALETTE* logical) {
    if (logical == nullptr || logical->palVersion != logicalPaletteVersion ||
        logical->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto palette = std::make_unique<Palette>();
    // The entries are copied, so the caller may free or change its LOGPALETTE afterwards.
    palette->entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
    auto handle = reinterpret_cast<HPALETTE>(palette.get());
    GdiTable& table = GdiTable::instance();
    std::lock_guard guard(table.lock);
    table.palettes.emplace(handle, std::move(palette));
    return handle;
}

UINT WINAPI GetPaletteEntries(HPALETTE handle, UINT start, UINT count, LPPALETTEENTRY entries) {
    return withPalette(handle, 0u, [=](Palette& palette) {
        return copyEntries(palette.entries, start, count, entries);
    });
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE handle, BOOL forceBackground) {
    // Takes the lock once by hand because two records, the device context and the palette, must be
    // found and used together.
    GdiTable& table = GdiTable::instance();
    std::lock_guard guard(table.lock);
    DeviceContext* dc = table.findDeviceContext(hdc);
    Palette* palette = table.findPalette(handle);
    if (dc == nullptr || palette == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Null in the record stands for the default palette, but callers get its real handle, which
    // they can pass back later to restore the selection.
    HPALETTE previous = dc->palette != nullptr ? dc->palette : table.defaultPalette;
    dc->palette = palette->stock ? nullptr : handle;
    dc->paletteInBackground = forceBackground != FALSE;
    return previous;
}

UINT WINAPI RealizePalette(HDC hdc) {
    return withDeviceContext(hdc, GDI_ERROR, [](DeviceContext& dc) -> UINT {
        GdiTable& table = GdiTable::instance();
        if (!table.isPaletteDevice(dc)) {
            return 0;
        }
        // The lookup cannot come back null: DeleteObject resets each device context that uses the
        // palette it removes, and leaves the default palette in place.
        Palette& palette =
            *table.findPalette(dc.palette != nullptr ? dc.palette : table.defaultPalette);
        // The mark belongs to the palette, not to the device context, so realizing it through a
        // second device context also returns 0.
        if (palette.realized) {
            return 0;
        }
        palette.realized = true;
        return mapIntoSystemPalette(table, palette, dc.paletteInBackground);
    });
}

UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries) {
    return withDeviceContext(hdc, 0u, [=](DeviceContext& dc) -> UINT {
        GdiTable& table = GdiTable::instance();
        if (!table.isPaletteDevice(dc)) {
            return 0;
        }
        return copyEntries(table.systemPalette, start, count, entries);
    });
}
