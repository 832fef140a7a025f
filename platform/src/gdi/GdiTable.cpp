#include "gdi/GdiTable.h"

#include <X11/Xutil.h>

namespace korvel::platform {

namespace {

// The colours a palette display reserves, half at each end of its palette.
constexpr PALETTEENTRY staticColours[staticColourCount] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

} // namespace

GdiTable::GdiTable() : systemPalette(systemPaletteSize, PALETTEENTRY{0, 0, 0, 0}) {
    constexpr UINT half = staticColourCount / 2;
    for (UINT i = 0; i < half; ++i) {
        systemPalette[i] = staticColours[i];
        systemPalette[systemPaletteSize - half + i] = staticColours[half + i];
    }
    auto stock = std::make_unique<Palette>();
    stock->entries.assign(std::begin(staticColours), std::end(staticColours));
    stock->stock = true;
    defaultPalette = reinterpret_cast<HPALETTE>(stock.get());
    palettes.emplace(defaultPalette, std::move(stock));
}

GdiTable& GdiTable::instance() {
    // Never destroyed: static objects may still release GDI objects while the process exits.
    static GdiTable* table = new GdiTable;
    return *table;
}

DeviceContext* GdiTable::findDeviceContext(HDC hdc) {
    auto found = deviceContexts.find(hdc);
    return found == deviceContexts.end() ? nullptr : found->second.get();
}

Palette* GdiTable::findPalette(HPALETTE palette) {
    auto found = palettes.find(palette);
    return found == palettes.end() ? nullptr : found->second.get();
}

bool GdiTable::isPaletteDevice(const DeviceContext& dc) {
    if (fakedPaletteDevices > 0) {
        return true;
    }
    XVisualInfo request{};
    request.visualid = dc.visual;
    int count = 0;
    XVisualInfo* info = XGetVisualInfo(dc.display, VisualIDMask, &request, &count);
    if (info == nullptr) {
        return false;
    }
    // Indexed visuals with a writable colour map are what a palette display is.
    bool indexed = info->c_class == PseudoColor || info->c_class == GrayScale;
    XFree(info);
    return indexed;
}

} // namespace korvel::platform
