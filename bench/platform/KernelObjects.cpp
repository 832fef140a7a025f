// The kernel objects the framework's locks, signals and threads stand on, each beside the
// standard library's counterpart.

#include "RatioReporter.h"
#include "platform/windows.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

void kernelMutexLockUnlock(benchmark::State& state) {
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    for (auto _ : state) {
        WaitForSingleObject(mutex, INFINITE);
        ReleaseMutex(mutex);
    }
    CloseHandle(mutex);
}
BENCHMARK(kernelMutexLockUnlock);

void standardMutexLockUnlock(benchmark::State& state) {
    std::mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(standardMutexLockUnlock);

// Two threads taking turns at one lock, so that waits sleep and releases wake. Each side's
// counter has a cache line of its own, as the kernel mutex's state cannot share one with it.
void kernelMutexContended(benchmark::State& state) {
    static const HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    alignas(64) static long shared = 0;
    for (auto _ : state) {
        WaitForSingleObject(mutex, INFINITE);
        benchmark::DoNotOptimize(++shared);
        ReleaseMutex(mutex);
    }
}
BENCHMARK(kernelMutexContended)->Threads(2)->UseRealTime();

void standardMutexContended(benchmark::State& state) {
    alignas(64) static std::mutex mutex;
    alignas(64) static long shared = 0;
    for (auto _ : state) {
        std::lock_guard lock(mutex);
        benchmark::DoNotOptimize(++shared);
    }
}
BENCHMARK(standardMutexContended)->Threads(2)->UseRealTime();

// One round trip: this thread sets ping, the partner waits for it and sets pong.
void kernelEventPingPong(benchmark::State& state) {
    const HANDLE ping = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const HANDLE pong = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    bool running = true;
    std::thread partner([&] {
        for (;;) {
            WaitForSingleObject(ping, INFINITE);
            if (!running)
                return;
            SetEvent(pong);
        }
    });
    for (auto _ : state) {
        SetEvent(ping);
        WaitForSingleObject(pong, INFINITE);
    }
    running = false;
    SetEvent(ping);
    partner.join();
    CloseHandle(ping);
    CloseHandle(pong);
}
BENCHMARK(kernelEventPingPong)->UseRealTime();

void standardConditionPingPong(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable changed;
    int turn = 0;
    bool running = true;
    std::thread partner([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return turn == 1 || !running; });
            if (!running)
                return;
            turn = 0;
            changed.notify_all();
        }
    });
    for (auto _ : state) {
        std::unique_lock lock(mutex);
        turn = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return turn == 0; });
    }
    {
        std::lock_guard lock(mutex);
        running = false;
    }
    changed.notify_all();
    partner.join();
}
BENCHMARK(standardConditionPingPong)->UseRealTime();

void kernelThreadStartAndWait(benchmark::State& state) {
    for (auto _ : state) {
        const HANDLE thread = CreateThread(
            nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}
BENCHMARK(kernelThreadStartAndWait)->UseRealTime();

void standardThreadStartAndJoin(benchmark::State& state) {
    for (auto _ : state)
        std::thread([] {}).join();
}
BENCHMARK(standardThreadStartAndJoin)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Until a second thread has run, the standard library counts references without atomics;
    // the framework's processes always have more than one thread.
    std::thread([] {}).join();
    return korvel::bench::runWithRatios(
        argc, argv,
        {{"kernel mutex / std::mutex", "kernelMutexLockUnlock", "standardMutexLockUnlock"},
         {"kernel mutex / std::mutex, two threads", "kernelMutexContended",
          "standardMutexContended"},
         {"kernel event / condition variable ping-pong", "kernelEventPingPong",
          "standardConditionPingPong"},
         {"kernel thread / std::thread start and join", "kernelThreadStartAndWait",
          "standardThreadStartAndJoin"}});
}
