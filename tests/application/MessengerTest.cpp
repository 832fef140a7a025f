/*
 * Checks how a messenger routes messages and owns its handlers, using a test messenger that
 * records posts where a real one would queue them. send() fails without a thread, handles the
 * message directly on the messenger's own thread, and posts a pooled message from any other. The
 * remaining tests follow the references between messenger and handlers: attaching takes one, and
 * detaching or destroying the messenger gives it back. Destruction is observed through flags that
 * outlive the objects.
 */
#include "../system/TestThreads.h"
#include "RecordingHandlers.h"

#include "korvel/application/Messenger.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel::application {
namespace {

using korvel::testing::RecordingHandler;
using korvel::testing::runOnForeignThread;

// A messenger that records what it is asked to post and gives the message back to the pool.
class TestMessenger : public Messenger {
public:
    explicit TestMessenger(bool* destroyed = nullptr) : destroyed(destroyed) {}
    ~TestMessenger() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }

    bool handleMessage(Message* message) override {
        handled.push_back(message->what);
        // True if either pointer is set, so a false value proves that a direct message carries
        // neither parameters nor target.
        handledWithParameters = message->parameters != nullptr || message->target != nullptr;
        return true;
    }

    bool postMessage(Handler* handler, Message* message) override {
        // The fields are copied before recycle() because the storage belongs to the pool
        // afterwards. The thread is not recorded here and stays null.
        posted.push_back({message->what, message->parameters != nullptr, message->target, nullptr});
        postedTo = handler;
        // Recycled even when the result is false, since a post takes over the message whether or
        // not it succeeds.
        Message::recycle(message);
        return postResult;
    }
    bool postMessage2(Handler* handler, Message* message) override {
        return postMessage(handler, message);
    }
    bool canPost() override { return true; }

    std::vector<int> handled;
    bool handledWithParameters = false;
    std::vector<korvel::testing::Seen> posted;
    Handler* postedTo = nullptr;
    bool postResult = true;

private:
    bool* destroyed;
};

// Being the sole entry and the first one means that no other handler is attached.
bool onlyItself(const Messenger& messenger) {
    return messenger.getHandlers().count() == 1 &&
           *messenger.getHandlers().begin() == static_cast<const Handler*>(&messenger);
}

TEST(Messenger, ANewMessengerHeadsItsOwnChainWithoutHoldingItself) {
    bool destroyed = false;
    auto* messenger = new TestMessenger(&destroyed);
    EXPECT_TRUE(onlyItself(*messenger));
    EXPECT_EQ(messenger->getMessenger(), messenger);
    EXPECT_EQ(messenger->getThread(), nullptr);
    EXPECT_STREQ(messenger->getClassName().c_str(), "Object:Handler:Messenger");
    // If the messenger's place in its own chain counted as a reference, this release would leave
    // it alive and the flag unset.
    messenger->release();
    EXPECT_TRUE(destroyed) << "one release destroys a new messenger";
}

TEST(Messenger, SendWithoutAThreadHandlesNothing) {
    TestMessenger messenger;
    EXPECT_FALSE(messenger.send(7));
    EXPECT_TRUE(messenger.handled.empty());
    EXPECT_TRUE(messenger.posted.empty());
}

TEST(Messenger, SendOnItsThreadHandlesAtOnce) {
    TestMessenger messenger;
    // Makes the test thread the messenger's own, so send() takes the direct path.
    messenger.setThread(system::Thread::current());
    MessagePoolUse before = messagePoolUse();
    EXPECT_TRUE(messenger.send(7));
    EXPECT_EQ(messenger.handled, std::vector<int>{7});
    EXPECT_FALSE(messenger.handledWithParameters);
    EXPECT_TRUE(messenger.posted.empty());
    EXPECT_EQ(messagePoolUse().messages, before.messages) << "a direct message takes no storage";
}

