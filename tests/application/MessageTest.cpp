/*
 * Checks how a message keeps named parameters in a chain that messages share by use count, and how
 * the storage of all three kinds comes from pools and goes back. Parameters are added first and
 * looked up by name afterwards; a release drops one message's hold, and the last release returns
 * the chain. Tests of pool use compare with a snapshot taken at their start, so earlier contents
 * of the pools do not matter.
 */
#include "PoolUse.h"

#include "korvel/application/Message.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace korvel::application {
namespace {

using Parameter = Message::Parameter;

static_assert(alignof(Parameter) == 8);
static_assert(sizeof(Parameter::name) == 48);
static_assert(sizeof(Parameter::value) == 16);
// A virtual function or another pointer-sized member would break this size.
static_assert(sizeof(Message) == 3 * sizeof(void*));

TEST(Message, FindParameter) {
    object::Object first;
    object::Object second;
    Message message{Message::PaintView, nullptr, nullptr};
    EXPECT_EQ(message.findParameter("view"), nullptr);

    message.addParameter("view", &first);
    message.addParameter("layout", nullptr);
    // A repeated name adds a further parameter instead of replacing one: the count is 3, and the
    // lookup still gives the first.
    message.addParameter("view", &second);
    ASSERT_NE(message.parameters, nullptr);
    EXPECT_EQ(message.parameters->getUseCount(), 1);
    EXPECT_EQ(message.parameters->count(), 3);
    ASSERT_NE(message.findParameter("view"), nullptr);
    EXPECT_EQ(message.findParameter("view")->getObject(), &first) << "the first in chain order";
    EXPECT_EQ(message.findParameter("layout")->getObject(), nullptr);
    // A shorter and a longer name guard against matching by prefix in either direction.
    EXPECT_EQ(message.findParameter("vie"), nullptr);
    EXPECT_EQ(message.findParameter("views"), nullptr);
    EXPECT_EQ(message.findParameter(nullptr), nullptr);
    message.releaseParameters();
    EXPECT_EQ(message.parameters, nullptr);
    EXPECT_EQ(message.findParameter("view"), nullptr);
    // A second release finds no chain and must do nothing.
    message.releaseParameters();
}

TEST(Message, NamesCompareOverFortyEightCharacters) {
    std::string name(48, 'n');
    object::Object value;
    Message message;
    // The 48 shared characters fill the name array, so "first" and "second" fall outside the
    // comparison. The 47 characters of `name.substr(1)` end inside it and must not match.
    message.addParameter((name + "first").c_str(), &value);
    EXPECT_EQ(message.findParameter((name + "second").c_str())->getObject(), &value);
    EXPECT_EQ(message.findParameter(name.c_str())->getObject(), &value);
    EXPECT_EQ(message.findParameter(name.substr(1).c_str()), nullptr);
    message.releaseParameters();
}

TEST(Message, AValueCanHoldANumber) {
    Message message;
    Parameter* parameter = message.addParameter("value", nullptr);
    EXPECT_EQ(parameter->getNumber(), 0.0);
    // A float could hold neither 0.1 as this double nor 1e300, so exact equality shows that the
    // whole double is kept.
    for (double number : {-2.5, 0.1, 1e300, 7.0}) {
        parameter->setNumber(number);
        EXPECT_EQ(message.findParameter("value")->getNumber(), number);
    }
    message.releaseParameters();
}

TEST(Message, ValueHoldsThePointerInItsFirstWord) {
    object::Object value;
    Message message;
    Parameter* parameter = message.addParameter("view", &value);
    object::Object* stored = nullptr;
    std::memcpy(&stored, parameter->value, sizeof(stored));
    EXPECT_EQ(stored, &value);
    message.releaseParameters();
}

TEST(Message, ASharedChainStaysUntilItsLastUser) {
    MessagePoolUse before = messagePoolUse();
    object::Object value;
    Message first;
    first.addParameter("view", &value);
    // Sharing raises the use count to 2, so each message now owes one release.
    Message second{Message::LayoutView, first.shareParameters(), nullptr};
    EXPECT_EQ(second.parameters, first.parameters);
    EXPECT_EQ(first.parameters->getUseCount(), 2);

    first.releaseParameters();
    EXPECT_EQ(first.parameters, nullptr);
    ASSERT_NE(second.parameters, nullptr);
    EXPECT_EQ(second.parameters->getUseCount(), 1);
    EXPECT_EQ(second.findParameter("view")->getObject(), &value);

    second.releaseParameters();
    EXPECT_EQ(messagePoolUse(), before);
}

TEST(Message, ReleasedStorageIsReusedLastFreedFirst) {
    MessagePoolUse before = messagePoolUse();
    auto* message = new Message{Message::PaintView, nullptr, nullptr};
    message->addParameter("a", nullptr);
    Parameter* last = message->addParameter("b", nullptr);
    Message::ParameterChain* chain = message->parameters;
    MessagePoolUse during = messagePoolUse();
    EXPECT_EQ(during.messages, before.messages + 1);
    EXPECT_EQ(during.parameterChains, before.parameterChains + 1);
    EXPECT_EQ(during.parameters, before.parameters + 2);

    // No release comes first: recycling must also give back the chain and both parameters. The old
    // pointers serve only as addresses to compare from here on.
    Message::recycle(message);
    EXPECT_EQ(messagePoolUse(), before);

    auto* again = new Message{};
    EXPECT_EQ(again, message);
    Parameter* reused = again->addParameter("c", nullptr);
    EXPECT_EQ(again->parameters, chain);
    EXPECT_EQ(reused, last);
    Message::recycle(again);
    Message::recycle(nullptr);
    EXPECT_EQ(messagePoolUse(), before);
}

TEST(Message, ParameterChainIsAChain) {
    Message message;
    message.addParameter("view", nullptr);
    EXPECT_STREQ(message.parameters->getClassName().c_str(), "Object:Chain");
    message.releaseParameters();
}

} // namespace
} // namespace korvel::application
