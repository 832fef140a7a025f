#pragma once

#include "korvel/container/Chain.h"
#include "korvel/object/Object.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace korvel::application {

class Handler;

/// The unit of communication between handlers: a code and, optionally, named parameters.
/// A message handed over on the receiver's own thread lives on the sender's stack; one that
/// travels to another thread comes from a process-wide pool and goes back to it once handled.
struct Message final {
    struct Parameter;
    class ParameterChain;

    /// The codes the framework sends and handles; every handler accepts and ignores others.
    enum : std::int32_t {
        OpenWindow = 0x70000001,
        CloseWindow = 0x70000002,
        PaintView = 0x70000003,
        LayoutView = 0x70000004,
    };

    /// Takes a message from the process-wide pool.
    static void* operator new(std::size_t size);
    /// Gives a message back to the pool.
    static void operator delete(void* item);

    /// Gives a pooled message and its parameters back to their pools.
    static void recycle(Message* message);

    /// Ends this message's use of its parameters; they go back to their pool with their last
    /// user.
    void releaseParameters();
    /// This message's parameters for another message to use as well; null when it has none.
    ParameterChain* shareParameters() const;
    /// The first parameter named `name`, names compared over at most 48 characters.
    Parameter* findParameter(const char* name) const;
    /// Appends a parameter holding `value`, giving the message its own parameter chain on
    /// first use.
    Parameter* addParameter(const char* name, object::Object* value);

    /// The message's code.
    std::int32_t what = 0;
    /// The named parameters, or null when there are none.
    ParameterChain* parameters = nullptr;
    /// The handler the message was queued for; null when handed over directly.
    Handler* target = nullptr;
};

/// A named value of a message. Plain and pooled, like the message itself.
struct alignas(8) Message::Parameter final : container::Chainable<Message::Parameter> {
    /// The most characters of a name that count.
    static constexpr std::size_t NameLength = 48;
    /// The bytes a value may take.
    static constexpr std::size_t ValueSize = 16;

    /// Takes a parameter from the process-wide pool.
    static void* operator new(std::size_t size);
    /// Gives a parameter back to the pool.
    static void operator delete(void* item);

    /// The object held in the value's first pointer-sized word.
    object::Object* getObject() const;
    /// Makes the value a pointer to `object`, which the parameter does not hold.
    void setObject(object::Object* object);
    /// A number held as a double in the value's first eight bytes.
    double getNumber() const;
    /// Makes the value `number`.
    void setNumber(double number);

    /// NUL-terminated when shorter than NameLength.
    char name[NameLength] = {};
    /// The value's bytes.
    alignas(8) unsigned char value[ValueSize] = {};
};

} // namespace korvel::application

namespace korvel::container {

/// Parameters are plain pooled records: a parameter chain takes no reference to them and
/// gives each back to its pool when it lets go of it.
template <>
struct ChainOwnership<application::Message::Parameter> {
    /// A parameter chain takes in plain records: nothing to count.
    static void adopt(application::Message::Parameter*) {}
    /// A parameter the chain lets go goes back to its pool.
    static void dispose(application::Message::Parameter* parameter) { delete parameter; }
};

} // namespace korvel::container

namespace korvel::application {

/// The parameters of one or more messages; dissolved when its last user lets go.
class Message::ParameterChain final : public container::Chain<Message::Parameter> {
public:
    /// Takes a parameter chain from the process-wide pool.
    static void* operator new(std::size_t size);
    /// Gives a parameter chain back to the pool.
    static void operator delete(void* item);

    /// One more message uses these parameters; the chain, for that message to hold.
    ParameterChain* share() {
        useCount.fetch_add(1, std::memory_order_relaxed);
        return this;
    }
    /// The number of messages that use these parameters.
    std::int32_t getUseCount() const { return useCount.load(std::memory_order_relaxed); }

private:
    friend struct Message;

    // Atomic because a message's copy, posted to another thread, shares the chain with the
    // original, and either may be let go first.
    std::atomic<std::int32_t> useCount{1};
};

/// Pool items currently handed out, for checking that every message found its way back.
struct MessagePoolUse {
    /// Messages handed out.
    std::int32_t messages;
    /// Parameter chains handed out.
    std::int32_t parameterChains;
    /// Parameters handed out.
    std::int32_t parameters;

    /// Whether both counts agree.
    bool operator==(const MessagePoolUse&) const = default;
};

/// The pool items handed out now.
MessagePoolUse messagePoolUse();

} // namespace korvel::application
