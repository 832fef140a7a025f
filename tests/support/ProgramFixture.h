#pragma once

// A program of the project run as a separate process, as its user starts it, with its
// windows watched and driven through the display server.

#include "TemporaryDirectory.h"
#include "TestEnvironment.h"

#include "platform/testing/Process.h"
#include "platform/testing/XInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel::testing {

// Variables to set for the program, or to remove when without a value.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

class ProgramTest : public DisplayTest {
protected:
    // The scratch folder's name starts with `scratchPrefix`.
    explicit ProgramTest(const std::string& scratchPrefix) : scratch(scratchPrefix) {}

    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The program's window may be unmapped or gone when it is read.
        platform::testing::tolerateXErrors();
    }

    void TearDown() override { program.reset(); }

    // Starts the program at `path` in `directory`, its error output kept in the scratch folder.
    void startProgram(const char* path, const std::filesystem::path& directory,
                      const Environment& environment = {}) {
        program = std::make_unique<platform::testing::Process>(platform::testing::Process::Options{
            path, {}, directory.string(), environment, (scratch / "stderr").string()});
        ASSERT_TRUE(program->started()) << program->startError();
    }

    // The program's view: the one child of its top-level window, or the window itself.
    platform::testing::XWindow viewOf(platform::testing::XWindow window) {
        std::vector<platform::testing::XWindow> children = server.childrenOf(window);
        return children.empty() ? window : children.front();
    }

    platform::testing::XInput server;
    TemporaryDirectory scratch;
    std::unique_ptr<platform::testing::Process> program;
};

} // namespace korvel::testing
