/*
 * Tests a Looper's life from run to quit or destruction, and what becomes of messages sent before,
 * during and after it. TestLooper records on the loop thread what it handles, and the test thread
 * reads those records once a signal or the thread's end shows that the loop has written them. The
 * fixture compares message pool use before and after each of its tests, so a message that is never
 * given back fails the test even where the body checks only codes.
 */
#include "../system/TestThreads.h"
#include "PoolUse.h"
#include "TestEnvironment.h"

#include "korvel/application/Looper.h"
#include "korvel/system/Signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace korvel::application {
namespace {

// A looper that records, on its loop thread, the codes it handles; `onMessage` runs inside
// the handling and `handled` is set once `expected` messages have arrived.
class TestLooper : public Looper {
public:
    // The loop must end before the members it touches go.
    ~TestLooper() override { quit(); }

    bool handleMessage(Message* message) override {
        // Recorded before the callback runs, so a message whose callback quits the loop still
        // shows up in the codes. The signal comes last, so a waiting test also sees what the
        // callback did.
        codes.push_back(message->what);
        threads.push_back(system::Thread::current());
        if (onMessage) {
            onMessage(message);
        }
        if (static_cast<int>(codes.size()) == expected) {
            handled.set();
        }
        return true;
    }

    // The count is a total since the looper was made, as codes is never cleared. Call it before
    // sending, since the loop thread reads `expected` without a lock.
    void expect(int count) {
        handled.reset();
        expected = count;
    }

    // Written by the loop thread without a lock: read it only after waiting on `handled` or for
    // the thread to end.
    std::vector<int> codes;
    std::vector<system::Thread*> threads;
    std::function<void(Message*)> onMessage;
    system::Signal handled;
    // No size equals -1, so `handled` stays unset until a test calls expect.
    int expected = -1;
};

class LooperTest : public ::testing::Test {
protected:
    void SetUp() override { before = messagePoolUse(); }
    void TearDown() override {
        // The loop must have ended before the pools are compared, or a message still in use would
        // count as missing.
        looper.quit();
        EXPECT_EQ(messagePoolUse(), before) << "a message went missing";
    }

