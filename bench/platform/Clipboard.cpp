// What a paste costs when another program owns the clipboard: the request over X, the
// transfer (in INCR pieces above 128 KiB), cleaning and the conversion to UTF-16. The owner
// is this program run again as `--serve CHARACTERS`: it copies a text of that many
// characters, says so on its standard output and serves it until it is ended.

#include "Display.h"

#include "platform/windows.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int serve(std::size_t size) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "korvel::bench::clipboard";
    RegisterClassExA(&windowClass);
    HWND owner = CreateWindowExA(0, windowClass.lpszClassName, "owner", 0, 0, 0, 16, 16, nullptr,
                                 nullptr, nullptr, nullptr);
    std::u16string text(size, u'\u00E9');
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (size + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (size + 1) * sizeof(char16_t));
    GlobalUnlock(memory);
    bool copied = owner != nullptr && OpenClipboard(owner) && EmptyClipboard() &&
                  SetClipboardData(CF_UNICODETEXT, memory) != nullptr && CloseClipboard();
    if (!copied) {
        return 1;
    }
    std::puts("copied");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
    }
    return 0;
}

// Runs this program as the owner of a copied text of `size` characters; its process id once
// it has copied, or -1.
pid_t startOwner(std::size_t size) {
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    pid_t child = fork();
    if (child == 0) {
        dup2(ready[1], STDOUT_FILENO);
        close(ready[0]);
        close(ready[1]);
        std::string characters = std::to_string(size);
        execl("/proc/self/exe", "owner", "--serve", characters.c_str(), nullptr);
        _exit(127);
    }
    close(ready[1]);
    char line[8] = {};
    bool copied = child > 0 && read(ready[0], line, sizeof line) > 0;
    close(ready[0]);
    if (!copied && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return copied ? child : -1;
}

void BM_PasteFromAnotherProgram(benchmark::State& state) {
    auto size = static_cast<std::size_t>(state.range(0));
    pid_t owner = startOwner(size);
    if (owner < 0) {
        state.SkipWithError("the owner could not copy");
        return;
    }
    for (auto _ : state) {
        if (!OpenClipboard(nullptr)) {
            state.SkipWithError("the clipboard could not be opened");
            break;
        }
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (data == nullptr || GlobalSize(data) != (size + 1) * sizeof(char16_t)) {
            CloseClipboard();
            state.SkipWithError("the paste failed");
            break;
        }
        benchmark::DoNotOptimize(data);
        CloseClipboard();
    }
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size * 2));
}
BENCHMARK(BM_PasteFromAnotherProgram)
    ->Arg(16)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--serve") == 0) {
        return korvel::bench::hasDisplay() ? serve(std::strtoul(argv[2], nullptr, 10)) : 1;
    }
    return korvel::bench::runOnDisplay(argc, argv);
}
