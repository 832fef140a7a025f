#pragma once

#include "RootFixture.h"

#include "platform/testing/XInput.h"

namespace korvel::gui3d::testing {

// An active Root of type `R` on the shared window, worked through the display server as a
// person would.
template <typename R = Root>
class RealInputTest : public ActiveRootTest<R> {
protected:
    // The connection is checked before the Root is made.
    void SetUp() override {
        RootTest::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(input.available()) << "no X connection for input";
        this->makeRoot();
    }

    platform::testing::XInput input;
};

} // namespace korvel::gui3d::testing
