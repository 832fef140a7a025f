#pragma once

// The GDI objects alive in the process. One lock guards the table and every record in it.

#include "gdi/DeviceContext.h"
#include "kernel/TableLookup.h"
#include "platform/kernel.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace korvel::platform {

struct Palette {
    std::vector<PALETTEENTRY> entries;
    bool realized = false;
    bool stock = false; // the default palette, which DeleteObject leaves alone
};

inline constexpr UINT systemPaletteSize = 256;
inline constexpr UINT staticColourCount = 20;

struct GdiTable {
    std::mutex lock;
    std::unordered_map<HDC, std::unique_ptr<DeviceContext>> deviceContexts;
    std::unordered_map<HPALETTE, std::unique_ptr<Palette>> palettes;
    // What a palette display has mapped: the static colours at both ends, logical colours
    // between them.
    std::vector<PALETTEENTRY> systemPalette;
    UINT systemPaletteUsed = 0;
    HPALETTE defaultPalette = nullptr;
    int fakedPaletteDevices = 0;

    static GdiTable& instance();
    GdiTable();
    GdiTable(const GdiTable&) = delete;
    GdiTable& operator=(const GdiTable&) = delete;

    // The lookups expect `lock` to be held.
    DeviceContext* findDeviceContext(HDC hdc);
    Palette* findPalette(HPALETTE palette);
    bool isPaletteDevice(const DeviceContext& dc);
};

// Runs `action` on the record of `hdc` under the table's lock; `failure` for a bad handle.
template <typename Result, typename Action>
Result withDeviceContext(HDC hdc, Result failure, Action action) {
    return withRecord(GdiTable::instance(), &GdiTable::findDeviceContext, hdc, ERROR_INVALID_HANDLE,
                      failure, action);
}

// The same for the palette `palette`.
template <typename Result, typename Action>
Result withPalette(HPALETTE palette, Result failure, Action action) {
    return withRecord(GdiTable::instance(), &GdiTable::findPalette, palette, ERROR_INVALID_HANDLE,
                      failure, action);
}

} // namespace korvel::platform
