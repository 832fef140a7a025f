/*
 * Checks FindFirstFileA, FindNextFileA and FindClose against a directory whose contents are known.
 * SetUp fills a temporary directory for each test, and list() runs a whole search over it, so some
 * tests only compare the records or names that come back. The tests of failures and of a listing's
 * lifetime call the search functions directly, because they look at the handle or the error code
 * between steps. Where Windows itself differs, onWindows switches the check off.
 */
#include "platform/windows.h"

#include "TestEnvironment.h"

#include "TemporaryDirectory.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using korvel::testing::TemporaryDirectoryTest;

class Find : public TemporaryDirectoryTest {
protected:
    void SetUp() override {
        TemporaryDirectoryTest::SetUp();
        // The upper-case TXT lets a lower-case pattern show that case is ignored, and the name
        // without a dot shows that *.* does not ask for one.
        makeFile("alpha.txt", "12345");
        makeFile("beta.TXT", "");
        makeFile("gamma.dat", std::string(300, 'g'));
        makeFile("noextension", "x");
        std::filesystem::create_directory(directory / "sub");
    }

    // Every record a search reports, after checking that it ends with ERROR_NO_MORE_FILES.
    std::vector<WIN32_FIND_DATAA> list(const std::string& pattern) {
        std::vector<WIN32_FIND_DATAA> records;
        WIN32_FIND_DATAA record{};
        const HANDLE find = FindFirstFileA(pattern.c_str(), &record);
        if (find == INVALID_HANDLE_VALUE)
            return records;
        // FindFirstFileA has already filled the first record, so it is stored before the next one
        // is asked for.
        do
            records.push_back(record);
        while (FindNextFileA(find, &record));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_EQ(FindClose(find), TRUE);
        return records;
    }

    // Puts the test directory before the pattern, whereas list() takes its pattern as given.
    std::vector<std::string> names(const std::string& pattern) {
        std::vector<std::string> result;
        for (const WIN32_FIND_DATAA& record : list(path(pattern)))
            result.emplace_back(record.cFileName);
        return result;
    }
};

using Names = std::vector<std::string>;

TEST_F(Find, PatternsMatchNamesWithStarAndQuestionMark) {
    // Whole vectors are compared, so the order counts too: the dot entries, then the names
    // alphabetically.
    const Names everything = {".",         "..",          "alpha.txt", "beta.TXT",
                              "gamma.dat", "noextension", "sub"};
    struct Case {
        const char* pattern;
        Names expected;
    };
    // Each question mark stands for one character here: five fit "gamma", four do not. *a* leaves
    // out noextension and sub, which have no "a".
    const Case cases[] = {
        {"*", everything},
        {"*.*", everything},
        {"*.txt", {"alpha.txt", "beta.TXT"}},
        {"?????.dat", {"gamma.dat"}},
        {"????.dat", {}},
        {"*a*", {"alpha.txt", "beta.TXT", "gamma.dat"}},
        {"*ion", {"noextension"}},
        {"sub", {"sub"}},
        {"ALPHA.TXT", {"alpha.txt"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pattern);
        EXPECT_EQ(names(test.pattern), test.expected);
    }
}

TEST_F(Find, RecordsCarryAttributesSizesAndTimes) {
    for (const WIN32_FIND_DATAA& record : list(path("*"))) {
        const std::string name = record.cFileName;
        SCOPED_TRACE(name);
        const bool folder = name == "." || name == ".." || name == "sub";
        EXPECT_EQ((record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, folder);
        // A FILETIME counts 100 ns steps from 1601, so its high half is zero only for about the
        // first seven minutes. A non-zero one shows that the time was filled in.
        EXPECT_NE(record.ftLastWriteTime.dwHighDateTime, 0u);
        EXPECT_NE(record.ftCreationTime.dwHighDateTime, 0u);
        EXPECT_NE(record.ftLastAccessTime.dwHighDateTime, 0u);
        if (!korvel::testing::onWindows) {
            // Windows may give a short 8.3 name; the layer has none.
            EXPECT_EQ(record.cAlternateFileName[0], '\0');
        }
        if (!folder) {
            EXPECT_EQ(record.nFileSizeHigh, 0u);
            EXPECT_EQ(record.nFileSizeLow, std::filesystem::file_size(directory / name));
        }
    }
}

TEST_F(Find, BackslashesSeparateLikeSlashes) {
    std::string pattern = path("*.dat");
    // Replaces the separators of the whole path, not just the last one, so the directory part must
    // be understood as well.
    std::replace(pattern.begin(), pattern.end(), '/', '\\');
    ASSERT_EQ(list(pattern).size(), 1u);
    EXPECT_STREQ(list(pattern)[0].cFileName, "gamma.dat");
}

TEST_F(Find, FailuresTellNoMatchFromNoDirectory) {
    struct Case {
        std::string pattern;
        DWORD error;
        // Windows' code for a file searched as a folder is its own (Wine's: ERROR_INVALID_NAME).
        bool onWindowsToo = true;
    };
    const Case cases[] = {
        {path("nothing*"), ERROR_FILE_NOT_FOUND},
        {path("sub/*.txt"), ERROR_FILE_NOT_FOUND},
        {path("missing/*"), ERROR_PATH_NOT_FOUND},
        {path("alpha.txt/*"), ERROR_PATH_NOT_FOUND, false},
        {path("s*/*"), ERROR_INVALID_NAME},
    };
    for (const Case& test : cases) {
        if (korvel::testing::onWindows && !test.onWindowsToo) {
            continue;
        }
        SCOPED_TRACE(test.pattern);
        WIN32_FIND_DATAA record{};
        SetLastError(0);
        EXPECT_EQ(FindFirstFileA(test.pattern.c_str(), &record), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), test.error);
    }
}

TEST_F(Find, TheListingIsTakenWhenTheSearchStarts) {
    WIN32_FIND_DATAA record{};
    const HANDLE find = FindFirstFileA(path("*.txt").c_str(), &record);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // The first call has already collected both .txt names, so the one not yet returned is still
    // reported after its file is gone.
    std::filesystem::remove(directory / "beta.TXT");
    EXPECT_EQ(FindNextFileA(find, &record), TRUE);
    EXPECT_STREQ(record.cFileName, "beta.TXT");
    EXPECT_EQ(FindNextFileA(find, &record), FALSE);
    EXPECT_EQ(FindNextFileA(find, &record), FALSE) << "stays at the end";
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_EQ(FindClose(find), TRUE);
    SetLastError(0);
    // A closed handle returns FALSE just as a finished search does; only the error code tells them
    // apart.
    EXPECT_EQ(FindNextFileA(find, &record), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    if (!korvel::testing::onWindows) {
        // Windows may have given the closed handle's value to another search meanwhile.
        EXPECT_EQ(FindClose(find), FALSE);
    }
}

TEST_F(Find, ARelativePatternSearchesTheWorkingDirectory) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    const auto records = list("*.dat");
    // The working directory belongs to the whole process, so it is put back before the assertions,
    // which can leave the test early.
    std::filesystem::current_path(previous);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].cFileName, "gamma.dat");
}

} // namespace
