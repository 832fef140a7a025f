// What the file calls meet only on POSIX systems: other processes made with fork, resource
// limits, device files and FIFOs.
#include "FileFixture.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

using korvel::testing::File;

TEST_F(File, AnExclusiveOpenKeepsOutAnotherProcess) {
    makeFile("data", "x");
    const HANDLE file = open("data", GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string target = path("data");
    // Gives the child's error code as its exit status, 0 if the open worked, or -1 if the child
    // did not exit normally. An exit status keeps only eight bits, which is enough for
    // ERROR_SHARING_VIOLATION, 32.
    const auto openInChild = [&] {
        // Output still buffered here would otherwise be written twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const HANDLE other = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, 0, nullptr);
            // _exit skips the exit handlers copied from the parent and keeps the child from
            // running on into the rest of the tests.
            _exit(other == INVALID_HANDLE_VALUE ? static_cast<int>(GetLastError()) : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(openInChild(), static_cast<int>(ERROR_SHARING_VIOLATION));
    close(file);
    EXPECT_EQ(openInChild(), 0) << "the other process opens it once it is closed here";
}

TEST_F(File, SystemFailuresReportTheirWindowsCodes) {
    // Linux fails each write to /dev/full with "no space left", so no real disk has to be filled.
    const HANDLE full = CreateFileA("/dev/full", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    handles.push_back(full);
    // Starts at a value other than 0, so the check below shows that the failed write stored its
    // count.
    DWORD count = 99;
    SetLastError(0);
    EXPECT_EQ(WriteFile(full, "x", 1, &count, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(count, 0u);

    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    const HANDLE pipe = open("pipe", GENERIC_READ);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << "opening a pipe without a writer does not block";
    SetLastError(0);
    // A FIFO has no position to move, so even a seek to offset 0 must fail.
    EXPECT_EQ(SetFilePointer(pipe, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_SEEK_ON_DEVICE);
}

TEST_F(File, RunningOutOfDescriptorsIsTooManyOpenFiles) {
    makeFile("data", "x");
    const std::string target = path("data");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The limit is lowered in a child because it would otherwise stop the test process from
        // opening files. A limit of 0 refuses new descriptors, while those already open stay
        // usable.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_NOFILE, &none);
        const HANDLE file =
            CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        _exit(file == INVALID_HANDLE_VALUE ? static_cast<int>(GetLastError()) : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(ERROR_TOO_MANY_OPEN_FILES));
}

} // namespace
