// The gallery beside the demonstration, both running at 20 frames per second in demo/assets
// under the X server of $DISPLAY: the CPU time of all their threads per control drawn. A
// control drawn is one view of the Root drawn in one frame, so each program's CPU time in a
// second is divided by its 20 frames and by the views its Root holds: the demonstration's
// eight (three buttons, the picture and four lines of text), and the gallery's, counted by
// building it here as the program builds it (the cube's panel and the views in it among them).

#include "CurrentContext.h"
#include "Gallery.h"
#include "RatioReporter.h"
#include "RunningProgram.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/Panel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

using korvel::bench::Program;

constexpr Program Demo{KORVEL_DEMO_PROGRAM, "Korvel", nullptr};
constexpr Program Gallery{KORVEL_GALLERY_PROGRAM, "Korvel gallery", nullptr};
constexpr int FramesPerSecond = 20;
constexpr int DemoViews = 8;

// The views of `list` and of the panels among them, at any depth.
int viewsIn(const korvel::container::Chain<korvel::gui3d::View>& list) {
    int views = 0;
    for (const korvel::gui3d::View* view : list) {
        ++views;
        if (const auto* panel = dynamic_cast<const korvel::gui3d::Panel*>(view)) {
            views += viewsIn(panel->getViews());
        }
    }
    return views;
}

// The views of the gallery's Root and its panels, or 0 when it cannot be built here.
int galleryViews() {
    using korvel::gallery::Gallery;
    korvel::bench::CurrentContext gl(static_cast<int>(Gallery::Size.width),
                                     static_cast<int>(Gallery::Size.height));
    if (!gl.isCurrent()) {
        return 0;
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(korvel::bench::demoAssets());
    int views = 0;
    {
        korvel::gallery::Gallery gallery;
        auto root = std::make_unique<korvel::gui3d::Root>(korvel::graphics3d::Context::current());
        gallery.build(*root);
        views = viewsIn(root->getViews());
    }
    std::filesystem::current_path(before);
    return views;
}

int galleryViewCount = 0;

void demoCpuPerControl(benchmark::State& state) {
    korvel::bench::cpuPerSecond(state, Demo, FramesPerSecond * DemoViews);
    state.counters["controls"] = DemoViews;
}

void galleryCpuPerControl(benchmark::State& state) {
    if (galleryViewCount == 0) {
        state.SkipWithError("the gallery could not be built to count its views");
        return;
    }
    korvel::bench::cpuPerSecond(state, Gallery, FramesPerSecond * galleryViewCount);
    state.counters["controls"] = galleryViewCount;
}

BENCHMARK(demoCpuPerControl)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(galleryCpuPerControl)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!korvel::bench::hasDisplay()) {
        return 1;
    }
    galleryViewCount = galleryViews();
    return korvel::bench::runWithRatios(
        argc, argv,
        {{"CPU per control drawn at 20 frames per second, gallery / demonstration",
          "galleryCpuPerControl", "demoCpuPerControl"}});
}
