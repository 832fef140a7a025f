/*
 * Checks that a Control shares the parameters of the message it is built from by use count, and
 * gives that share up when it is destroyed.
 */
#include "korvel/gui3d/Control.h"
#include "korvel/application/Message.h"

#include <gtest/gtest.h>

namespace korvel::gui3d {
namespace {

TEST(Gui3dControl, SharesItsMessagesParametersUntilItGoes) {
    application::Message message{0x1234, nullptr, nullptr};
    message.addParameter("name", nullptr);
    ASSERT_NE(message.parameters, nullptr);
    {
        Control control({0, 0, 10, 10}, message);
        EXPECT_STREQ(control.getClassName().c_str(), "Object:Handler:View:Control");
        EXPECT_EQ(control.getMessage().what, 0x1234);
        EXPECT_EQ(control.getMessage().parameters, message.parameters);
        EXPECT_EQ(message.parameters->getUseCount(), 2);
        EXPECT_TRUE(control.onClicked());
    }
    EXPECT_EQ(message.parameters->getUseCount(), 1);
    // The Control's use went with its scope, so this drops the last one.
    message.releaseParameters();
}

} // namespace
} // namespace korvel::gui3d
