#include "platform/kernel.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD systemText = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

TEST(FormatMessageTest, GivesTheSystemTextOfAnErrorEndingInALineBreak) {
    if (korvel::testing::underWine) {
        GTEST_SKIP() << "Wine's texts of system errors are its own (\"Access denied.\")";
    }
    char text[128];
    DWORD length =
        FormatMessageA(systemText, nullptr, ERROR_ACCESS_DENIED, 0, text, sizeof text, nullptr);
    EXPECT_EQ(std::string(text, length), "Access is denied.\r\n");
    EXPECT_EQ(text[length], '\0');
}

TEST(FormatMessageTest, RefusesWhatItCannotDo) {
    struct Refusal {
        const char* what;
        DWORD flags;
        DWORD code;
        DWORD size;
        DWORD error;
    };
    const Refusal refusals[] = {
        {"an unknown code", systemText, 99999, 128, ERROR_MR_MID_NOT_FOUND},
        {"a buffer without room for the text", systemText, ERROR_ACCESS_DENIED, 19,
         ERROR_INSUFFICIENT_BUFFER},
        {"a message other than the system's", FORMAT_MESSAGE_IGNORE_INSERTS, ERROR_ACCESS_DENIED,
         128, ERROR_INVALID_PARAMETER},
    };
    for (const Refusal& refusal : refusals) {
        if (korvel::testing::underWine && refusal.error == ERROR_INSUFFICIENT_BUFFER) {
            // Wine's shorter text ("Access denied.") fits.
            continue;
        }
        SCOPED_TRACE(refusal.what);
        char text[128] = "untouched";
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(
            FormatMessageA(refusal.flags, nullptr, refusal.code, 0, text, refusal.size, nullptr),
            0u);
        EXPECT_EQ(GetLastError(), refusal.error);
    }
}

} // namespace
