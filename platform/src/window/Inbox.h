#pragma once

// The messages posted to one thread: any thread appends without taking a lock, the owner takes
// them in the order their places were claimed, so each poster's messages keep their order.
// Messages live in a chain of blocks; the owner hands each block it has emptied back for
// reuse, so once the chain has grown to the largest backlog, appending allocates nothing.

#include "platform/user.h"

#include <atomic>
#include <cstdint>

namespace korvel::platform {

class Inbox {
public:
    Inbox();
    ~Inbox();
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;

    enum class Appended { Yes, OwnerAsleep, Closed };
    // From any thread. OwnerAsleep: appended, and the owner must be woken.
    Appended append(const MSG& message);
    // Later appends fail.
    void close();

    // On the owner thread only.
    // Takes the oldest message; false when none has fully arrived.
    bool take(MSG& message);
    // Marks the owner asleep, so that the next append tells its poster to wake it; false
    // when a message is there or on its way.
    bool markAsleep();
    void clearAsleep();

private:
    static constexpr std::uint64_t slotsPerBlock = 63;
    // The positions of one block: its slots, then the one at which the poster that took the
    // last slot links the next block.
    static constexpr std::uint64_t positionsPerBlock = slotsPerBlock + 1;
    // The shared tail word: the next position to claim, times `step`, and two flags.
    static constexpr std::uint64_t asleep = 1;
    static constexpr std::uint64_t closed = 2;
    static constexpr std::uint64_t step = 4;

    struct Slot {
        MSG message{};
        std::atomic<bool> full{false};
    };
    struct Block {
        Slot slots[slotsPerBlock];
        std::atomic<Block*> next{nullptr};
    };

    static std::uint64_t slotOf(std::uint64_t position) {
        return position / step % positionsPerBlock;
    }
    // Only one poster at a time links a block, so the stack of spare blocks has one taker.
    Block* spareBlock();
    void recycle(Block* block);

    alignas(64) std::atomic<std::uint64_t> tail{0};
    std::atomic<Block*> tailBlock;
    alignas(64) std::atomic<Block*> spares{nullptr};
    // The owner's.
    alignas(64) Block* headBlock;
    std::uint64_t head = 0;
};

} // namespace korvel::platform