    TestLooper looper;
    MessagePoolUse before{};
};

TEST_F(LooperTest, DeliversInOrderOnTheLoopThread) {
    EXPECT_FALSE(looper.quit()) << "no loop runs yet";
    looper.expect(3);
    ASSERT_TRUE(looper.run());
    system::Thread* loopThread = looper.getThread();
    ASSERT_NE(loopThread, nullptr);
    EXPECT_STREQ(loopThread->getClassName().c_str(), "Object:Thread:LooperThread");
    EXPECT_FALSE(looper.run()) << "a second run starts nothing";
    EXPECT_EQ(looper.getThread(), loopThread);

    EXPECT_TRUE(looper.send(1));
    EXPECT_TRUE(looper.send(2));
    EXPECT_TRUE(looper.send(3));
    looper.handled.wait();
    EXPECT_EQ(looper.codes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(looper.threads, (std::vector<system::Thread*>(3, loopThread)));
    EXPECT_TRUE(looper.canPost());
    EXPECT_STREQ(looper.getClassName().c_str(), "Object:Handler:Messenger:Looper");
}

TEST_F(LooperTest, QuitFromOutsideWaitsForTheLoopToEnd) {
    ASSERT_TRUE(looper.run());
    EXPECT_TRUE(looper.quit());
    EXPECT_EQ(looper.getThread(), nullptr);
    EXPECT_FALSE(looper.send(1)) << "no thread to send to";
    EXPECT_FALSE(looper.quit());

    looper.expect(1);
    ASSERT_TRUE(looper.run()) << "a looper runs again after quitting";
    EXPECT_TRUE(looper.send(4));
    looper.handled.wait();
    EXPECT_EQ(looper.codes, std::vector<int>{4});
}

// A handler runs on the loop thread, so quit cannot wait there for that thread to end. It still
// returns true, but the looper keeps the thread, which is why a later run is refused.
TEST_F(LooperTest, QuitFromInsideAHandlerEndsAfterTheMessage) {
    bool quitResult = false;
    looper.onMessage = [&](Message* message) {
        if (message->what == 1) {
            quitResult = looper.quit();
        }
    };
    ASSERT_TRUE(looper.run());
    system::Thread* loopThread = looper.getThread();
    looper.send(1);
    EXPECT_TRUE(loopThread->awaitEnd());
    EXPECT_TRUE(quitResult);
    EXPECT_EQ(looper.getThread(), loopThread) << "the loop thread cannot release itself";
    EXPECT_EQ(looper.codes, std::vector<int>{1});
    EXPECT_FALSE(looper.run()) << "the finished thread stays until the looper goes";
}

TEST_F(LooperTest, OtherThreadMessagesAreDropped) {
    looper.expect(1);
    ASSERT_TRUE(looper.run());
    DWORD id = looper.getThread()->getId();
    // Both foreign messages are posted ahead of code 5 from the same thread, so the loop has
    // already passed them when 5 is handled. A nonzero result proves they were really queued.
    EXPECT_NE(PostThreadMessageA(id, Looper::QueueProbe, 0, 0), 0);
    EXPECT_NE(PostThreadMessageA(id, WM_USER + 7, 1, 2), 0);
    looper.send(5);
    looper.handled.wait();
    EXPECT_EQ(looper.codes, std::vector<int>{5});
}

TEST_F(LooperTest, AFailedPostGivesTheMessageBack) {
    if (korvel::testing::underWine) {
        GTEST_SKIP() << "Wine keeps an ended thread's queue while a handle to the thread is open";
    }
    ASSERT_TRUE(looper.run());
    system::Thread* loopThread = looper.getThread();
    // The test's own reference keeps the thread object valid up to the release at the end,
    // whatever the looper does with its own.
    loopThread->acquire();
    looper.onMessage = [&](Message*) { looper.quit(); };
    looper.send(1);
    // Posting must wait for this, since a thread still on its way out could accept the message.
    EXPECT_TRUE(loopThread->awaitEnd());

    // One message with a parameter and one without are refused; the check that both went back to
    // the pool is the one in TearDown.
    auto* message = new Message{2, nullptr, &looper};
    message->addParameter("view", &looper);
    EXPECT_FALSE(looper.postMessage(&looper, message)) << "the loop thread has ended";
    EXPECT_FALSE(looper.postMessage2(&looper, new Message{3, nullptr, &looper}));
    EXPECT_EQ(looper.codes, std::vector<int>{1});
    loopThread->release();
}

// The first handler asks to quit and then blocks, so the thread is alive but already bound to end
// while codes 2 to 9 are queued behind it. None of the eight may be handled, and TearDown finds
// any that were not given back.
TEST_F(LooperTest, MessagesQueuedBehindQuitGoBackToThePool) {
    system::Signal entered;
    system::Signal proceed;
    looper.onMessage = [&](Message* message) {
        if (message->what == 1) {
            looper.quit();
            entered.set();
            proceed.wait();
        }
    };
    ASSERT_TRUE(looper.run());
    system::Thread* loopThread = looper.getThread();
    looper.send(1);
    entered.wait();
    for (int code = 2; code < 10; ++code) {
        auto* message = new Message{code, nullptr, &looper};
        message->addParameter("view", &looper);
        EXPECT_TRUE(looper.postMessage(&looper, message));
    }
    proceed.set();
    EXPECT_TRUE(loopThread->awaitEnd());
    EXPECT_EQ(looper.codes, std::vector<int>{1});
}

// Works without the fixture because the looper has to be destroyed before the pools are compared.
// Message 1 may or may not be handled before the loop ends; the pool count must match either way.
TEST(Looper, DestroyingARunningLooperEndsItsLoop) {
    MessagePoolUse before = messagePoolUse();
    system::Thread* loopThread = nullptr;
    {
        Looper looper;
        looper.run();
        loopThread = looper.getThread();
        // Without this reference the thread object could go with the looper, and the checks after
        // the block would read a dead object.
        loopThread->acquire();
        looper.send(1);
    }
    EXPECT_FALSE(loopThread->isStarted());
    EXPECT_EQ(loopThread->getId(), 0u);
    loopThread->release();
    EXPECT_EQ(messagePoolUse(), before);
}

} // namespace
} // namespace korvel::application
