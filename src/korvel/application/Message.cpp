#include "korvel/application/Message.h"

#include "korvel/container/Allocator.h"
#include "korvel/object/StartupOrder.h"
#include "korvel/system/Mutex.h"

#include <algorithm>
#include <atomic>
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

class PoolLockGuard {
public:
    PoolLockGuard() { poolLock.lock(); }
    PoolLockGuard(const PoolLockGuard&) = delete;
    PoolLockGuard& operator=(const PoolLockGuard&) = delete;
    ~PoolLockGuard() { poolLock.unlock(); }
};

// Cleared as the pools go at exit; a thread that ends later keeps its free items.
struct PoolsOpen {
    std::atomic<bool> open{true};

    ~PoolsOpen() { open.store(false); }
} poolsOpen __attribute__((init_priority(object::startup::messagePools)));

// The free items of one pool that a thread keeps. It trades with the pool a batch at a time
// under the pool lock, so that a thread that sends and one that receives meet there once per
// batch rather than once per message. The last freed is the next handed out.
template <typename T>
class FreeItems {
public:
    void* take(container::Allocator<T>& pool) {
        if (size == 0) {
            PoolLockGuard guard;
            while (size < batch) {
                items[size++] = pool.allocate();
            }
        }
        count(1);
        return items[--size];
    }

    void give(container::Allocator<T>& pool, void* item) {
        if (size == capacity) {
            PoolLockGuard guard;
            for (int i = 0; i < batch; ++i) {
                pool.free(items[i]);
            }
            std::copy(items + batch, items + capacity, items);
            size -= batch;
        }
        count(-1);
        items[size++] = item;
    }

    // Under the pool lock.
    void giveAllBack(container::Allocator<T>& pool) {
        for (int i = 0; i < size; ++i) {
            pool.free(items[i]);
        }
        size = 0;
    }

    // Items taken minus items given back through this thread; read by any thread.
    std::int32_t use() const { return inUse.load(std::memory_order_relaxed); }

private:
    static constexpr int batch = 32;
    static constexpr int capacity = 2 * batch;

    // Written by the owning thread only, so a plain read and write suffice.
    void count(std::int32_t change) {
        inUse.store(inUse.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
    }

    void* items[capacity];
    int size = 0;
    std::atomic<std::int32_t> inUse{0};
};

// A thread's share of the three pools. Listed under the pool lock, so that messagePoolUse()
// can add up what every thread has out.
struct ThreadPools {
    ThreadPools();
    ThreadPools(const ThreadPools&) = delete;
    ThreadPools& operator=(const ThreadPools&) = delete;
    ~ThreadPools();

    MessagePoolUse use() const { return {messages.use(), chains.use(), parameters.use()}; }

    FreeItems<Message> messages;
    FreeItems<Message::ParameterChain> chains;
    FreeItems<Message::Parameter> parameters;
    ThreadPools* previous = nullptr;
    ThreadPools* next = nullptr;
};

// Under the pool lock: the live threads' shares, and what ended threads left out.
ThreadPools* firstThreadPools = nullptr;
MessagePoolUse endedThreadsUse{};

void add(MessagePoolUse& total, const MessagePoolUse& use) {
    total.messages += use.messages;
    total.parameterChains += use.parameterChains;
    total.parameters += use.parameters;
}

ThreadPools::ThreadPools() {
    PoolLockGuard guard;
    next = firstThreadPools;
    if (next != nullptr) {
        next->previous = this;
    }
    firstThreadPools = this;
}

thread_local ThreadPools threadPools;
// Set once threadPools is gone; later uses in the thread's life go to the pools directly.
thread_local bool threadPoolsGone = false;

ThreadPools::~ThreadPools() {
    threadPoolsGone = true;
    if (!poolsOpen.open.load()) {
        return;
    }
    PoolLockGuard guard;
    messages.giveAllBack(messagePool);
    chains.giveAllBack(chainPool);
    parameters.giveAllBack(parameterPool);
    add(endedThreadsUse, use());
    (previous != nullptr ? previous->next : firstThreadPools) = next;
    if (next != nullptr) {
        next->previous = previous;
    }
}

template <typename T>
void* take(container::Allocator<T>& pool, FreeItems<T> ThreadPools::*items,
           std::int32_t MessagePoolUse::*counted) {
    if (threadPoolsGone) {
        PoolLockGuard guard;
        ++(endedThreadsUse.*counted);
        return pool.allocate();
    }
    return (threadPools.*items).take(pool);
}

template <typename T>
void give(container::Allocator<T>& pool, FreeItems<T> ThreadPools::*items,
          std::int32_t MessagePoolUse::*counted, void* item) {
    if (item == nullptr) {
        return;
    }
    if (threadPoolsGone) {
        PoolLockGuard guard;
        --(endedThreadsUse.*counted);
        pool.free(item);
        return;
    }
    (threadPools.*items).give(pool, item);
}

} // namespace

void* Message::operator new(std::size_t) {
    return take(messagePool, &ThreadPools::messages, &MessagePoolUse::messages);
}

void Message::operator delete(void* item) {
    give(messagePool, &ThreadPools::messages, &MessagePoolUse::messages, item);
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
    if (parameters->useCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete parameters;
    }
    parameters = nullptr;
}

Message::ParameterChain* Message::shareParameters() const {
    return parameters != nullptr ? parameters->share() : nullptr;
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
    return take(parameterPool, &ThreadPools::parameters, &MessagePoolUse::parameters);
}

void Message::Parameter::operator delete(void* item) {
    give(parameterPool, &ThreadPools::parameters, &MessagePoolUse::parameters, item);
}

object::Object* Message::Parameter::getObject() const {
    object::Object* object = nullptr;
    std::memcpy(&object, value, sizeof(object));
    return object;
}

void Message::Parameter::setObject(object::Object* object) {
    std::memcpy(value, &object, sizeof(object));
}

double Message::Parameter::getNumber() const {
    double number = 0.0;
    std::memcpy(&number, value, sizeof(number));
    return number;
}

void Message::Parameter::setNumber(double number) {
    std::memcpy(value, &number, sizeof(number));
}

void* Message::ParameterChain::operator new(std::size_t) {
    return take(chainPool, &ThreadPools::chains, &MessagePoolUse::parameterChains);
}

void Message::ParameterChain::operator delete(void* item) {
    give(chainPool, &ThreadPools::chains, &MessagePoolUse::parameterChains, item);
}

MessagePoolUse messagePoolUse() {
    PoolLockGuard guard;
    MessagePoolUse total = endedThreadsUse;
    for (const ThreadPools* pools = firstThreadPools; pools != nullptr; pools = pools->next) {
        add(total, pools->use());
    }
    return total;
}

} // namespace korvel::application
