/*
 * Drives Array through resize(), clear() and destruction, and checks the count, the capacity and
 * the element lifetimes that follow. Plain ints show the growth rule and the values of new places;
 * element types with static counters show which constructors and destructors ran. Those counters
 * outlive a single test, so the CountedArrayTest fixture zeroes its set before the test body runs.
 * Fragile throws on demand, to show that a failed resize changes nothing.
 */
#include "korvel/container/Array.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace korvel::container {

namespace {

struct Step {
    std::uint32_t size;
    std::uint32_t capacity;
};

TEST(ArrayTest, NewArrayHasNoStorage) {
    Array<int> array;
    EXPECT_EQ(array.count(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
}

TEST(ArrayTest, CapacityFollowsTheGrowthRule) {
    // The rows run in order on one array, so a capacity depends on the rows before it. From empty
    // the size is taken exactly; otherwise a resize beyond the capacity adds the old count, held
    // between 4 and 1024, or goes to the size itself if that is larger. From count 6 and capacity
    // 10, 11 gives 10 + 6 = 16; from count 3 and capacity 16, 21 gives 21, because 16 + 4 is too
    // little.
    const Step steps[] = {
        {1, 1},     {2, 5},     {5, 5}, {6, 10}, {11, 16}, {3, 16},  {21, 21},
        {200, 200}, {201, 400}, {0, 0}, {7, 7},  {8, 14},  {15, 22}, {22, 22},
    };
    Array<int> array;
    for (const Step& step : steps) {
        array.resize(step.size);
        EXPECT_EQ(array.count(), step.size);
        EXPECT_EQ(array.capacity(), step.capacity) << "after resize(" << step.size << ")";
    }
}

TEST(ArrayTest, AppendingOneAtATimeGrowsByCountUpTo1024) {
    Array<int> array;
    std::vector<std::uint32_t> capacities;
    for (std::uint32_t i = 0; i < 4000; ++i) {
        array.resize(array.count() + 1);
        array[i] = static_cast<int>(i);
        if (capacities.empty() || capacities.back() != array.capacity()) {
            capacities.push_back(array.capacity());
        }
    }
    // Doubling ends at 1280, where the count is above 1024 and the step is held: 1280 + 1024 =
    // 2304.
    EXPECT_EQ(capacities, (std::vector<std::uint32_t>{1, 5, 10, 20, 40, 80, 160, 320, 640, 1280,
                                                      2304, 3328, 4352}));
    for (std::uint32_t i = 0; i < 4000; ++i) {
        ASSERT_EQ(array[i], static_cast<int>(i));
    }
}

TEST(ArrayTest, NewPlacesAreValueInitialised) {
    Array<int> array;
    array.resize(6);
    for (std::uint32_t i = 0; i < 6; ++i) {
        array[i] = 7;
    }
    // Both calls stay within the capacity of 6, so places 2 to 5 lie in storage that held 7 and
    // must be built anew as 0.
    array.resize(2);
    array.resize(6);
    EXPECT_EQ(array[1], 7);
    for (std::uint32_t i = 2; i < 6; ++i) {
        EXPECT_EQ(array[i], 0) << "place " << i;
    }
}

// Counts constructions and destructions to show what resizing runs.
struct Counted {
    static inline int constructed = 0;
    static inline int destroyed = 0;
    static inline int copied = 0;

    Counted() { ++constructed; }
    Counted(const Counted&) { ++copied; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { ++destroyed; }

    int value = 0;
};

class CountedArrayTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::constructed = Counted::destroyed = Counted::copied = 0; }
};

TEST_F(CountedArrayTest, ShrinkingDestroysTheTailAndKeepsStorage) {
    Array<Counted> array;
    array.resize(10);
    EXPECT_EQ(Counted::constructed, 10);
    array.resize(3);
    EXPECT_EQ(Counted::destroyed, 7);
    EXPECT_EQ(array.capacity(), 10u);
    array.resize(0);
    EXPECT_EQ(Counted::destroyed, 10);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.count(), 0u);
}

TEST_F(CountedArrayTest, GrowingRelocatesWithoutCopyingOrDestroying) {
    Array<Counted> array;
    array.resize(4);
    for (std::uint32_t i = 0; i < 4; ++i) {
        array[i].value = static_cast<int>(i) + 1;
    }
    // Going from 4 to 5 exceeds the capacity, so the four elements must change storage; one
    // construction is for the new place.
    array.resize(5);
    EXPECT_EQ(Counted::copied, 0);
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_EQ(Counted::constructed, 5);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(array[i].value, static_cast<int>(i) + 1);
    }
}

TEST_F(CountedArrayTest, ClearAndDestructorDestroyEveryElement) {
    {
        Array<Counted> array;
        array.resize(3);
        array.clear();
        EXPECT_EQ(Counted::destroyed, 3);
        EXPECT_EQ(array.capacity(), 0u);
        array.resize(4);
    }
    EXPECT_EQ(Counted::destroyed, 7);
}

// Strings own heap storage; they survive relocation intact (ASan checks the frees).
TEST(ArrayTest, StringsSurviveRelocation) {
    Array<types::String> array;
    for (int i = 0; i < 100; ++i) {
        array.resize(array.count() + 1);
        array[array.count() - 1] = types::String("font-") + std::to_string(i).c_str();
    }
    for (std::uint32_t i = 0; i < 100; ++i) {
        ASSERT_STREQ(array[i].c_str(), ("font-" + std::to_string(i)).c_str());
    }
}

struct Polymorphic {
    static inline int destroyed = 0;
    virtual ~Polymorphic() { ++destroyed; }
};

TEST(ArrayTest, PolymorphicElementsAreDestroyedInPlace) {
    Polymorphic::destroyed = 0;
    {
        Array<Polymorphic> array;
        array.resize(3);
    }
    EXPECT_EQ(Polymorphic::destroyed, 3);
}

struct Fragile {
    static inline int budget = 0;
    static inline int live = 0;
    Fragile() {
        // The construction that finds the budget at 0 throws before live is raised. An object
        // whose constructor throws gets no destructor call, so live stays exact.
        if (budget-- == 0) {
            throw std::runtime_error("no more");
        }
        ++live;
    }
    Fragile(const Fragile&) = delete;
    ~Fragile() { --live; }
};

TEST(ArrayTest, FailedConstructionLeavesTheArrayAsItWas) {
    Fragile::budget = 6;
    Array<Fragile> array;
    array.resize(4);
    // Four of the six constructions are spent. Places 4 and 5 get built, place 6 throws, and those
    // two must be destroyed again to bring live back to 4.
    EXPECT_THROW(array.resize(9), std::runtime_error);
    EXPECT_EQ(array.count(), 4u);
    EXPECT_EQ(array.capacity(), 4u);
    EXPECT_EQ(Fragile::live, 4);

    array.resize(2);
    Fragile::budget = 1;
    // This time the capacity of 4 suffices, so the failure is met without new storage: one element
    // is built, the next throws.
    EXPECT_THROW(array.resize(4), std::runtime_error);
    EXPECT_EQ(array.count(), 2u);
    EXPECT_EQ(Fragile::live, 2);
}

TEST(ArrayTest, ClassNameIsTheSameForEveryElementType) {
    EXPECT_STREQ(Array<int>().getClassName().c_str(), "Object:Array");
    EXPECT_STREQ(Array<Counted>().getClassName().c_str(), "Object:Array");
}

} // namespace

} // namespace korvel::container
