/*
 * Checks the order, the links and the ownership of elements in Chain. Chainable puts the link
 * inside the element, so an element sits in at most one chain for each Chainable base it has. For
 * counted objects append() takes a reference, and remove(), clear() and the chain's destructor
 * give it back; the last release destroys the element, which Item records by id. Record shows the
 * other way, where a ChainOwnership specialisation replaces the reference counting with plain
 * deletion.
 */
#include "korvel/container/Chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel::container {

namespace {

// A counted element that records its destruction in a list of ids.
class Item : public object::Object, public Chainable<Item> {
public:
    Item(int id, std::vector<int>& destroyed) : id(id), destroyed(destroyed) {}
    ~Item() override {
        // The id is recorded before the partner is removed, so a partner destroyed by that removal
        // comes later in the list.
        destroyed.push_back(id);
        if (onDestroy != nullptr) {
            onDestroy->remove(partner);
        }
    }

    int id;
    std::vector<int>& destroyed;
    Chain<Item>* onDestroy = nullptr;
    Item* partner = nullptr;
};

std::vector<int> ids(const Chain<Item>& chain) {
    std::vector<int> result;
    for (const Item* item : chain) {
        result.push_back(item->id);
    }
    return result;
}

class ChainTest : public ::testing::Test {
protected:
    Item* make(int id) { return new Item(id, destroyed); }

    // Leaves the chain holding the only reference.
    Item* handOver(Chain<Item>& chain, int id) {
        // The new item starts with its creator's reference and append() adds the chain's, so the
        // release leaves one. The returned pointer is valid just as long as the chain keeps the
        // item.
        Item* item = make(id);
        chain.append(item);
        item->release();
        return item;
    }

