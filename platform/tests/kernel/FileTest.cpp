#include "FileFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using korvel::testing::File;

TEST_F(File, ReadsAndWritesThroughOneHandle) {
    const HANDLE file = open("data", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(write(file, "hello world"), 11u);
    // Offset 6 skips "hello " and leaves the five bytes of "world". Reading them puts the position
    // at 11, the end, which the second read depends on.
    EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
    EXPECT_EQ(readAll(file), "world");
    EXPECT_EQ(readAll(file), "") << "the end of the file reads nothing and succeeds";
    EXPECT_EQ(FlushFileBuffers(file), TRUE);
    close(file);
    EXPECT_EQ(contentOf("data"), "hello world");
}

// One row gives a disposition and whether the file exists beforehand, then the expected outcome. A
// null contentAfter means the file must not exist afterwards, while "" means it exists and is
// empty.
struct Disposition {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD lastError;
    const char* contentAfter;
};

TEST_F(File, DispositionsCreateOpenAndTruncateAsDocumented) {
    // Two rows succeed and still expect ERROR_ALREADY_EXISTS: CREATE_ALWAYS and OPEN_ALWAYS on an
    // existing file. That code is how a caller learns that the file was already there, so a valid
    // handle does not imply ERROR_SUCCESS.
    const Disposition cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    int number = 0;
    for (const Disposition& test : cases) {
        // Each row gets its own name, file0 to file9, so no row sees what an earlier one created
        // or truncated.
        const std::string name = "file" + std::to_string(number++);
        SCOPED_TRACE(name + " disposition " + std::to_string(test.disposition) +
                     (test.exists ? " existing" : " missing"));
        if (test.exists)
            makeFile(name, "old");
        // 12345 is none of the expected codes. Rows that expect ERROR_SUCCESS therefore show that
        // a successful open resets the last error instead of leaving it alone.
        SetLastError(12345);
        const HANDLE file = open(name, GENERIC_READ | GENERIC_WRITE, test.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, test.opens);
        EXPECT_EQ(GetLastError(), test.lastError);
        if (file != INVALID_HANDLE_VALUE)
            close(file);
        EXPECT_EQ(std::filesystem::exists(directory / name), test.contentAfter != nullptr);
        if (test.contentAfter) {
            EXPECT_EQ(contentOf(name), test.contentAfter);
        }
    }
}

TEST_F(File, FailuresNameTheReason) {
    makeFile("plain", "x");
    std::filesystem::create_directory(directory / "folder");
    struct Case {
        std::string name;
        DWORD disposition;
        DWORD error;
    };
    const Case cases[] = {
        {"missing", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"nowhere/missing", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"nowhere/new", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"plain/inside", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"folder", OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {std::string(300, 'n'), CREATE_ALWAYS, ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetLastError(0);
        EXPECT_EQ(open(test.name, GENERIC_READ, test.disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), test.error);
    }
    SetLastError(0);
    EXPECT_EQ(CreateFileA("", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(open("plain", GENERIC_READ, 9), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(File, BackslashesSeparateLikeSlashes) {
    std::filesystem::create_directory(directory / "sub");
    makeFile("sub/inner", "inner");
    std::string windowsPath = path("sub/inner");
    // Every slash in the path is turned, including those of the temporary directory, not just the
    // one before "inner".
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    const HANDLE file =
        CreateFileA(windowsPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readAll(file), "inner");
    // This handle did not come from open(), so TearDown does not know it and it has to be closed
    // here.
    CloseHandle(file);
}

TEST_F(File, AccessRightsLimitWhatAHandleMayDo) {
    makeFile("data", "0123456789");
    // Both opens share reading and writing, since each must permit the access the other holds.
    // With the default share of 0 the second open would fail before any access right was tested.
    const HANDLE reader =
        open("data", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
    const HANDLE writer =
        open("data", GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    char byte = 'x';
    // Starting from 99 shows that a refused write sets the count to zero rather than leaving it
    // untouched.
    DWORD count = 99;
    SetLastError(0);
    EXPECT_EQ(WriteFile(reader, &byte, 1, &count, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(count, 0u);
    // Cutting and flushing both count as writing, so a handle opened for reading may do neither.
    EXPECT_EQ(SetEndOfFile(reader), FALSE);
    EXPECT_EQ(FlushFileBuffers(reader), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile(writer, &byte, 1, &count, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // All ten bytes come back, so the refused calls neither changed the file nor moved the
    // reader's position.
    EXPECT_EQ(readAll(reader), "0123456789");
}

TEST_F(File, SetFilePointerMovesWithinThirtyTwoBits) {
    makeFile("data", std::string(1000, 'a'));
    const HANDLE file = open("data", GENERIC_READ);
    struct Move {
        LONG distance;
        DWORD method;
        DWORD position;
    };
    // The rows run in order on one handle, so a FILE_CURRENT row builds on the row before it: 300
    // - 100 gives 200. From the end, 1000 - 5 gives 995. Moving to 5000, past the end, is allowed.
    const Move moves[] = {
        {300, FILE_BEGIN, 300}, {-100, FILE_CURRENT, 200}, {-5, FILE_END, 995},
        {0, FILE_CURRENT, 995}, {5000, FILE_BEGIN, 5000},  {0, FILE_BEGIN, 0},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(std::to_string(move.distance) + " from " + std::to_string(move.method));
        EXPECT_EQ(SetFilePointer(file, move.distance, nullptr, move.method), move.position);
    }

    EXPECT_EQ(SetFilePointer(file, 10, nullptr, FILE_BEGIN), 10u);
    // In these rows the position field holds the expected error code instead. From position 10 a
    // move of -11 would land on -1, and so would -1001 from the end of 1000 bytes. Method 7 is
    // none of the three starting points.
    const Move failures[] = {{-1, FILE_BEGIN, ERROR_NEGATIVE_SEEK},
                             {-11, FILE_CURRENT, ERROR_NEGATIVE_SEEK},
                             {-1001, FILE_END, ERROR_NEGATIVE_SEEK},
                             {0, 7, ERROR_INVALID_PARAMETER}};
    for (const Move& move : failures) {
        SCOPED_TRACE(std::to_string(move.distance) + " from " + std::to_string(move.method));
        SetLastError(0);
        EXPECT_EQ(SetFilePointer(file, move.distance, nullptr, move.method),
                  INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetLastError(), move.position);
    }
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 10u)
        << "a failed move leaves the position";
    EXPECT_EQ(SetFilePointer(INVALID_HANDLE_VALUE, 0, nullptr, FILE_BEGIN),
              INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(File, SetFilePointerTakesAHighPartWhenGivenOne) {
    if (korvel::testing::underWine) {
        GTEST_SKIP() << "Wine moves past 32 bits without the high part, which fails on Windows";
    }
    const HANDLE file = open("data", GENERIC_READ, CREATE_NEW);
    LONG high = 1;
    SetLastError(12345);
    EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    SetLastError(0);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER)
        << "a position beyond 32 bits needs the high part";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    high = -1;
    EXPECT_EQ(SetFilePointer(file, -16, &high, FILE_CURRENT), 0u);
    EXPECT_EQ(high, 1);
}

TEST_F(File, SetEndOfFileCutsOrExtendsAtThePosition) {
    makeFile("data", std::string(1000, 'a'));
    const HANDLE file = open("data", GENERIC_READ | GENERIC_WRITE);
    SetFilePointer(file, 100, nullptr, FILE_BEGIN);
    EXPECT_EQ(SetEndOfFile(file), TRUE);
    // Moving by zero from the end returns the file's size, here the 100 bytes left after the cut.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), 100u);
    // Moving past the end does not lengthen the file by itself; the SetEndOfFile that follows
    // does.
    SetFilePointer(file, 2000, nullptr, FILE_BEGIN);
    EXPECT_EQ(SetEndOfFile(file), TRUE);
    close(file);
    EXPECT_EQ(std::filesystem::file_size(directory / "data"), 2000u);
}

ULONGLONG ticks(FILETIME time) {
    // The high half is widened to 64 bits before the shift, because shifting a 32-bit value by 32
    // is undefined.
    return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

TEST_F(File, FileTimesCountFrom1601) {
    FILETIME before;
    GetSystemTimeAsFileTime(&before);
    const HANDLE file = open("data", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    write(file, "x");
    FILETIME creation{}, access{}, lastWrite{};
    ASSERT_EQ(GetFileTime(file, &creation, &access, &lastWrite), TRUE);
    FILETIME after;
    GetSystemTimeAsFileTime(&after);
    // File systems keep coarser clocks than the system's; allow them 20 ms.
    const ULONGLONG slack = 20 * 10000;
    for (const FILETIME time : {creation, access, lastWrite}) {
        EXPECT_GE(ticks(time) + slack, ticks(before));
        EXPECT_LE(ticks(time), ticks(after) + slack);
    }
    EXPECT_EQ(GetFileTime(file, nullptr, nullptr, nullptr), TRUE);
    // Closed while another opener sets the time: Windows lets none in beside an unshared open.
    close(file);

    const auto stamp = std::filesystem::file_time_type::clock::from_sys(
        std::chrono::sys_days{std::chrono::year{2001} / 2 / 3} + std::chrono::seconds{4});
    std::filesystem::last_write_time(directory / "data", stamp);
    const HANDLE again = open("data", GENERIC_READ);
    ASSERT_EQ(GetFileTime(again, nullptr, nullptr, &lastWrite), TRUE);
    // 2001-02-03 00:00:04 UTC counted in 100 ns from 1601-01-01.
    EXPECT_EQ(ticks(lastWrite), 126256320040000000ull);
}

TEST_F(File, ShareModeZeroExcludesEveryOtherOpen) {
    makeFile("data", "x");
    const HANDLE first = open("data", GENERIC_READ);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        SetLastError(0);
        EXPECT_EQ(open("data", GENERIC_READ, OPEN_EXISTING, share), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    EXPECT_EQ(open("data", GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    close(first);
    EXPECT_EQ(contentOf("data"), "x") << "a refused open truncates nothing";
    EXPECT_NE(open("data", GENERIC_READ), INVALID_HANDLE_VALUE) << "free again once closed";
}

TEST_F(File, ShareModesAdmitOnlyTheAccessTheyShare) {
    const DWORD read = GENERIC_READ;
    // Inside this test the name hides the fixture's write() method.
    const DWORD write = GENERIC_WRITE;
    const DWORD both = FILE_SHARE_READ | FILE_SHARE_WRITE;
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool coexist;
    };
    // Two opens coexist only if each one's share mode covers the access of the other. In the third
    // row the first open shares everything, yet the second is refused because it shares only
    // reading while the first already holds write access. The last row fails the same way, with a
    // second open that shares nothing.
    const Case cases[] = {
        {read, FILE_SHARE_READ, read, FILE_SHARE_READ, true},
        {read, FILE_SHARE_READ, write, both, false},
        {read | write, both, read, FILE_SHARE_READ, false},
        {read, both, read | write, both, true},
        {write, FILE_SHARE_WRITE, write, FILE_SHARE_WRITE, true},
        {write, FILE_SHARE_WRITE, read, both, false},
        {read, both, read, 0, false},
    };
    makeFile("data", "x");
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.firstAccess) + "/" + std::to_string(test.firstShare) +
                     " then " + std::to_string(test.secondAccess) + "/" +
                     std::to_string(test.secondShare));
        const HANDLE first = open("data", test.firstAccess, OPEN_EXISTING, test.firstShare);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        SetLastError(0);
        const HANDLE second = open("data", test.secondAccess, OPEN_EXISTING, test.secondShare);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, test.coexist);
        if (second == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        } else {
            close(second);
        }
        // All rows use the same file, so both handles must be gone before the next row or they
        // would conflict with it.
        close(first);
    }
}

TEST_F(File, ClosedFileHandlesAreInvalid) {
    const HANDLE file = open("data", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    close(file);
    char byte = 0;
    DWORD count = 0;
    SetLastError(0);
    EXPECT_EQ(ReadFile(file, &byte, 1, &count, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WriteFile(file, &byte, 1, &count, nullptr), FALSE);
    // With null outputs this call succeeds on an open file, as FileTimesCountFrom1601 checks, so
    // the closed handle alone accounts for the failure.
    EXPECT_EQ(GetFileTime(file, nullptr, nullptr, nullptr), FALSE);
    EXPECT_EQ(WaitForSingleObject(file, 0), WAIT_FAILED);
}

} // namespace
