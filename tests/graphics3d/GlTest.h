#pragma once

#include "GlTestWindow.h"
#include "TestEnvironment.h"

#include "platform/windows.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>

namespace korvel::graphics3d::testing {

// A test with one GL window whose context is current; the thread holds no GL context after it.
class GlTest : public korvel::testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        gl = std::make_unique<korvel::testing::GlTestWindow>();
        ASSERT_TRUE(gl->ready()) << "cannot make a GL context on the X display";
        ASSERT_TRUE(gl->bind());
    }

    void TearDown() override { wglMakeCurrent(nullptr, nullptr); }

    std::unique_ptr<korvel::testing::GlTestWindow> gl;
};

} // namespace korvel::graphics3d::testing
