#include "platform/testing/PaletteDevice.h"

#include <stdexcept>

namespace korvel::platform::testing {

// The palette of Windows' displays is the system's display mode, which no program can fake;
// the tests that need one skip on Windows.
FakePaletteDevice::FakePaletteDevice() {
    throw std::logic_error("a palette display cannot be faked on Windows");
}

FakePaletteDevice::~FakePaletteDevice() = default;

} // namespace korvel::platform::testing
