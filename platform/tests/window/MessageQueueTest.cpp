/*
 * Checks the message queue that belongs to each thread: when a post is accepted, which message a
 * filter picks, and what ends a wait. gtest runs the tests one after another on the same thread,
 * so tests that read their own queue first call makeQueue and drain, or leftovers would upset
 * their results. Tests that need a receiver on a second thread have it make its queue and then
 * store its id in an atomic. The test thread spins until that id is nonzero and posts afterwards,
 * because a thread without a queue refuses posts.
 */
#include "TestEnvironment.h"

#include "platform/windows.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Lies in the range from WM_USER up that is left to applications, so the system does not post it
// by itself and a Probe that arrives is the test's own.
constexpr UINT Probe = WM_USER + 1;

// Makes the calling thread's queue exist, as a message loop does before it reports ready.
void makeQueue() {
    MSG msg;
    // The peek makes the queue as a side effect; PM_NOREMOVE leaves a message that is already
    // waiting in place.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// The filter 0, 0 lets every message through, a posted WM_QUIT included, so the loop ends when the
// queue is empty.
void drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// A thread that has made its queue and waits to be told to end.
class QueueThread {
public:
    QueueThread() {
        worker = std::thread([this] {
            makeQueue();
            // Stored after makeQueue, since the constructor returns as soon as id is nonzero and
            // its caller may post at once.
            id = GetCurrentThreadId();
            MSG msg;
            // GetMessageA gives 0 for WM_QUIT and -1 for an error; comparing with > 0 ends the
            // thread on both.
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            }
        });
        while (id.load() == 0) {
            std::this_thread::yield();
        }
    }
    ~QueueThread() { finish(); }

    void finish() {
        // A joined thread is no longer joinable, so a test may call finish and the destructor may
        // call it again without a second join, which would throw.
        if (worker.joinable()) {
            PostThreadMessageA(id, WM_QUIT, 0, 0);
            worker.join();
        }
    }

    // Zero means that the thread is not ready yet; a running thread's id is not zero.
    std::atomic<DWORD> id{0};

private:
    std::thread worker;
};

TEST(MessageQueueTest, PostToThreadWithoutQueueFails) {
    std::atomic<DWORD> id{0};
    std::atomic<bool> posted{false};
    // This thread calls no message function and so has no queue. It spins until posted is set,
    // which keeps it alive during the post: the failure comes from the lacking queue and not from
    // an ended thread.
    std::thread plain([&] {
        id = GetCurrentThreadId();
        while (!posted) {
            std::this_thread::yield();
        }
    });
    while (id.load() == 0) {
        std::this_thread::yield();
    }
    // Clears the code so that the one read below must come from the post.
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageA(id, Probe, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    posted = true;
    plain.join();
}

TEST(MessageQueueTest, PostToEndedThreadFails) {
    QueueThread thread;
    DWORD id = thread.id;
    // Shows that the id is good while the thread lives, so the later failure can be put down to
    // its end.
    EXPECT_TRUE(PostThreadMessageA(id, Probe, 0, 0));
    thread.finish();
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageA(id, Probe, 0, 0));
    if (!korvel::testing::underWine) {
        // Wine's code is ERROR_INVALID_PARAMETER.
        EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    }
}

TEST(MessageQueueTest, AThreadCanPostToItselfFirst) {
    MSG got{};
    BOOL posted = FALSE;
    std::thread([&] {
        // No peek comes first: the thread's own post has to make the queue. The join below makes
        // posted and got readable without a race.
        posted = PostThreadMessageA(GetCurrentThreadId(), Probe, 1, 0);
        PeekMessageA(&got, nullptr, 0, 0, PM_REMOVE);
    }).join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(got.message, Probe);
}

TEST(MessageQueueTest, PostToUnknownThreadFails) {
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageA(0, Probe, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST(MessageQueueTest, PeekLeavesOrTakesMessages) {
    makeQueue();
    drain();
    DWORD self = GetCurrentThreadId();
    // The negative lParam shows that the sign survives the queue.
    ASSERT_TRUE(PostThreadMessageA(self, Probe, 7, -7));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, Probe);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(msg.lParam, -7);
    // The same message comes back because the first peek left it; after this one the queue is
    // empty.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, Probe);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueueTest, RangesPickMatchingMessagesInOrder) {
    makeQueue();
    drain();
    DWORD self = GetCurrentThreadId();
    // The order matters: the range 11 to 20 includes both ends and is served in posting order, so
    // it yields 20, then 11, then nothing, while 10 and 30 stay queued.
    for (UINT message : {WM_USER + 10, WM_USER + 20, WM_USER + 11, WM_USER + 30}) {
        ASSERT_TRUE(PostThreadMessageA(self, message, 0, 0));
    }
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 11, WM_USER + 20, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 20);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 11, WM_USER + 20, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 11);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 11, WM_USER + 20, PM_REMOVE));
    // The window handle -1 selects messages without a window, which thread posts are. It takes 10,
    // the oldest left, and leaves 30 for GetMessageA.
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 10);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 30);
}

