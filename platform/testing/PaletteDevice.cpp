/*
 * Scope guard that turns the fake palette device on at construction and off at destruction.
 */
#include "platform/testing/PaletteDevice.h"

#include "gdi/DeviceContext.h"

namespace korvel::platform::testing {

FakePaletteDevice::FakePaletteDevice() {
    fakePaletteDevice(true);
}

FakePaletteDevice::~FakePaletteDevice() {
    fakePaletteDevice(false);
}

} // namespace korvel::platform::testing
