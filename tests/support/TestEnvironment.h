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

#ifdef _WIN32
inline void setEnvironment(const char* name, const char* value) {
    _putenv_s(name, value);
}
inline void unsetEnvironment(const char* name) {
    _putenv_s(name, "");
}
#else
inline void setEnvironment(const char* name, const char* value) {
    setenv(name, value, 1);
}
inline void unsetEnvironment(const char* name) {
    unsetenv(name);
}
#endif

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
    void set(const char* value) const { setEnvironment(name, value); }
    void unset() const { unsetEnvironment(name); }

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

// The test command runs one X server per test job and offers each to CTest as a "display"
// resource whose id is its display number; a test given one ("id:<number>,slots:1") points
// DISPLAY at it, for itself and the programs it starts. Without one, or given the build's own
// "default", DISPLAY stays as it is. False when CTest's value cannot be read.
inline bool useAllottedDisplay() {
    const char* allotted = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAY");
    if (allotted == nullptr) {
        return true;
    }
    const std::string slot = allotted;
    const std::string prefix = "id:";
    const std::size_t end = slot.find(',');
    if (slot.compare(0, prefix.size(), prefix) != 0 || end == std::string::npos ||
        end == prefix.size()) {
        return false;
    }
    const std::string id = slot.substr(prefix.size(), end - prefix.size());
    if (id != "default") {
        setEnvironment("DISPLAY", (":" + id).c_str());
    }
    return true;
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