// A backlog of thousands, taken by two ranges in turn and peeked at, twice over so that the
// second round runs on storage the first one gave back.
TEST(MessageQueueTest, ALargeBacklogKeepsItsOrderUnderRanges) {
    makeQueue();
    drain();
    DWORD self = GetCurrentThreadId();
    constexpr UINT Even = WM_USER + 40;
    constexpr UINT Odd = WM_USER + 41;
    constexpr WPARAM count = 5000;
    for (int round = 0; round < 2; ++round) {
        for (WPARAM i = 0; i < count; ++i) {
            ASSERT_TRUE(PostThreadMessageA(self, i % 2 == 0 ? Even : Odd, i, 0));
        }
        MSG msg{};
        // Takes the 2500 odd numbers from between the even ones, so each removal happens behind an
        // older message that stays.
        for (WPARAM i = 1; i < count; i += 2) {
            ASSERT_TRUE(PeekMessageA(&msg, nullptr, Odd, Odd, PM_REMOVE));
            ASSERT_EQ(msg.wParam, i);
        }
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, Odd, Odd, PM_REMOVE));
        for (WPARAM i = 0; i < count; i += 2) {
            // Peek and get must agree on the oldest message; the peek must not disturb what the
            // get then takes.
            ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
            ASSERT_EQ(msg.wParam, i);
            ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
            ASSERT_EQ(msg.message, Even);
            ASSERT_EQ(msg.wParam, i);
        }
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    }
}

TEST(MessageQueueTest, GetMessageReturnsZeroForQuit) {
    makeQueue();
    drain();
    DWORD self = GetCurrentThreadId();
    ASSERT_TRUE(PostThreadMessageA(self, Probe, 0, 0));
    PostQuitMessage(3);
    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, Probe);
    // The quit request comes out after the post that was waiting, with the exit code 3 in wParam,
    // and is used up by being read.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // Posted like any other message, WM_QUIT keeps its place in the queue and comes out before the
    // later Probe. The queue goes on working after it.
    ASSERT_TRUE(PostThreadMessageA(self, WM_QUIT, 0, 0));
    ASSERT_TRUE(PostThreadMessageA(self, Probe, 0, 0));
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, Probe);
}

TEST(MessageQueueTest, NullMessageRecordIsRefused) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows takes the record as given (Wine faults on it)";
    }
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
    // The error result is -1, which a loop that tests just for nonzero would take for a message.
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST(MessageQueueTest, GetMessageWaitsForAPost) {
    std::atomic<DWORD> id{0};
    MSG got{};
    std::thread receiver([&] {
        makeQueue();
        id = GetCurrentThreadId();
        GetMessageA(&got, nullptr, 0, 0);
    });
    while (id.load() == 0) {
        std::this_thread::yield();
    }
    // Gives the receiver time to block inside GetMessageA. Should it be slower, the result is the
    // same, but the post is then found without a wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(PostThreadMessageA(id, Probe, 42, 0));
    receiver.join();
    EXPECT_EQ(got.message, Probe);
    EXPECT_EQ(got.wParam, 42u);
}

TEST(MessageQueueTest, AFilteredWaitSkipsOtherPostsUntilOneMatches) {
    std::atomic<DWORD> id{0};
    MSG got{};
    std::thread receiver([&] {
        makeQueue();
        id = GetCurrentThreadId();
        GetMessageA(&got, nullptr, WM_USER + 5, WM_USER + 5);
    });
    while (id.load() == 0) {
        std::this_thread::yield();
    }
    // Wakes or reaches the receiver with a message outside its range; got would hold WM_USER + 1
    // if the filter were not applied again after waking.
    ASSERT_TRUE(PostThreadMessageA(id, WM_USER + 1, 0, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(PostThreadMessageA(id, WM_USER + 5, 0, 0));
    receiver.join();
    EXPECT_EQ(got.message, WM_USER + 5);
}

TEST(MessageQueueTest, ManySendersLoseNothingAndKeepTheirOrder) {
    constexpr int senders = 4;
    constexpr WPARAM perSender = 30000;
    std::atomic<DWORD> id{0};
    // Holds, for each sender, the number expected next, which is also how many of its messages
    // have come. The receiver alone writes it until the join.
    std::array<WPARAM, senders> next{};
    bool inOrder = true;
    std::thread receiver([&] {
        makeQueue();
        id = GetCurrentThreadId();
        MSG msg;
        for (WPARAM seen = 0; seen < senders * perSender;) {
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
                return;
            }
            auto sender = static_cast<std::size_t>(msg.lParam);
            // wParam is the message's number within its sender and lParam the sender's index.
            // Order is checked per sender, as the four may interleave freely: with next[2] at 5,
            // the message (5, 2) fits and raises it to 6, while (7, 2) clears inOrder. The range
            // check comes before the index is used.
            inOrder = inOrder && sender < senders && msg.wParam == next[sender];
            if (sender < senders) {
                ++next[sender];
            }
            ++seen;
        }
    });
    while (id.load() == 0) {
        std::this_thread::yield();
    }
    // A post fails only once the receiver has ended, so a sender stops at its first failure.
    std::atomic<int> failedPosts{0};
    std::vector<std::thread> posters;
    for (int s = 0; s < senders; ++s) {
        posters.emplace_back([&, s] {
            for (WPARAM i = 0; i < perSender; ++i) {
                if (!PostThreadMessageA(id, Probe, i, s)) {
                    ++failedPosts;
                    return;
                }
            }
        });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    receiver.join();
    EXPECT_EQ(failedPosts.load(), 0);
    EXPECT_TRUE(inOrder);
    // With the order intact, a full count of 30000 for each sender means that none of the 120000
    // messages was lost or doubled.
    for (WPARAM count : next) {
        EXPECT_EQ(count, perSender);
    }
}

} // namespace
