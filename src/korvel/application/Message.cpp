#include "korvel/application/Message.h"

#include "korvel/container/Allocator.h"
#include "korvel/object/StartupOrder.h"
#include "korvel/system/Mutex.h"

#include <cstring>

namespace korvel::application {

namespace {

container::Allocator<Message::ParameterChain> chainPool
    __attribute__((init_priority(object::startup::messagePools)));
container::Allocator<Message::Parameter> parameterPool
    __attribute__((init_priority(object::startup::messagePools)));
container::Allocator<Message> messagePool
    __attribute__((init_priority(object::startup::messagePools)));
system::Mutex poolLock __attribute__((init_priority(object::startup::messagePools)));
MessagePoolUse poolUse{};

class PoolLockGuard {
public:
    PoolLockGuard() { poolLock.lock(); }
    PoolLockGuard(const PoolLockGuard&) = delete;
    PoolLockGuard& operator=(const PoolLockGuard&) = delete;
    ~PoolLockGuard() { poolLock.unlock(); }
};

template <typename T>
void* take(container::Allocator<T>& pool, std::int32_t& inUse) {
    PoolLockGuard guard;
    void* item = pool.allocate();
    ++inUse;
    return item;
}

template <typename T>
void give(container::Allocator<T>& pool, std::int32_t& inUse, void* item) {
    if (item == nullptr) {
        return;
    }
    PoolLockGuard guard;
    pool.free(item);
    --inUse;
}

} // namespace

void* Message::operator new(std::size_t) {
    return take(messagePool, poolUse.messages);
}

void Message::operator delete(void* item) {
    give(messagePool, poolUse.messages, item);
}

void Message::recycle(Message* message) {
    if (message == nullptr) {
        return;
    }
    message->releaseParameters();
    delete message;
}

void Message::releaseParameters() {
    if (parameters == nullptr) {
        return;
    }
    if (--parameters->useCount == 0) {
        delete parameters;
    }
    parameters = nullptr;
}

Message::Parameter* Message::findParameter(const char* name) const {
    if (parameters == nullptr || name == nullptr) {
        return nullptr;
    }
    for (Parameter* parameter : *parameters) {
        if (std::strncmp(parameter->name, name, Parameter::NameLength) == 0) {
            return parameter;
        }
    }
    return nullptr;
}

Message::Parameter* Message::addParameter(const char* name, object::Object* value) {
    if (parameters == nullptr) {
        parameters = new ParameterChain();
    }
    auto* parameter = new Parameter();
    std::strncpy(parameter->name, name != nullptr ? name : "", Parameter::NameLength);
    parameter->setObject(value);
    parameters->append(parameter);
    return parameter;
}

void* Message::Parameter::operator new(std::size_t) {
    return take(parameterPool, poolUse.parameters);
}

void Message::Parameter::operator delete(void* item) {
    give(parameterPool, poolUse.parameters, item);
}

object::Object* Message::Parameter::getObject() const {
    object::Object* object = nullptr;
    std::memcpy(&object, value, sizeof(object));
    return object;
}

void Message::Parameter::setObject(object::Object* object) {
    std::memcpy(value, &object, sizeof(object));
}

void* Message::ParameterChain::operator new(std::size_t) {
    return take(chainPool, poolUse.parameterChains);
}

void Message::ParameterChain::operator delete(void* item) {
    give(chainPool, poolUse.parameterChains, item);
}

MessagePoolUse messagePoolUse() {
    PoolLockGuard guard;
    return poolUse;
}

} // namespace korvel::application
