// Throughput of handing messages from one thread to another: the framework's Messenger::send
// to a Looper, the bare platform thread queue it is built on, and a plain mutex and
// condition-variable queue for comparison. Each iteration hands over one batch and waits
// until the receiving thread has taken all of it, after one batch to warm up, and counts the
// heap allocations per message. Closes with the framework's time per batch over each of the
// others'.

#include "korvel/application/Looper.h"
#include "korvel/system/Signal.h"

#include "platform/windows.h"

#include "HeapCount.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using namespace korvel;

constexpr int batch = 10000;

// The timed loop of each benchmark: `handOver` passes one batch and waits for its arrival.
template <typename HandOver>
void handOverBatches(benchmark::State& state, HandOver handOver) {
    handOver();
    const long before = bench::heapAllocations.load();
    for (auto _ : state) {
        handOver();
    }
    state.counters["allocations/message"] =
        static_cast<double>(bench::heapAllocations.load() - before) /
        static_cast<double>(state.iterations() * batch);
    state.SetItemsProcessed(state.iterations() * batch);
}

class CountingLooper : public application::Looper {
public:
    ~CountingLooper() override { quit(); }

    bool handleMessage(application::Message*) override {
        if (++count == batch) {
            count = 0;
            done.set();
        }
        return true;
    }

    int count = 0;
    system::Signal done;
};

void framework(benchmark::State& state) {
    CountingLooper looper;
    looper.run();
    handOverBatches(state, [&] {
        for (int i = 0; i < batch; ++i) {
            looper.send(i);
        }
        looper.done.wait();
        looper.done.reset();
    });
}
BENCHMARK(framework)->Name("send/framework Looper")->UseRealTime();

void platformQueue(benchmark::State& state) {
    std::atomic<DWORD> receiverId{0};
    HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread receiver([&] {
        MSG message;
        PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        receiverId.store(GetCurrentThreadId());
        int count = 0;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            if (++count == batch) {
                count = 0;
                SetEvent(done);
            }
        }
    });
    while (receiverId.load() == 0) {
        std::this_thread::yield();
    }
    handOverBatches(state, [&] {
        for (int i = 0; i < batch; ++i) {
            PostThreadMessageA(receiverId.load(), WM_USER + 100, static_cast<WPARAM>(i), 0);
        }
        WaitForSingleObject(done, INFINITE);
    });
    PostThreadMessageA(receiverId.load(), WM_QUIT, 0, 0);
    receiver.join();
    CloseHandle(done);
}
BENCHMARK(platformQueue)->Name("send/bare platform queue")->UseRealTime();

void conditionVariableQueue(benchmark::State& state) {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<void*> queue;
    std::mutex doneLock;
    std::condition_variable doneReady;
    bool batchDone = false;
    bool stop = false;
    std::thread receiver([&] {
        int count = 0;
        for (;;) {
            std::unique_lock guard(lock);
            ready.wait(guard, [&] { return stop || !queue.empty(); });
            if (queue.empty()) {
                return;
            }
            queue.pop_front();
            guard.unlock();
            if (++count == batch) {
                count = 0;
                std::lock_guard doneGuard(doneLock);
                batchDone = true;
                doneReady.notify_one();
            }
        }
    });
    handOverBatches(state, [&] {
        for (int i = 0; i < batch; ++i) {
            std::lock_guard guard(lock);
            queue.push_back(&queue);
            ready.notify_one();
        }
        std::unique_lock doneGuard(doneLock);
        doneReady.wait(doneGuard, [&] { return batchDone; });
        batchDone = false;
    });
    {
        std::lock_guard guard(lock);
        stop = true;
        ready.notify_one();
    }
    receiver.join();
}
BENCHMARK(conditionVariableQueue)->Name("send/mutex and condition variable")->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return korvel::bench::runWithRatios(
        argc, argv,
        {{"framework send / bare platform queue", "send/framework Looper",
          "send/bare platform queue"},
         {"framework send / mutex and condition variable", "send/framework Looper",
          "send/mutex and condition variable"}});
}
