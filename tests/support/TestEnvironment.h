#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace korvel::testing {

#ifdef _WIN32
inline constexpr bool onWindows = true;
#else
inline constexpr bool onWindows = false;
#endif

// The Windows build's tests run under Wine, which departs from Windows in the few ways that
// docs/ARCHITECTURE.md lists; a test that meets one skips there, saying which.
inline constexpr bool underWine = KORVEL_TESTS_UNDER_WINE;

// Sets an environment variable for the holder's life, then gives it back its earlier value.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name); old != nullptr) {
            earlier = old;
            hadValue = true;
        }
        set(value.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() { hadValue ? set(earlier.c_str()) : unset(); }

private:
#ifdef _WIN32
    void set(const char* value) const {
        _putenv_s(name, value);
    }
    void unset() const {
        _putenv_s(name, "");
    }
#else
    void set(const char* value) const {
        setenv(name, value, 1);
    }
    void unset() const {
        unsetenv(name);
    }
#endif

    const char* name;
    std::string earlier;
    bool hadValue = false;
};

inline bool runningInCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0' && std::string(ci) != "false" && std::string(ci) != "0";
}

// Shared test data (PngSuite) lives beside the project, never inside it.
inline std::filesystem::path sharedDir() {
    if (const char* dir = std::getenv("KORVEL_SHARED_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return KORVEL_SHARED_DIR;
}

// A fixture for tests that need an X display: without one they skip, or fail under CI.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0') {
            return;
        }
        if (runningInCi()) {
            FAIL() << "no X display (DISPLAY is unset); the test command starts Xvfb";
        }
        GTEST_SKIP() << "no X display (DISPLAY is unset); run through scripts/test.sh";
    }
};

// A fixture for tests that read the shared data directory.
class SharedDataTest : public ::testing::Test {
protected:
    void requireShared(const std::filesystem::path& relative) {
        std::filesystem::path path = sharedDir() / relative;
        if (std::filesystem::exists(path)) {
            return;
        }
        if (runningInCi()) {
            FAIL() << "shared test data missing: " << path;
        }
        GTEST_SKIP() << "shared test data missing: " << path
                     << " (set KORVEL_SHARED_DIR to the folder that holds it)";
    }
};

} // namespace korvel::testing
