#pragma once

#include "platform/windows.h"

#include "TemporaryDirectory.h"
#include "TestEnvironment.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvel::testing {

class File : public TemporaryDirectoryTest {
protected:
    void TearDown() override {
        for (const HANDLE handle : handles)
            CloseHandle(handle);
        TemporaryDirectoryTest::TearDown();
    }

    HANDLE open(const std::string& name, DWORD access, DWORD disposition = OPEN_EXISTING,
                DWORD share = 0) {
        const HANDLE handle = CreateFileA(path(name).c_str(), access, share, nullptr, disposition,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            handles.push_back(handle);
        return handle;
    }

    void close(HANDLE handle) {
        std::erase(handles, handle);
        EXPECT_EQ(CloseHandle(handle), TRUE);
    }

    std::string readAll(HANDLE handle) {
        std::string content(64, '\0');
        DWORD count = 0;
        EXPECT_EQ(ReadFile(handle, content.data(), 64, &count, nullptr), TRUE);
        content.resize(count);
        return content;
    }

    DWORD write(HANDLE handle, const std::string& content) {
        DWORD count = 0;
        EXPECT_EQ(
            WriteFile(handle, content.data(), static_cast<DWORD>(content.size()), &count, nullptr),
            TRUE);
        return count;
    }

    std::vector<HANDLE> handles;
};

} // namespace korvel::testing
