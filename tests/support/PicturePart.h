#pragma once

#include "platform/testing/Picture.h"

namespace korvel::testing {

// The part of `whole` at (x, y) of `width` x `height`; all black when `whole` does not reach
// that far, as a window not yet of its size shows nothing there.
inline platform::testing::Picture partOf(const platform::testing::Picture& whole, int x, int y,
                                         int width, int height) {
    platform::testing::Picture part(width, height);
    if (whole.width < x + width || whole.height < y + height) {
        return part;
    }
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            part.set(column, row, whole.at(x + column, y + row));
        }
    }
    return part;
}

} // namespace korvel::testing