TEST(Messenger, SendFromAnotherThreadPostsAPooledMessage) {
    TestMessenger messenger;
    messenger.setThread(system::Thread::current());
    for (bool postResult : {true, false}) {
        messenger.postResult = postResult;
        // Each pass expects exactly one post, so the record of the pass before has to go.
        messenger.posted.clear();
        // Starts as the opposite of the expected result, so the check also fails if the lambda
        // never runs.
        bool sent = !postResult;
        runOnForeignThread([&] { sent = messenger.send(9); });
        EXPECT_EQ(sent, postResult);
        ASSERT_EQ(messenger.posted.size(), 1u);
        EXPECT_EQ(messenger.posted[0].what, 9);
        EXPECT_FALSE(messenger.posted[0].hadParameters);
        EXPECT_EQ(messenger.posted[0].target, &messenger);
        EXPECT_EQ(messenger.postedTo, &messenger);
        EXPECT_TRUE(messenger.handled.empty());
    }
    messenger.clearThread();
    EXPECT_EQ(messenger.getThread(), nullptr);
}

TEST(Messenger, AttachAndDetach) {
    TestMessenger messenger;
    TestMessenger other;
    bool destroyed = false;
    // The handler starts with one reference, held by the test; attaching adds the messenger's.
    auto* handler = new RecordingHandler(&destroyed);

    EXPECT_FALSE(messenger.attach(&messenger));
    EXPECT_FALSE(messenger.attach(nullptr));
    EXPECT_TRUE(messenger.attach(handler));
    EXPECT_EQ(handler->getMessenger(), &messenger);
    EXPECT_EQ(messenger.getHandlers().count(), 2);
    // Attaching twice is refused even by the messenger that already has the handler, so it can't
    // take a second reference that a single detach would leave behind.
    EXPECT_FALSE(messenger.attach(handler));
    EXPECT_FALSE(other.attach(handler)) << "a handler belongs to one messenger";
    EXPECT_EQ(handler->getMessenger(), &messenger);
    EXPECT_TRUE(onlyItself(other));

    // Only the owner may detach, and the failed tries must leave the handler attached.
    EXPECT_FALSE(other.detach(handler));
    EXPECT_FALSE(messenger.detach(&messenger));
    EXPECT_EQ(handler->getMessenger(), &messenger);

    // Two references drop to one here, and the detach below takes the last, so `handler` must not
    // be used after it.
    handler->release();
    EXPECT_FALSE(destroyed) << "the messenger holds a reference";
    EXPECT_TRUE(messenger.detach(handler));
    EXPECT_TRUE(destroyed) << "detaching dropped the last reference";
    EXPECT_TRUE(onlyItself(messenger));
}

TEST(Messenger, DestructionDetachesItsHandlers) {
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    auto* first = new RecordingHandler(&firstDestroyed);
    auto* second = new RecordingHandler(&secondDestroyed);
    {
        // The inner block ends the messenger first, while the test's references still keep both
        // handlers readable.
        TestMessenger messenger;
        messenger.attach(first);
        messenger.attach(second);
    }
    EXPECT_EQ(first->getMessenger(), nullptr);
    EXPECT_EQ(second->getMessenger(), nullptr);
    EXPECT_FALSE(firstDestroyed);
    // Destroys the handler only if the messenger's destructor really dropped its reference.
    first->release();
    second->release();
    EXPECT_TRUE(firstDestroyed) << "the messenger let go of its reference";
    EXPECT_TRUE(secondDestroyed);
}

TEST(Messenger, AHandlerDestroyedWhileAttachedLeavesTheChain) {
    TestMessenger messenger;
    {
        RecordingHandler handler;
        // This handler lives on the stack, so it goes at the end of the block whatever the
        // messenger holds. Its destructor has to take it out of the chain, which would otherwise
        // keep a dangling pointer.
        messenger.attach(&handler);
        EXPECT_EQ(messenger.getHandlers().count(), 2);
    }
    EXPECT_TRUE(onlyItself(messenger));
}

TEST(Handler, AcceptsEveryMessage) {
    Handler handler;
    // A message on the stack without parameters needs neither recycling nor releasing.
    Message message{0x12345, nullptr, nullptr};
    EXPECT_TRUE(handler.handleMessage(&message));
    EXPECT_EQ(handler.getMessenger(), nullptr);
    EXPECT_STREQ(handler.getClassName().c_str(), "Object:Handler");
}

} // namespace
} // namespace korvel::application
