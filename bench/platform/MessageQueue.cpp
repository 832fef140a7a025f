// Posting thread messages from one thread to another and taking them there, beside a plain
// queue of pointers under a mutex and a condition variable. Counts heap allocations per
// message as well.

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

std::atomic<long> allocations{0};

constexpr UINT Item = WM_USER + 1;

class Consumer {
public:
    Consumer() {
        worker = std::thread([this] {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
            id = GetCurrentThreadId();
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                taken.fetch_add(1, std::memory_order_relaxed);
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
    void waitFor(long count) {
        while (taken.load(std::memory_order_relaxed) < count) {
            std::this_thread::yield();
        }
    }

    std::atomic<DWORD> id{0};
    // Away from `id`, which the poster reads.
    alignas(64) std::atomic<long> taken{0};

private:
    std::thread worker;
};

void BM_ThreadMessageQueue(benchmark::State& state) {
    Consumer consumer;
    long posted = 0;
    // Warm up, so that the queue's storage has grown to its working size.
    for (int i = 0; i < 100000; ++i) {
        PostThreadMessageA(consumer.id, Item, static_cast<WPARAM>(i), 0);
    }
    posted = 100000;
    consumer.waitFor(posted);
    long before = allocations.load();
    const DWORD target = consumer.id;
    for (auto _ : state) {
        PostThreadMessageA(target, Item, static_cast<WPARAM>(posted), 0);
        ++posted;
    }
    consumer.waitFor(posted);
    state.counters["allocations/message"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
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
    std::atomic<long> taken{0};
    static int stop;
    std::thread consumer([&] {
        while (queue.pop() != &stop) {
            taken.fetch_add(1, std::memory_order_relaxed);
        }
    });
    static int item;
    long before = allocations.load();
    long posted = 0;
    for (auto _ : state) {
        queue.push(&item);
        ++posted;
    }
    while (taken.load(std::memory_order_relaxed) < posted) {
        std::this_thread::yield();
    }
    state.counters["allocations/message"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
    queue.push(&stop);
    consumer.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutexConditionQueue)->UseRealTime();

} // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

BENCHMARK_MAIN();