    // Items hold a reference to this list. It is a member of the fixture, so it outlives the
    // chains local to a test body, whose destructors still write to it.
    std::vector<int> destroyed;
};

TEST_F(ChainTest, NewChainIsEmpty) {
    Chain<Item> chain;
    EXPECT_EQ(chain.count(), 0);
    EXPECT_TRUE(chain.begin() == chain.end());
    EXPECT_TRUE(ids(chain).empty());
}

TEST_F(ChainTest, AppendKeepsOrderAndHoldsAReference) {
    Chain<Item> chain;
    Item* first = make(1);
    Item* second = make(2);
    Item* third = make(3);
    EXPECT_EQ(*chain.append(first), first);
    EXPECT_EQ(*chain.append(second), second);
    EXPECT_EQ(*chain.append(third), third);
    EXPECT_EQ(chain.count(), 3);
    EXPECT_EQ(ids(chain), (std::vector<int>{1, 2, 3}));

    // The creators' references go; the chain's keep the elements alive.
    first->release();
    second->release();
    third->release();
    EXPECT_TRUE(destroyed.empty());

    chain.clear();
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(chain.count(), 0);
    EXPECT_TRUE(chain.begin() == chain.end());
}

TEST_F(ChainTest, DestructorReleasesElements) {
    Item* kept = make(2);
    {
        Chain<Item> chain;
        handOver(chain, 1);
        chain.append(kept);
        handOver(chain, 3);
    }
    // Item 2 is missing here because its creator's reference is still held; the chain gave up its
    // own without ending the item.
    EXPECT_EQ(destroyed, (std::vector<int>{1, 3}));
    kept->release();
    EXPECT_EQ(destroyed, (std::vector<int>{1, 3, 2}));
}

TEST_F(ChainTest, RemoveOnlyElementEmptiesChainAndReleasesOnce) {
    Chain<Item> chain;
    Item* item = make(1);
    chain.append(item);
    chain.remove(item);
    EXPECT_EQ(chain.count(), 0);
    EXPECT_TRUE(chain.begin() == chain.end());
    EXPECT_TRUE(destroyed.empty());

    // The item is no longer linked, so this must do nothing. A second release would take the
    // creator's reference and destroy the item too early.
    chain.remove(item);
    EXPECT_TRUE(destroyed.empty());

    // Appending to the emptied chain shows that the removal left no stale first or last element
    // behind.
    handOver(chain, 2);
    EXPECT_EQ(ids(chain), (std::vector<int>{2}));

    item->release();
    EXPECT_EQ(destroyed, (std::vector<int>{1}));
}

TEST_F(ChainTest, RemoveMiddleKeepsNeighboursLinked) {
    Chain<Item> chain;
    handOver(chain, 1);
    Item* middle = handOver(chain, 2);
    handOver(chain, 3);
    chain.remove(middle);
    EXPECT_EQ(destroyed, (std::vector<int>{2}));
    EXPECT_EQ(ids(chain), (std::vector<int>{1, 3}));
    EXPECT_EQ(chain.count(), 2);
}

TEST_F(ChainTest, RemoveOfAnotherChainsElementChangesNeither) {
    Chain<Item> mine;
    Chain<Item> theirs;
    handOver(mine, 1);
    Item* foreign = handOver(theirs, 2);

    // The element is linked, but elsewhere: removal has to tell whose element it is, or it would
    // upset the other chain's links and count. Null is accepted and ignored.
    mine.remove(foreign);
    mine.remove(nullptr);
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(ids(mine), (std::vector<int>{1}));
    EXPECT_EQ(ids(theirs), (std::vector<int>{2}));
}

TEST_F(ChainTest, ElementDestroyedWhileLinkedLeavesChain) {
    Chain<Item> chain;
    handOver(chain, 1);
    {
        // This item lives on the stack and is destroyed at the end of the block whatever its
        // reference count. It must unlink itself from between 1 and 3, or the chain would keep a
        // pointer to a dead object.
        Item automatic(2, destroyed);
        chain.append(&automatic);
        handOver(chain, 3);
        EXPECT_EQ(chain.count(), 3);
    }
    EXPECT_EQ(chain.count(), 2);
    EXPECT_EQ(ids(chain), (std::vector<int>{1, 3}));
}

TEST_F(ChainTest, ClearToleratesReleaseThatRemovesAnotherElement) {
    Chain<Item> chain;
    Item* first = handOver(chain, 1);
    first->onDestroy = &chain;
    first->partner = handOver(chain, 2);
    handOver(chain, 3);

    // Releasing 1 runs its destructor, which removes and so destroys 2 in the middle of clear(). A
    // pointer to 2 saved as the next element would then dangle; clear() has to go on to 3 and
    // destroy it once.
    chain.clear();
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(chain.count(), 0);
}

TEST_F(ChainTest, AppendOfLinkedElementMovesItWithItsReference) {
    Chain<Item> from;
    Chain<Item> to;
    Item* moved = handOver(from, 1);
    handOver(from, 2);
    handOver(to, 3);

    // The chain holds the sole reference, so the move must carry it over. Releasing it on leaving
    // the first chain would destroy the element before it reached the second.
    to.append(moved);
    EXPECT_EQ(ids(from), (std::vector<int>{2}));
    EXPECT_EQ(ids(to), (std::vector<int>{3, 1}));
    EXPECT_EQ(from.count(), 1);
    EXPECT_EQ(to.count(), 2);

    handOver(to, 4);
    // Appending to the chain it is already in moves the element to the end: 3, 1, 4 becomes 3, 4,
    // 1, and the count stays at 3.
    to.append(moved);
    EXPECT_EQ(ids(to), (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(to.count(), 3);

    // One removal is enough to destroy it, which shows that the two moves added no reference.
    to.remove(moved);
    EXPECT_EQ(destroyed, (std::vector<int>{1}));
}

TEST_F(ChainTest, CopyOfLinkedElementIsUnlinked) {
    Chain<Item> chain;
    Item* original = handOver(chain, 1);
    {
        Item copy(*original);
        copy.id = 2;
        EXPECT_EQ(chain.count(), 1);
        // Had the copy taken over the original's link, this removal would act on the original's
        // place in the chain.
        chain.remove(&copy);
        EXPECT_EQ(ids(chain), (std::vector<int>{1}));
    }
    EXPECT_EQ(chain.count(), 1);
}

// An element in two chains of different kinds through two links.
class Base : public object::Object, public Chainable<Base> {
public:
    bool* destroyed = nullptr;
    // The pointer is written without a null check, so it has to be set before the last reference
    // goes.
    ~Base() override { *destroyed = true; }
};

class Both : public Base, public Chainable<Both> {};

TEST(ChainTwoLinksTest, ChainsOfDifferentKindsAreIndependent) {
    bool destroyed = false;
    Chain<Base> bases;
    Chain<Both> boths;
    Both* element = new Both;
    element->destroyed = &destroyed;
    bases.append(element);
    boths.append(element);
    // Three references are held before this call, by the creator and the two chains. Afterwards
    // the chains alone keep the element alive, so it must survive until it has left both.
    element->release();

    EXPECT_EQ(*bases.begin(), static_cast<Base*>(element));
    EXPECT_EQ(*boths.begin(), element);

    bases.remove(element);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(bases.count(), 0);
    EXPECT_EQ(boths.count(), 1);
    EXPECT_EQ(*boths.begin(), element);

    bases.append(element);
    boths.clear();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(*bases.begin(), static_cast<Base*>(element));

    bases.clear();
    EXPECT_TRUE(destroyed);
}

// A plain, uncounted record whose chain destroys it on the way out.
struct Record : Chainable<Record> {
    static inline int live = 0;
    Record() { ++live; }
    ~Record() { --live; }
};

} // namespace

// The specialisation has to stand in the enclosing namespace, hence the break in the unnamed one,
// and before Chain<Record> is first used. adopt() takes nothing because the chain simply becomes
// the owner; dispose() deletes, so records must come from new.
template <>
struct ChainOwnership<Record> {
    static void adopt(Record*) {}
    static void dispose(Record* record) { delete record; }
};

namespace {

TEST(ChainOwnershipTest, ChainOfPlainRecordsDestroysThemOnClear) {
    {
        Chain<Record> records;
        for (int i = 0; i < 5; ++i) {
            records.append(new Record);
        }
        EXPECT_EQ(Record::live, 5);
        records.remove(*records.begin());
        EXPECT_EQ(Record::live, 4);
        records.clear();
        EXPECT_EQ(Record::live, 0);
        EXPECT_EQ(records.count(), 0);

        // These two are left in the chain so that its destructor, rather than clear(), has to
        // delete them.
        records.append(new Record);
        records.append(new Record);
    }
    EXPECT_EQ(Record::live, 0);
}

} // namespace

} // namespace korvel::container
