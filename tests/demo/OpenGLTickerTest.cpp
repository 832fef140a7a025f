#include "../gui/GuiTest.h"

#include "OpenGLTicker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace korvel::demo {
namespace {

// A ticker that counts its ticks and what they returned.
class CountingTicker : public OpenGLTicker {
public:
    using OpenGLTicker::OpenGLTicker;
    ~CountingTicker() override { stop(); }

    void tick() override {
        ticks.fetch_add(1);
        if (repaint()) {
            marked.fetch_add(1);
        }
    }

    std::atomic<int> ticks{0};
    std::atomic<int> marked{0};
};

TEST(OpenGLTickerTest, ATickWithTheViewInNoWindowMarksNothing) {
    auto* view = new gui::View({0.0f, 0.0f, 10.0f, 10.0f});
    OpenGLTicker ticker(view);
    EXPECT_FALSE(ticker.repaint());
    EXPECT_STREQ(ticker.getClassName().c_str(), "Object:Ticker:OpenGLTicker");
    view->release();
}

class OpenGLTickerPaintTest : public gui::testing::RecordingWindowFixture {
protected:
    void SetUp() override { setUpOpen({200.0f, 100.0f}, {0.0f, 0.0f, 200.0f, 100.0f}); }

    int draws() {
        int count = 0;
        window.onLoop([&] { count = static_cast<int>(view->callsOf("draw").size()); });
        return count;
    }
};

// Each tick asks for one repaint of the view and several pending requests make one paint,
// so a 50 ms ticker repaints at most 20 times a second.
TEST_F(OpenGLTickerPaintTest, EveryTickRepaintsTheViewAtMostOnce) {
    auto start = std::chrono::steady_clock::now();
    int before = draws();
    {
        CountingTicker ticker(view);
        ticker.setPeriod(50);
        ticker.start();
        ASSERT_TRUE(window.waitFor([&] { return draws() - before >= 5; }));
        ticker.stop();
        window.settle();
        int painted = draws() - before;
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(ticker.marked.load(), ticker.ticks.load());
        EXPECT_LE(painted, ticker.ticks.load());
        EXPECT_LE(painted, 20.0 * seconds + 1.0);
    }
    int stopped = draws();
    window.settle();
    EXPECT_EQ(draws(), stopped) << "no paint after the ticker has stopped";
}

} // namespace
} // namespace korvel::demo
