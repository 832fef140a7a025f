#pragma once

// The built demonstration run as a separate program in a scratch copy of its assets, with
// its window watched and driven through the X server.

#include "Eventually.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace korvel::demo::testing {

using platform::testing::Picture;
using platform::testing::XWindow;
using Rgb = std::array<int, 3>;
using korvel::testing::Environment;

inline std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

inline bool near(const Rgb& seen, const Rgb& expected, int tolerance = 2) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - expected[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

using korvel::testing::eventually;

class DemoProgramTest : public korvel::testing::ProgramTest {
protected:
    DemoProgramTest() : ProgramTest("korvel-demo") {}

    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        copyAssets();
    }

    // A fresh copy of the demonstration's assets, where the program runs.
    void copyAssets() {
        std::filesystem::remove_all(assets());
        std::filesystem::copy(std::filesystem::path(KORVEL_SOURCE_DIR) / "demo" / "assets",
                              assets());
    }

    std::filesystem::path assets() const { return scratch / "assets"; }

    void start(const Environment& environment = {}) {
        startProgram(KORVEL_DEMO_PROGRAM, assets(), environment);
    }

    // The picture of the program's view as the X server shows it.
    Picture view(XWindow window) { return server.capture(viewOf(window)); }

    // Starts the program and waits for its window to show a first frame: anything but one
    // colour all over.
    XWindow startShowing() {
        start();
        XWindow found{};
        bool shown = eventually(
            [&] {
                found = server.findTopLevel("Korvel");
                if (found == XWindow{}) {
                    return false;
                }
                Picture seen = view(found);
                return std::any_of(seen.rgb.begin(), seen.rgb.end(),
                                   [&](std::uint8_t byte) { return byte != seen.rgb.front(); });
            },
            std::chrono::seconds(30));
        EXPECT_TRUE(shown) << "no drawn \"Korvel\" window; the program says: "
                           << program->errorOutput();
        return shown ? found : XWindow{};
    }

    // Runs the program to its end, which must come within 30 seconds, with status 2, no core
    // file and a message that names `cause` (in any case).
    void expectFailure(const std::string& cause) {
        ASSERT_TRUE(program->wait(std::chrono::seconds(30))) << "the program hangs";
        EXPECT_EQ(program->exitStatus(), 2) << program->errorOutput();
        EXPECT_EQ(program->terminatingSignal(), 0);
        EXPECT_FALSE(program->dumpedCore());
        for (const auto& entry : std::filesystem::directory_iterator(assets())) {
            EXPECT_NE(entry.path().filename().string().rfind("core", 0), 0u)
                << "a core file was left: " << entry.path();
        }
        std::string message = program->errorOutput();
        EXPECT_NE(lowerCase(message).find(lowerCase(cause)), std::string::npos)
            << "the message should name \"" << cause << "\": " << message;
    }
};

} // namespace korvel::demo::testing
