// Post-then-get throughput of thread messages from one thread to another, beside a plain
// queue of pointers under a mutex and a condition variable, with the heap allocations per
// message. The poster stays at most a window of messages ahead of the consumer, so that both
// queues run at a steady working size rather than with a backlog that grows without end.

#include "HeapCount.h"
#include "RatioReporter.h"

#include "platform/windows.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <queue>
#include <thread>

namespace {

constexpr long batch = 256;
constexpr long window = 4 * batch; // messages in flight before a batch starts, at most

constexpr UINT Item = WM_USER + 1;
// Makes the consumer wait until `held` is cleared, so that posts pile up behind it; it sets
// `holding` meanwhile.
constexpr UINT Hold = WM_USER + 2;

// Counts what the consumer has taken, on a cache line of its own.
struct Progress {
    alignas(64) std::atomic<long> taken{0};

    void waitFor(long count) const {
        while (taken.load(std::memory_order_relaxed) < count) {
            std::this_thread::yield();
        }
    }
};

// The timed loop of both benchmarks: `post` sends one message, `progress` counts arrivals.
template <typename Post>
void postPaced(benchmark::State& state, const Progress& progress, long& posted, Post post) {
    long before = korvel::bench::heapAllocations.load();
    for (auto _ : state) {
        if (posted % batch == 0) {
            progress.waitFor(posted - window);
        }
        post(posted);
        ++posted;
    }
    progress.waitFor(posted);
    state.counters["allocations/message"] =
        benchmark::Counter(static_cast<double>(korvel::bench::heapAllocations.load() - before) /
                           static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

class Consumer {
public:
    Consumer() {
        worker = std::thread([this] {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
            id = GetCurrentThreadId();
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                holding = msg.message == Hold;
                while (msg.message == Hold && held.load()) {
                    std::this_thread::yield();
                }
                progress.taken.fetch_add(1, std::memory_order_relaxed);
            }
        });
        while (id.load() == 0) {
            std::this_thread::yield();
        }
    }
    ~Consumer() {
        PostThreadMessageA(id, WM_QUIT, 0, 0);
        worker.join();
    }

    std::atomic<DWORD> id{0};
    std::atomic<bool> held{false};
    std::atomic<bool> holding{false};
    Progress progress;

private:
    std::thread worker;
};

void BM_ThreadMessageQueue(benchmark::State& state) {
    Consumer consumer;
    const DWORD target = consumer.id;
    // Grows the queue to the largest backlog the pacing allows, once, before timing starts.
    consumer.held = true;
    PostThreadMessageA(target, Hold, 0, 0);
    while (!consumer.holding.load()) {
        std::this_thread::yield();
    }
    for (long i = 0; i < window + batch; ++i) {
        PostThreadMessageA(target, Item, 0, 0);
    }
    consumer.held = false;
    long posted = window + batch + 1;
    consumer.progress.waitFor(posted);
    postPaced(state, consumer.progress, posted, [target](long sequence) {
        PostThreadMessageA(target, Item, static_cast<WPARAM>(sequence), 0);
    });
}
BENCHMARK(BM_ThreadMessageQueue)->UseRealTime();

class PointerQueue {
public:
    void push(void* item) {
        {
            std::lock_guard guard(lock);
            items.push(item);
        }
        ready.notify_one();
    }
    void* pop() {
        std::unique_lock guard(lock);
        ready.wait(guard, [this] { return !items.empty(); });
        void* item = items.front();
        items.pop();
        return item;
    }

private:
    std::mutex lock;
    std::condition_variable ready;
    std::queue<void*> items;
};

void BM_MutexConditionQueue(benchmark::State& state) {
    PointerQueue queue;
    Progress progress;
    static int stop;
    std::thread consumer([&] {
        while (queue.pop() != &stop) {
            progress.taken.fetch_add(1, std::memory_order_relaxed);
        }
    });
    static int item;
    long posted = 0;
    postPaced(state, progress, posted, [&queue](long) { queue.push(&item); });
    queue.push(&stop);
    consumer.join();
}
BENCHMARK(BM_MutexConditionQueue)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    korvel::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("thread message queue / mutex and condition variable queue",
                        "BM_ThreadMessageQueue", "BM_MutexConditionQueue");
    benchmark::Shutdown();
    return 0;
}
