/*
 * Puts the looper under load to check two promises: messages from several threads arrive complete
 * and in order per sender, and sending stops allocating once the pools are large enough. In the
 * storm, each code carries its sender and sequence number, so the loop thread can check every
 * arrival without shared bookkeeping. The test thread joins the senders, waits for the last
 * arrival and quits the loop before it reads the tallies. The allocation test compares the global
 * counter around a round that follows two warm-up rounds.
 */
#include "../system/TestThreads.h"
#include "CountingAllocation.h"
#include "CountingLooper.h"
#include "PoolUse.h"

#include "korvel/application/Looper.h"
#include "korvel/system/Signal.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace korvel::application {
namespace {

constexpr int senderCount = 4;
constexpr int messagesPerSender = 100000;
// Has to exceed messagesPerSender so that codes don't collide: sender 2, sequence 345 gives
// 2000345, which splits back into 2 and 345. The largest code, 3099999, fits an int.
constexpr int codesPerSender = 1000000;

// Checks, on the loop thread, that every sender's messages arrive once each and in order.
class StormLooper : public Looper {
public:
    ~StormLooper() override { quit(); }

    bool handleMessage(Message* message) override {
        int sender = message->what / codesPerSender;
        int sequence = message->what % codesPerSender;
        // The range checks come first so that `next` is not read out of bounds. After a gap the
        // expected number stays put, so one lost message makes all later ones of that sender count
        // as out of order.
        if (sender < 0 || sender >= senderCount || sequence != next[sender]) {
            ++outOfOrder;
        } else {
            next[sender] = sequence + 1;
        }
        bool expectsParameter = sequence % 2 == 1;
        Message::Parameter* parameter = message->findParameter("sender");
        if (expectsParameter != (parameter != nullptr) ||
            (parameter != nullptr && parameter->getObject() != &tokens[sender])) {
            ++wrongParameter;
        }
        // Faulty arrivals count as well, so a wrong order ends in failed checks and not in an
        // endless wait.
        if (++total == senderCount * messagesPerSender) {
            done.set();
        }
        return true;
    }

    std::array<object::Object, senderCount> tokens;
    std::array<int, senderCount> next{};
    int total = 0;
    int outOfOrder = 0;
    int wrongParameter = 0;
    system::Signal done;
};

TEST(MessageTraffic, FourSendersStormOneLooper) {
    MessagePoolUse before = messagePoolUse();
    StormLooper looper;
    ASSERT_TRUE(looper.run());
    std::atomic<int> failedSends{0};
    std::vector<std::unique_ptr<korvel::testing::FunctionThread>> senders;
    for (int sender = 0; sender < senderCount; ++sender) {
        // `sender` is captured by value because the loop variable changes and is gone while the
        // threads run.
        senders.push_back(std::make_unique<korvel::testing::FunctionThread>([&, sender] {
            for (int sequence = 0; sequence < messagesPerSender; ++sequence) {
                int code = sender * codesPerSender + sequence;
                bool sent = false;
                if (sequence % 2 == 0) {
                    sent = looper.send(code);
                } else {
                    auto* message = new Message{code, nullptr, &looper};
                    message->addParameter("sender", &looper.tokens[sender]);
                    sent = looper.postMessage(&looper, message);
                }
                if (!sent) {
                    failedSends.fetch_add(1);
                }
            }
        }));
    }
    for (auto& sender : senders) {
        sender->start(false);
    }
    for (auto& sender : senders) {
        sender->awaitEnd();
    }
    // Must stop the test here: with a failed send the total never reaches 400000 and the wait
    // below would not return.
    ASSERT_EQ(failedSends.load(), 0);
    looper.done.wait();
    // `done` is set while the last message is still being handled; only the end of the loop makes
    // sure that it is back in the pool for the final comparison.
    EXPECT_TRUE(looper.quit());

    EXPECT_EQ(looper.total, senderCount * messagesPerSender);
    EXPECT_EQ(looper.outOfOrder, 0);
    EXPECT_EQ(looper.wrongParameter, 0);
    for (int sender = 0; sender < senderCount; ++sender) {
        EXPECT_EQ(looper.next[sender], messagesPerSender) << "sender " << sender;
    }
    EXPECT_EQ(messagePoolUse(), before) << "every message and parameter is back in its pool";
}

TEST(MessageTraffic, SendingToAnotherThreadAllocatesNothingOnceThePoolsHaveGrown) {
    korvel::testing::CountingLooper looper;
    ASSERT_TRUE(looper.run());
    looper.sendAndWait(2000);
    looper.sendAndWait(2000);
    // The counter covers the whole program, so an allocation on the loop thread would show up here
    // too.
    std::uint64_t before = korvel::testing::heapAllocations();
    looper.sendAndWait(2000);
    EXPECT_EQ(korvel::testing::heapAllocations() - before, 0u);
    EXPECT_EQ(looper.count, 2000);
    EXPECT_EQ(looper.withParameters, 1000);
}

} // namespace
} // namespace korvel::application
