#pragma once

// A GL context for the benchmarks that draw or upload without showing anything.

#include "Display.h"
#include "GlTestWindow.h"

#include "platform/windows.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace korvel::bench {

// A hidden window whose GL context is current on the calling thread while the object lives.
class CurrentContext {
public:
    // The frame buffer's buffers: colour alone, or those the demonstration's view asks for.
    enum Buffers { ColorOnly, DemoBuffers };

    explicit CurrentContext(int width = 64, int height = 64, Buffers buffers = ColorOnly)
        : window({.width = width,
                  .height = height,
                  .format = buffers == DemoBuffers ? testing::glFormat(24, 8, 24, 8)
                                                   : testing::glFormat(24)}) {
        current = window.ready() && window.bind();
    }

    bool isCurrent() const { return current; }

    bool ready(benchmark::State& state) const {
        if (!current) {
            state.SkipWithError("no window with a GL context on the X display");
            return false;
        }
        return true;
    }

private:
    testing::GlTestWindow window;
    bool current = false;
};

} // namespace korvel::bench
