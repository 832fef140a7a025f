/*
 * Checks the ownership rules of Mutex and the manual-reset behaviour of Signal, first on one
 * thread and then across several. Helper threads report through captured locals; the plain ones
 * are read after the thread that wrote them has been waited for.
 */
#include "TestThreads.h"

#include "korvel/system/Mutex.h"
#include "korvel/system/Signal.h"

#include <gtest/gtest.h>

#include <atomic>

namespace korvel::system {
namespace {

using korvel::testing::runOnForeignThread;

TEST(Mutex, LockAndUnlockOnOneThread) {
    Mutex mutex;
    EXPECT_FALSE(mutex.isLocked());
    mutex.lock();
    EXPECT_TRUE(mutex.isLocked());
    EXPECT_TRUE(mutex.unlock());
    EXPECT_FALSE(mutex.isLocked());
    EXPECT_FALSE(mutex.unlock()) << "unlocked a mutex nobody holds";
    EXPECT_STREQ(mutex.getClassName().c_str(), "Object:Mutex");
}

TEST(Mutex, OnlyTheOwnerCanUnlock) {
    Mutex mutex;
    mutex.lock();
    // Starts as true so that a call that never ran fails the check too.
    bool unlockedElsewhere = true;
    runOnForeignThread([&] { unlockedElsewhere = mutex.unlock(); });
    EXPECT_FALSE(unlockedElsewhere);
    EXPECT_TRUE(mutex.isLocked()) << "a refused unlock leaves the owner's lock on record";
    EXPECT_TRUE(mutex.unlock()) << "the owner still holds it";
    EXPECT_FALSE(mutex.isLocked());
}

TEST(Mutex, ExcludesOtherThreads) {
    Mutex mutex;
    // The int is not atomic, so the mutex alone keeps increments from being lost between the two
    // threads; the total must be 2 * 20000 = 40000.
    int counter = 0;
    constexpr int rounds = 20000;
    auto body = [&] {
        for (int i = 0; i < rounds; ++i) {
            mutex.lock();
            ++counter;
            mutex.unlock();
        }
    };
    korvel::testing::runOnTwoThreads(body);
    EXPECT_EQ(counter, 2 * rounds);
}

TEST(Signal, SetResetAndWaitOnOneThread) {
    Signal signal;
    EXPECT_FALSE(signal.isSet());
    signal.reset();
    EXPECT_FALSE(signal.isSet());
    EXPECT_FALSE(signal.wait(1)) << "a timed wait on a signal nobody sets runs out";
    signal.set();
    signal.wait();
    EXPECT_TRUE(signal.isSet()) << "waiting does not consume a manual-reset signal";
    EXPECT_TRUE(signal.wait(0));
    signal.set();
    signal.reset();
    EXPECT_FALSE(signal.isSet()) << "two sets are undone by one reset";
    EXPECT_STREQ(signal.getClassName().c_str(), "Object:Signal");
}

TEST(Signal, WakesEveryWaiterAndCanBeReused) {
    Signal go;
    Signal done;
    std::atomic<int> woken{0};
    auto waiter = [&] {
        go.wait();
        EXPECT_TRUE(go.isSet());
        // fetch_add returns the value before the addition, so the second waiter gets 1 and sets
        // done; the third, later on, gets 2 and leaves it alone.
        if (woken.fetch_add(1) == 1) {
            done.set();
        }
    };
    korvel::testing::runOnTwoThreads(waiter, [&] {
        go.set();
        done.wait();
    });
    EXPECT_EQ(woken.load(), 2);

    // go is still set from the first round, so without this reset the third waiter would pass
    // straight through.
    go.reset();
    korvel::testing::FunctionThread third(waiter);
    third.start(true);
    EXPECT_TRUE(third.isStarted()) << "a reset signal holds the next waiter";
    EXPECT_EQ(woken.load(), 2);
    go.set();
    third.awaitEnd();
    EXPECT_EQ(woken.load(), 3);
}

} // namespace
} // namespace korvel::system
