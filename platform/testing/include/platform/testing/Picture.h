#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel::platform::testing {

// Red, green and blue bytes, row after row from the top.
struct Picture {
    Picture() = default;
    Picture(int width, int height)
        : width(width), height(height), rgb(static_cast<std::size_t>(width) * height * 3) {}

    std::array<int, 3> at(int x, int y) const;
    void set(int x, int y, const std::array<int, 3>& color);

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Writes `picture` as an 8-bit RGB PNG file; on failure the reason is in `error`.
bool writePng(const Picture& picture, const std::string& path, std::string& error);

} // namespace korvel::platform::testing
