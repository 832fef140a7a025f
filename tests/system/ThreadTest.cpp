/*
 * Checks how Thread objects stand for running threads: the main thread and foreign threads get one
 * through Thread::current(), while framework threads are started, joined and restarted.
 * GatedThread lets a test hold a run at a known point: the run sets entered, waits for gate, then
 * calls onRun. A test that runs it again has to reset entered first, or it would take the last
 * run's signal for the new one.
 */
#include "TestThreads.h"

#include "korvel/io/IOException.h"
#include "korvel/system/Signal.h"
#include "korvel/system/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

namespace korvel::system {
namespace {

using korvel::testing::FunctionThread;
using korvel::testing::runOnForeignThread;

TEST(Thread, TheMainThreadIsAdoptedBeforeMain) {
    Thread* main = Thread::current();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Thread::current(), main);
    EXPECT_EQ(main->getId(), GetCurrentThreadId());
    EXPECT_FALSE(main->isStarted());
    EXPECT_FALSE(main->join()) << "a thread cannot join itself";
    EXPECT_TRUE(main->start(true)) << "an adopted thread starts nothing";
    EXPECT_FALSE(main->isStarted());
    EXPECT_STREQ(main->getClassName().c_str(), "Object:Thread");
}

TEST(Thread, AForeignThreadIsAdoptedOnFirstDemand) {
    Thread* main = Thread::current();
    Thread* first = nullptr;
    Thread* second = nullptr;
    DWORD id = 0;
    DWORD firstId = 0;
    bool joinedItself = true;
    runOnForeignThread([&] {
        first = Thread::current();
        second = Thread::current();
        id = GetCurrentThreadId();
        firstId = first->getId();
        joinedItself = first->join();
        // The extra reference keeps the object alive after its thread has ended, so the test can
        // still call it below; release() at the end gives it back.
        first->acquire();
    });
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, main);
    EXPECT_EQ(second, first);
    EXPECT_EQ(firstId, id);
    EXPECT_FALSE(joinedItself);
    EXPECT_FALSE(first->join()) << "an adopted thread is never started";
    first->release();
}

// Each ended thread's record leaves the registry: none is handed to a later thread, and each
// reports that no thread runs. References kept here keep every object distinct.
TEST(Thread, AnAdoptedThreadsRecordGoesWhenTheThreadEnds) {
    constexpr int threadCount = 20000;
    std::vector<Thread*> adopted(threadCount);
    for (Thread*& thread : adopted) {
        runOnForeignThread([&thread] {
            thread = Thread::current();
            thread->acquire();
        });
    }
    std::vector<Thread*> sorted = adopted;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(std::count_if(adopted.begin(), adopted.end(),
                            [](Thread* thread) { return thread->getId() != 0; }),
              0);
    for (Thread* thread : adopted) {
        thread->release();
    }
}

// A thread whose run() waits at a gate and reports what it saw.
class GatedThread : public Thread {
public:
    explicit GatedThread(Signal* destroyed = nullptr) : destroyed(destroyed) {}
    ~GatedThread() override {
        if (destroyed != nullptr) {
            destroyed->set();
        }
    }

    // The plain results are written before entered is set, so a test that has waited on entered
    // may read them while the run is held at the gate.
    bool run() override {
        ++runs;
        sawItself = Thread::current() == this;
        // Called on the thread itself, join() must return false at once; waiting for its own end
        // would hang.
        joinedItself = join();
        entered.set();
        gate.wait();
        // Long enough for a join that follows the gate at once to find the thread running.
        Sleep(linger);
        if (onRun) {
            onRun();
        }
        return true;
    }

    std::atomic<int> runs{0};
    bool sawItself = false;
    bool joinedItself = true;
    Signal entered;
    Signal gate;
    std::function<void()> onRun;
    DWORD linger = 0;

private:
    Signal* destroyed;
};

TEST(Thread, StartRunAndJoin) {
    GatedThread thread;
    // join() returns false for a run that is already over, so the 100 ms keep the run alive long
    // enough for the join after gate.set() to return true.
    thread.linger = 100;
    EXPECT_FALSE(thread.join()) << "never started";
    EXPECT_EQ(thread.getId(), 0u);

    EXPECT_TRUE(thread.start(true));
    EXPECT_TRUE(thread.isStarted()) << "start(true) returns once the thread runs";
    EXPECT_NE(thread.getId(), 0u);
    EXPECT_TRUE(thread.start(true)) << "a running thread is not started twice";
    thread.entered.wait();
    EXPECT_EQ(thread.runs.load(), 1);
    EXPECT_TRUE(thread.sawItself);
    EXPECT_FALSE(thread.joinedItself);

    thread.gate.set();
    EXPECT_TRUE(thread.join());
    EXPECT_FALSE(thread.isStarted());
    EXPECT_EQ(thread.getId(), 0u);
    EXPECT_FALSE(thread.join()) << "already finished";

    thread.entered.reset();
    // gate is still set from the first run and would let the second one pass unheld.
    thread.gate.reset();
    EXPECT_TRUE(thread.start(false));
    thread.entered.wait();
    thread.gate.set();
    EXPECT_TRUE(thread.join());
    EXPECT_EQ(thread.runs.load(), 2) << "an idle thread can be started anew";
}

TEST(Thread, AThreadOutlivesItsCreatorsReference) {
    Signal destroyed;
    auto* thread = new GatedThread(&destroyed);
    thread->start(true);
    // The started thread holds a reference of its own, so this release leaves the object alive,
    // and the run blocked at the gate keeps it so for the next check.
    thread->release();
    EXPECT_FALSE(destroyed.isSet());
    thread->gate.set();
    destroyed.wait();
    EXPECT_TRUE(destroyed.isSet()) << "the thread's end dropped the last reference";
}

TEST(Thread, AThrowingRunEndsLikeAReturningOne) {
    // The thrown int has no base class, so a handler for exception types alone would let it escape
    // the run.
    std::function<void()> throwers[] = {
        [] { throw io::FileNotFoundException(); },
        [] { throw object::Exception("failed"); },
        [] { throw 42; },
    };
    GatedThread thread;
    thread.gate.set();
    for (const auto& thrower : throwers) {
        thread.onRun = thrower;
        thread.entered.reset();
        ASSERT_TRUE(thread.start(true));
        thread.entered.wait();
        // The run may be over by now, so awaitEnd() has to return true in that case too, unlike
        // join().
        EXPECT_TRUE(thread.awaitEnd());
        EXPECT_FALSE(thread.isStarted());
        EXPECT_EQ(thread.getId(), 0u);
    }
    EXPECT_EQ(thread.runs.load(), 3);
}

// The last run may still be in its clean-up when isStarted() turns false; a start then must
// not race that clean-up for the object's count and registry link.
TEST(Thread, RestartsAsSoonAsTheLastRunHasEnded) {
    std::atomic<int> runs{0};
    FunctionThread thread([&] { runs.fetch_add(1); });
    constexpr int rounds = 500;
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(thread.start(true));
        // Spinning without a pause makes the next start() follow the end of the run closely, which
        // is the moment under test.
        while (thread.isStarted()) {
        }
    }
    EXPECT_TRUE(thread.awaitEnd());
    EXPECT_EQ(runs.load(), rounds);
}

TEST(Thread, FrameworkThreadsAreFoundByTheirOwnCurrent) {
    Thread* seen = nullptr;
    FunctionThread thread([&] { seen = Thread::current(); });
    thread.start(true);
    // Waiting for the end orders the write of seen before the read below.
    thread.awaitEnd();
    EXPECT_EQ(seen, &thread);
}

} // namespace
} // namespace korvel::system
