// What one input message costs from the window procedure to a view's hook: decoding it into an
// event alone, and the whole route of a pointer move and a key press sent to a view's child
// window on the loop thread, beside the same messages sent to a window that only passes them
// to the default procedure.

#include "Display.h"

#include "korvel/gui/Input.h"
#include "korvel/gui/View.h"
#include "korvel/gui/Window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using korvel::gui::Window;
namespace input = korvel::gui::input;

struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

constexpr Sent inputs[] = {
    {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 30)},
    {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 30)},
    {WM_KEYDOWN, VK_LEFT, 1},
    {WM_KEYDOWN, VK_LEFT, 1 | (1 << 30)},
    {WM_CHAR, 'a', 1},
    {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0},
};

void decodeEvent(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const Sent& sent = inputs[next++ % std::size(inputs)];
        benchmark::DoNotOptimize(input::decode(sent.message, sent.wParam, sent.lParam));
    }
}
BENCHMARK(decodeEvent);

// Sends the inputs in turn to the window `target(window)` names, on the loop thread of an open
// window holding one plain view.
template <typename Target>
void sendOnLoop(benchmark::State& state, Target target) {
    Window window;
    auto* view = new korvel::gui::View({0.0f, 0.0f, 100.0f, 100.0f});
    window.setSize({120.0f, 120.0f});
    window.addView(view);
    view->release();
    if (!window.show()) {
        state.SkipWithError("the window did not open on the X display");
        return;
    }
    window.runOnLoop([&] {
        HWND hwnd = target(*view);
        std::size_t next = 0;
        for (auto _ : state) {
            const Sent& sent = inputs[next++ % std::size(inputs)];
            benchmark::DoNotOptimize(SendMessageA(hwnd, sent.message, sent.wParam, sent.lParam));
        }
        if (hwnd != view->getHwnd()) {
            DestroyWindow(hwnd);
        }
    });
    window.close();
}

void routeToView(benchmark::State& state) {
    sendOnLoop(state, [](korvel::gui::View& view) { return view.getHwnd(); });
}
BENCHMARK(routeToView)->UseRealTime();

void sendToDefaultProcedure(benchmark::State& state) {
    sendOnLoop(state, [](korvel::gui::View&) {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "korvel::bench::input";
        RegisterClassExA(&windowClass);
        return CreateWindowExA(0, windowClass.lpszClassName, "bare", WS_POPUP, 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
    });
}
BENCHMARK(sendToDefaultProcedure)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return korvel::bench::runOnDisplay(argc, argv);
}
