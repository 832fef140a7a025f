/*
 * Checks the timing and stopping of Ticker by counting ticks. CountingTicker numbers its ticks
 * from 1 on the ticker thread, and awaitTick() blocks the test until a given number has been
 * reached. The count runs on across restarts, so a test that restarts a ticker waits for a number
 * relative to the old count.
 */
#include "korvel/system/Ticker.h"
#include "korvel/system/Signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace korvel::system {
namespace {

// Counts its ticks and sets `reached` at the tick numbered `target`.
class CountingTicker : public Ticker {
public:
    // The thread calls the tick() defined here, so it has to end before this override and the
    // members it uses are gone.
    ~CountingTicker() override { stop(); }

    void tick() override {
        int now = ticks.fetch_add(1) + 1;
        if (onTick) {
            onTick(now);
        }
        if (now == target.load()) {
            reached.set();
        }
    }

    void awaitTick(int number) {
        reached.reset();
        // The order matters: tick() counts first and then reads target, while this stores target
        // first and then reads the count, so at least one side sees the other. A number already
        // reached returns without waiting.
        target.store(number);
        if (ticks.load() < number) {
            reached.wait();
        }
    }

    std::atomic<int> ticks{0};
    std::atomic<int> target{-1};
    Signal reached;
    std::function<void(int)> onTick;
};

constexpr int tenMinutes = 600000;

TEST(Ticker, ANewTickerIsStopped) {
    CountingTicker ticker;
    EXPECT_EQ(ticker.getPeriod(), 1000);
    EXPECT_FALSE(ticker.isRunning());
    EXPECT_FALSE(ticker.getThread().isStarted());
    ticker.stop();
    EXPECT_EQ(ticker.ticks.load(), 0);
    EXPECT_STREQ(ticker.getClassName().c_str(), "Object:Ticker");
    EXPECT_STREQ(ticker.getThread().getClassName().c_str(), "Object:Thread:TickerThread");
}

// With a period of ten minutes, only an immediate first tick lets these tests finish.
TEST(Ticker, TheFirstTickFollowsAtOnce) {
    CountingTicker ticker;
    ticker.setPeriod(tenMinutes);
    EXPECT_FALSE(ticker.isRunning()) << "setPeriod only stores the value";
    ticker.start();
    EXPECT_TRUE(ticker.isRunning());
    EXPECT_TRUE(ticker.getThread().isStarted());
    ticker.awaitTick(1);
    // The thread may already be in its ten-minute wait, which the new period has to cut short for
    // tick 6 to come.
    ticker.setPeriod(2);
    ticker.awaitTick(6);
    ticker.stop();
    EXPECT_FALSE(ticker.isRunning());
    EXPECT_FALSE(ticker.getThread().isStarted()) << "stop() waits for the ticker thread";
    int ticks = ticker.ticks.load();
    Sleep(20);
    EXPECT_EQ(ticker.ticks.load(), ticks) << "no tick after stop()";
}

TEST(Ticker, RestartsAfterStop) {
    CountingTicker ticker;
    ticker.setPeriod(2);
    ticker.start();
    ticker.awaitTick(3);
    ticker.stop();
    int ticks = ticker.ticks.load();
    ticker.setPeriod(tenMinutes);
    ticker.start();
    ticker.awaitTick(ticks + 1);
    EXPECT_TRUE(ticker.getThread().isStarted());
}

TEST(Ticker, StopsFromInsideTick) {
    CountingTicker ticker;
    Signal stopped;
    ticker.onTick = [&](int number) {
        if (number == 3) {
            // On the ticker thread stop() cannot wait for that same thread to end, so the test
            // polls for the end itself.
            ticker.stop();
            stopped.set();
        }
    };
    ticker.setPeriod(1);
    ticker.start();
    stopped.wait();
    while (ticker.getThread().isStarted()) {
        Sleep(1);
    }
    Sleep(20);
    EXPECT_EQ(ticker.ticks.load(), 3);
    EXPECT_FALSE(ticker.isRunning());
}

TEST(Ticker, DestroyingARunningTickerStopsIt) {
    Ticker ticker;
    ticker.setPeriod(1);
    ticker.start();
    Sleep(5);
}

} // namespace
} // namespace korvel::system
