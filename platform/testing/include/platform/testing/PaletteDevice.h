#pragma once

namespace korvel::platform::testing {

// While one exists, every device context reports a palette display of 256 colours with 20
// reserved ones, so that code for palette displays can run on a TrueColor X server.
class FakePaletteDevice {
public:
    FakePaletteDevice();
    ~FakePaletteDevice();
    FakePaletteDevice(const FakePaletteDevice&) = delete;
    FakePaletteDevice& operator=(const FakePaletteDevice&) = delete;
};

} // namespace korvel::platform::testing
