/*
 * Checks the item pool from outside, through the addresses it hands out: how blocks grow, in which
 * order freed items return, and whether alignment and neighbouring items survive. Item types of
 * different size and alignment stand for the cases that matter.
 */
#include "korvel/container/Allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace korvel::container {

namespace {

struct Triple {
    double a, b, c;
};

// Alignment pads the 80 bytes to a size of 128, so consecutive items stay aligned.
struct alignas(64) Wide {
    char bytes[80];
};

std::uintptr_t address(const void* item) {
    return reinterpret_cast<std::uintptr_t>(item);
}

// Lengths of the runs of items handed out at consecutive addresses, one run per block.
template <typename T>
std::vector<int> blockRuns(Allocator<T>& pool, int allocations) {
    std::vector<int> runs;
    std::uintptr_t previous = 0;
    for (int i = 0; i < allocations; ++i) {
        std::uintptr_t item = address(pool.allocate());
        // An item that doesn't directly follow the one before starts a new run. Triples are 24
        // bytes, so neighbours lie 24 apart.
        if (runs.empty() || item != previous + sizeof(T)) {
            runs.push_back(0);
        }
        ++runs.back();
        previous = item;
    }
    return runs;
}

TEST(AllocatorTest, BlocksHold64Then64Then128Then256Items) {
    Allocator<Triple> pool;
    EXPECT_EQ(blockRuns(pool, 64), (std::vector<int>{64}));
    // The first call used up the first block of 64. From there each new block doubles the total:
    // 64 more make 128, then 128, 256 and 512 more make 1024.
    EXPECT_EQ(blockRuns(pool, 1 + 63 + 128 + 256 + 512), (std::vector<int>{64, 128, 256, 512}));
}

TEST(AllocatorTest, LastFreedIsFirstReused) {
    Allocator<Triple> pool;
    void* first = pool.allocate();
    void* second = pool.allocate();
    void* third = pool.allocate();
    pool.free(first);
    pool.free(third);
    EXPECT_EQ(pool.allocate(), third);
    EXPECT_EQ(pool.allocate(), first);
    // `second` was never freed, so it must not be handed out again.
    EXPECT_NE(pool.allocate(), second);
}

TEST(AllocatorTest, FreedItemOfAFullPoolIsReusedBeforeGrowing) {
    Allocator<Triple> pool;
    std::vector<void*> items;
    for (int i = 0; i < 64; ++i) {
        items.push_back(pool.allocate());
    }
    pool.free(items[10]);
    EXPECT_EQ(pool.allocate(), items[10]);
}

TEST(AllocatorTest, ItemsKeepTheAlignmentOfTheirType) {
    Allocator<Wide> pool;
    // 300 items reach into the fourth block, as the first three hold 64 + 64 + 128 = 256.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(address(pool.allocate()) % alignof(Wide), 0u) << "item " << i;
    }
}

// Items smaller than a pointer still hold the free-list link without overlapping.
TEST(AllocatorTest, ItemsSmallerThanAPointerDoNotOverlap) {
    Allocator<char> pool;
    std::vector<char*> items;
    for (int i = 0; i < 200; ++i) {
        items.push_back(static_cast<char*>(pool.allocate()));
        *items.back() = static_cast<char>(i);
    }
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(*items[i], static_cast<char>(i));
    }
    // Freeing writes a link into every other item; if items were one byte apart, it would
    // overwrite the odd neighbours checked next.
    for (int i = 0; i < 200; i += 2) {
        pool.free(items[i]);
    }
    for (int i = 1; i < 200; i += 2) {
        ASSERT_EQ(*items[i], static_cast<char>(i));
    }
}

TEST(AllocatorTest, ClassNameIsTheSameForEveryItemType) {
    EXPECT_STREQ(Allocator<char>().getClassName().c_str(), "Object:Allocator");
    EXPECT_STREQ(Allocator<Wide>().getClassName().c_str(), "Object:Allocator");
}

} // namespace

} // namespace korvel::container
