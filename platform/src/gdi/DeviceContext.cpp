/*
 * Creates, finds and removes the records behind device context handles. A handle is its record's
 * address, and one counts as live only while the GDI table holds it as a key.
 */
#include "gdi/DeviceContext.h"

#include "gdi/GdiTable.h"
#include "wgl/Wgl.h"

namespace korvel::platform {

HDC createDeviceContext(WindowRecord* window, Display* display, int screen, ::Window drawable,
                        VisualID visual) {
    auto dc = std::make_unique<DeviceContext>();
    dc->window = window;
    dc->display = display;
    dc->screen = screen;
    dc->drawable = drawable;
    dc->visual = visual;
    HDC handle = reinterpret_cast<HDC>(dc.get());
    GdiTable& table = GdiTable::instance();
    std::lock_guard guard(table.lock);
    table.deviceContexts.emplace(handle, std::move(dc));
    return handle;
}

void destroyDeviceContext(HDC hdc) {
    // Runs while the record is still listed and before the non-recursive lock is taken, so the
    // release can itself look the handle up.
    releaseCurrentContextOn(hdc);
    GdiTable& table = GdiTable::instance();
    std::lock_guard guard(table.lock);
    table.deviceContexts.erase(hdc);
}

DeviceContext* findDeviceContext(HDC hdc) {
    GdiTable& table = GdiTable::instance();
    std::lock_guard guard(table.lock);
    return table.findDeviceContext(hdc);
}

void fakePaletteDevice(bool on) {
    GdiTable& table = GdiTable::instance();
    std::lock_guard guard(table.lock);
    table.fakedPaletteDevices += on ? 1 : -1;
}

} // namespace korvel::platform
