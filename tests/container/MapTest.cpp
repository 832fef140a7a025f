/*
 * Checks Map as a treap, a search tree by key that is also a heap by priority, with the priorities
 * drawn from a generator. expectTreap() walks the map in step with a std::map holding the same
 * entries and checks contents, links and both orders; the larger tests insert into both and then
 * call it. Other tests look at node addresses, to show that nodes come from blocks of 64 and are
 * used again after clear(). Iterators give access to the nodes themselves, which makes these
 * checks possible.
 */
#include "korvel/container/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace korvel::container {

namespace {

using IntMap = Map<int, int>;

std::vector<int> keys(const IntMap& map) {
    std::vector<int> result;
    for (const IntMap::Node& node : map) {
        result.push_back(node.key);
    }
    return result;
}

// Counts the node itself and its ancestors, so the root has depth 1.
int depth(const IntMap::Node& node) {
    int levels = 1;
    for (const IntMap::Node* above = node.parent; above != nullptr; above = above->parent) {
        ++levels;
    }
    return levels;
}

// Checks the links, the search-tree order of the keys and the heap order of the priorities,
// and that the map holds exactly the model's entries.
void expectTreap(const IntMap& map, const std::map<int, int>& model) {
    ASSERT_EQ(map.count(), static_cast<std::int32_t>(model.size()));
    auto expected = model.begin();
    int roots = 0;
    for (const IntMap::Node& node : map) {
        // Guards the reads below: a map that yields more nodes than the model has entries would
        // otherwise dereference the model's end.
        ASSERT_NE(expected, model.end());
        ASSERT_EQ(node.key, expected->first);
        ASSERT_EQ(node.value, expected->second);
        ++expected;

        ASSERT_LE(node.priority, 32767u);
        // A node without a parent is a root. More than one would mean a subtree had come loose
        // from the tree.
        if (node.parent == nullptr) {
            ++roots;
        } else {
            ASSERT_TRUE(node.parent->left == &node || node.parent->right == &node);
            // Equal priorities are allowed between parent and child, since 15-bit values repeat in
            // a large map.
            ASSERT_LE(node.priority, node.parent->priority) << "key " << node.key;
        }
        if (node.left != nullptr) {
            ASSERT_EQ(node.left->parent, &node);
            ASSERT_LT(node.left->key, node.key);
        }
        if (node.right != nullptr) {
            ASSERT_EQ(node.right->parent, &node);
            ASSERT_GT(node.right->key, node.key);
        }
    }
    ASSERT_EQ(expected, model.end());
    ASSERT_EQ(roots, model.empty() ? 0 : 1);
}

TEST(MapTest, NewMapIsEmpty) {
    IntMap map;
    EXPECT_EQ(map.count(), 0);
    EXPECT_TRUE(map.begin() == map.end());
    EXPECT_TRUE(map.find(0) == map.end());
}

TEST(MapTest, IteratesInKeyOrderWhateverTheInsertionOrder) {
    IntMap map;
    map.insert(5, 50);
    map.insert(3, 30);
    map.insert(8, 80);
    EXPECT_EQ(map.count(), 3);
    EXPECT_EQ(keys(map), (std::vector<int>{3, 5, 8}));
    EXPECT_EQ(map.find(3)->value, 30);
    EXPECT_EQ(map.find(8)->value, 80);
    EXPECT_TRUE(map.find(4) == map.end());
}

TEST(MapTest, InsertingAnExistingKeyReplacesItsValue) {
    IntMap map;
    IntMap::Iterator first = map.insert(7, 1);
    map.insert(2, 2);
    IntMap::Iterator again = map.insert(7, 3);
    // The same iterator comes back because the value is replaced in the existing node, so nodes
    // already handed out stay valid.
    EXPECT_TRUE(first == again);
    EXPECT_EQ(map.count(), 2);
    EXPECT_EQ(map.find(7)->value, 3);
}

TEST(MapTest, NegativeKeysSortBeforePositiveOnes) {
    IntMap map;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int. With both
    // extremes present, a comparison that subtracted keys would overflow and sort them wrongly.
    for (int key : {4, -1, 0, -300, 2147483647, -2147483647 - 1, 17}) {
        map.insert(key, key);
    }
    EXPECT_EQ(keys(map), (std::vector<int>{-2147483647 - 1, -300, -1, 0, 4, 17, 2147483647}));
}

TEST(MapTest, PointerKeysSortByAddress) {
    // The cells belong to one array, so the order of their addresses is defined and follows the
    // index.
    int cells[6] = {};
    Map<const int*, int> map;
    for (int i : {3, 0, 5, 1, 4, 2}) {
        map.insert(&cells[i], i);
    }
    std::vector<int> order;
    for (const auto& node : map) {
        order.push_back(node.value);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(map.find(&cells[4])->value, 4);
}

TEST(MapTest, RandomInsertsKeepSearchTreeAndHeapOrder) {
    // The fixed seed repeats the same sequence on each run. With 4001 possible keys and 20000
    // inserts, at least 15999 inserts replace a value, so both paths are well used.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> key(-2000, 2000);
    IntMap map;
    std::map<int, int> model;
    for (int i = 0; i < 20000; ++i) {
        int k = key(random);
        map.insert(k, i);
        model[k] = i;
        if (i % 2500 == 0) {
            expectTreap(map, model);
        }
    }
    expectTreap(map, model);
    // The range goes 100 keys beyond the inserted ones on both sides, so lookups past either end
    // of the tree are tried too.
    for (int k = -2100; k <= 2100; ++k) {
        auto found = map.find(k);
        if (model.contains(k)) {
            ASSERT_FALSE(found == map.end()) << k;
            ASSERT_EQ(found->value, model[k]);
        } else {
            ASSERT_TRUE(found == map.end()) << k;
        }
    }
}

TEST(MapTest, AscendingInsertsStayShallow) {
    IntMap map;
    std::map<int, int> model;
    for (int k = 0; k < 10000; ++k) {
        map.insert(k, -k);
        model[k] = -k;
    }
    expectTreap(map, model);
    int deepest = 0;
    for (const IntMap::Node& node : map) {
        deepest = std::max(deepest, depth(node));
    }
    // Ascending keys would make an unbalanced tree 10000 levels deep, while a perfectly balanced
    // one needs 14. The limit leaves room for the chance in the priorities.
    EXPECT_LT(deepest, 60);
}

// Each new key draws seed = seed * 214013 + 2531011 and takes bits 16 to 30; a replaced key
// draws nothing. The starting seed is unknown, so search the bits the priority hides.
TEST(MapTest, PrioritiesComeFromTheGeneratorOnePerNewKey) {
    IntMap map;
    std::vector<int> inserted = {10, 20, 10, 30, 40, 20, 50, 60, 70, 80, 90};
    std::vector<std::uint32_t> priorities;
    std::set<int> seen;
    for (int k : inserted) {
        map.insert(k, 0);
        if (seen.insert(k).second) {
            priorities.push_back(map.find(k)->priority);
        }
    }
    ASSERT_EQ(priorities.size(), 9u);

    int matches = 0;
    for (std::uint32_t hidden = 0; hidden < (1u << 17); ++hidden) {
        // The first priority gives bits 16 to 30 of the seed, so 17 bits remain: the low 16 of
        // hidden go to the bottom and its bit 16 goes to bit 31. For hidden = 0x10005 the top bit
        // is set and the low half is 5.
        std::uint32_t seed = (hidden >> 16) << 31 | priorities[0] << 16 | (hidden & 0xFFFFu);
        bool all = true;
        for (std::size_t i = 1; i < priorities.size() && all; ++i) {
            seed = seed * 214013u + 2531011u;
            all = ((seed >> 16) & 32767u) == priorities[i];
        }
        matches += all ? 1 : 0;
    }
    // Bit 31 never reaches the drawn bits, because multiplying by an odd number and adding carries
    // it no lower. A matching seed therefore has a twin that differs in that bit alone, so the
    // count is not tested for exactly one.
    EXPECT_GE(matches, 1);
}

TEST(MapTest, ClearEmptiesTheMapAndItsNodesAreReused) {
    IntMap map;
    std::set<const IntMap::Node*> before;
    for (int k = 0; k < 100; ++k) {
        // 7 and 100 share no factor, so k * 7 % 100 gives each key from 0 to 99 once, in scattered
        // order: 0, 7, 14 and so on.
        before.insert(&*map.insert(k * 7 % 100, k));
    }
    map.clear();
    EXPECT_EQ(map.count(), 0);
    EXPECT_TRUE(map.begin() == map.end());
    EXPECT_TRUE(map.find(7) == map.end());

    std::set<const IntMap::Node*> after;
    for (int k = 0; k < 100; ++k) {
        after.insert(&*map.insert(-k, k));
    }
    // Equal sets mean that the second hundred took exactly the nodes of the first, across more
    // than one block of 64.
    EXPECT_EQ(after, before);
    expectTreap(map, [] {
        std::map<int, int> model;
        for (int k = 0; k < 100; ++k) {
            model[-k] = k;
        }
        return model;
    }());
}

TEST(MapTest, The65thKeyTakesANodeFromASecondBlock) {
    IntMap map;
    std::vector<std::uintptr_t> nodes;
    for (int k = 0; k < 65; ++k) {
        // Addresses are kept as integers because relational comparison of pointers into unrelated
        // blocks has no specified result.
        nodes.push_back(reinterpret_cast<std::uintptr_t>(&*map.insert(k, k)));
    }
    std::uintptr_t first = nodes.front();
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(nodes[k], first + k * sizeof(IntMap::Node));
    }
    EXPECT_TRUE(nodes[64] < first || nodes[64] >= first + 64 * sizeof(IntMap::Node));
}

// Values are plain: the map neither destroys nor releases what they point to.
TEST(MapTest, ValuesArePlainPointers) {
    object::Object* target = new object::Object;
    {
        Map<int, object::Object*> map;
        map.insert(1, target);
        map.insert(2, target);
    }
    // This gives up the one reference there is. Had the map released its values, the object would
    // be gone by now.
    target->release();
}

TEST(MapTest, ClassNameIsTheSameForEveryInstantiation) {
    EXPECT_STREQ(IntMap().getClassName().c_str(), "Object:Map");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_STREQ((Map<const int*, double>().getClassName().c_str()), "Object:Map");
}

} // namespace

} // namespace korvel::container
