/*
 * Carries messages from many posting threads to one owner through a chain of blocks. A poster
 * claims a place by advancing the shared tail word, then fills the slot and raises its `full`
 * flag; the owner follows with its private `head` and stops at the first slot not yet full.
 * Keeping the sleep and close flags in the tail word makes claiming a place and seeing those flags
 * one atomic step.
 */
#include "window/Inbox.h"

#include <thread>
#include <utility>

namespace korvel::platform {

// `headBlock` reads `tailBlock`, which works because `tailBlock` is declared first in the class.
Inbox::Inbox() : tailBlock(new Block), headBlock(tailBlock.load()) {}

Inbox::~Inbox() {
    for (Block* chain : {headBlock, spares.load()}) {
        while (chain != nullptr) {
            delete std::exchange(chain, chain->next.load());
        }
    }
}

Inbox::Appended Inbox::append(const MSG& message) {
    std::uint64_t position = tail.load(std::memory_order_acquire);
    for (;;) {
        if ((position & closed) != 0) {
            return Appended::Closed;
        }
        std::uint64_t slot = slotOf(position);
        if (slot == slotsPerBlock) {
            // Another poster is linking the next block.
            std::this_thread::yield();
            position = tail.load(std::memory_order_acquire);
            continue;
        }
        // The block of an unchanged position; a changed one fails the exchange.
        Block* block = tailBlock.load(std::memory_order_acquire);
        // Clears the sleep flag in the same exchange, so just one poster is told to wake the
        // owner: a sleeping tail of 5 becomes 8, and slot 1 is claimed. A failed exchange reloads
        // `position`, and the loop checks the flags and slot again.
        if (!tail.compare_exchange_weak(position, (position & ~asleep) + step,
                                        std::memory_order_acq_rel, std::memory_order_acquire)) {
            continue;
        }
        if (slot + 1 == slotsPerBlock) {
            Block* next = spareBlock();
            // The link must be in place before the last slot is marked full, because the owner
            // follows it right after taking that slot. For slot 62 the tail goes from 248 to 252,
            // which holds other posters back, then to 256, slot 0 of the new block.
            block->next.store(next, std::memory_order_release);
            tailBlock.store(next, std::memory_order_release);
            tail.fetch_add(step, std::memory_order_acq_rel);
        }
        block->slots[slot].message = message;
        block->slots[slot].full.store(true, std::memory_order_release);
        return (position & asleep) != 0 ? Appended::OwnerAsleep : Appended::Yes;
    }
}

void Inbox::close() {
    tail.fetch_or(closed, std::memory_order_acq_rel);
}

bool Inbox::take(MSG& message) {
    std::uint64_t slot = slotOf(head);
    Slot& taken = headBlock->slots[slot];
    if (!taken.full.load(std::memory_order_acquire)) {
        return false;
    }
    message = taken.message;
    // Empties the slot for the block's next use; the release in recycle makes this visible to the
    // poster that reuses the block.
    taken.full.store(false, std::memory_order_relaxed);
    head += step;
    if (slot + 1 == slotsPerBlock) {
        // Linked before the last slot was filled.
        Block* emptied = headBlock;
        headBlock = emptied->next.load(std::memory_order_acquire);
        // Steps over the linking position, which holds no message, to keep `head` in line with the
        // tail.
        head += step;
        recycle(emptied);
    }
    return true;
}

bool Inbox::markAsleep() {
    std::uint64_t expected = head;
    // Succeeds only if the tail equals `head`, so a message claimed just before cannot be slept
    // through.
    if (tail.compare_exchange_strong(expected, head | asleep, std::memory_order_acq_rel)) {
        return true;
    }
    if (!headBlock->slots[slotOf(head)].full.load(std::memory_order_acquire)) {
        // A poster has claimed the next slot and is filling it.
        std::this_thread::yield();
    }
    return false;
}

void Inbox::clearAsleep() {
    tail.fetch_and(~asleep, std::memory_order_acq_rel);
}

Inbox::Block* Inbox::spareBlock() {
    Block* block = spares.load(std::memory_order_acquire);
    while (block != nullptr &&
           !spares.compare_exchange_weak(block, block->next.load(std::memory_order_relaxed),
                                         std::memory_order_acquire, std::memory_order_acquire)) {
    }
    if (block == nullptr) {
        return new Block;
    }
    block->next.store(nullptr, std::memory_order_relaxed);
    return block;
}

void Inbox::recycle(Block* block) {
    Block* first = spares.load(std::memory_order_relaxed);
    do {
        block->next.store(first, std::memory_order_relaxed);
    } while (!spares.compare_exchange_weak(first, block, std::memory_order_release,
                                           std::memory_order_relaxed));
}

} // namespace korvel::platform
