/*
 * Pins down how Object counts references, owns memory blocks and names itself, and how Class
 * describes an object. Counts are never read directly: a probe adds to an int in the test when it
 * is destroyed, and the number of releases needed tells the count. Objects made with new are ended
 * by release and not by delete.
 */
#include "korvel/object/Object.h"
#include "korvel/object/Class.h"
#include "korvel/types/String.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korvel::object {
namespace {

// Counts its own destructions, so a test sees exactly when a release destroys it.
class Probe : public Object {
public:
    // The int must outlive the probe. Copies take the same pointer, so they add to the same total.
    explicit Probe(int& destroyed) : destroyed(&destroyed) {}
    Probe(const Probe&) = default;
    Probe& operator=(const Probe&) = default;
    ~Probe() override { ++*destroyed; }

private:
    int* destroyed;
};

// A class that only adds a suffix and keeps the default getName() and toString().
class Widget : public Object {
public:
    types::String getClassName() const override { return Object::getClassName() + ":Widget"; }
};

// Each level appends to its parent's result, giving Object, Object:Widget and then
// Object:Widget:Gadget.
class Gadget : public Widget {
public:
    types::String getClassName() const override { return Widget::getClassName() + ":Gadget"; }
};

// Releases `probe` until it is destroyed; returns how many releases that took.
int releasesUntilDestroyed(Probe* probe, const int& destroyed) {
    // The total may already be above zero from an earlier probe, so only a change counts.
    const int before = destroyed;
    int releases = 0;
    // The total is checked before each release, so a destroyed probe is not touched again. The
    // limit ends the loop if the count never reaches zero.
    while (destroyed == before && releases < 100) {
        probe->release();
        ++releases;
    }
    return releases;
}

TEST(ObjectReferenceCount, NewObjectIsDestroyedByItsFirstRelease) {
    int destroyed = 0;
    auto* probe = new Probe(destroyed);
    probe->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(ObjectReferenceCount, EachAcquireNeedsOneMoreRelease) {
    int destroyed = 0;
    auto* probe = new Probe(destroyed);
    // One from construction and two acquired make three, so the first two releases must not
    // destroy it.
    probe->acquire();
    probe->acquire();
    probe->release();
    probe->release();
    EXPECT_EQ(destroyed, 0);
    probe->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(ObjectReferenceCount, CopyStartsWithItsOwnCountOfOne) {
    int destroyed = 0;
    auto* source = new Probe(destroyed);
    for (int i = 0; i < 4; ++i) {
        source->acquire();
    }
    auto* copy = new Probe(*source);
    // The source stands at 1 + 4 = 5. The copy must start at 1 and leave those five alone.
    EXPECT_EQ(releasesUntilDestroyed(copy, destroyed), 1);
    EXPECT_EQ(releasesUntilDestroyed(source, destroyed), 5);
}

TEST(ObjectReferenceCount, AssignmentLeavesBothCounts) {
    int destroyed = 0;
    auto* source = new Probe(destroyed);
    auto* target = new Probe(destroyed);
    source->acquire();
    source->acquire();
    target->acquire();
    *target = *source;
    // The target keeps 1 + 1 = 2 and the source 1 + 2 = 3. A count copied by the assignment would
    // give 3 for both.
    EXPECT_EQ(releasesUntilDestroyed(target, destroyed), 2);
    EXPECT_EQ(releasesUntilDestroyed(source, destroyed), 3);
}

TEST(ObjectOwnedBlocks, BlocksAreUsableAndFreedWithTheObject) {
    auto* object = new Object;
    char* blocks[5];
    for (int i = 0; i < 5; ++i) {
        // Gives 1, 101, 201, 301 and 401 bytes, so index 100 * i is the last byte of each block.
        const std::size_t size = 1 + 100 * i;
        blocks[i] = static_cast<char*>(object->allocateOwned(size));
        std::memset(blocks[i], 'a' + i, size);
    }
    for (int i = 0; i < 5; ++i) {
        // Read only after all blocks are filled with their own letters, so overlapping blocks
        // would show.
        EXPECT_EQ(blocks[i][100 * i], 'a' + i);
    }
    // A copy owns none of the source's blocks: destroying both frees each block once.
    auto* copy = new Object(*object);
    *copy = *object;
    object->release();
    copy->release();
}

TEST(ObjectDefaults, NameAndTextAreTheClassName) {
    const Object plain;
    EXPECT_EQ(plain.getClassName(), "Object");
    EXPECT_EQ(plain.getName(), "Object");
    EXPECT_EQ(plain.toString(), "Object");
    EXPECT_TRUE(plain.isValid());

    const Gadget gadget;
    EXPECT_EQ(gadget.getClassName(), "Object:Widget:Gadget");
    EXPECT_EQ(gadget.getName(), "Object:Widget:Gadget");
    EXPECT_EQ(gadget.toString(), "Object:Widget:Gadget");
    EXPECT_TRUE(gadget.isValid());
}

TEST(ObjectDefaults, ClassNameIsTheSameOnEveryCall) {
    const Gadget gadget;
    const types::String first = gadget.getClassName();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gadget.getClassName(), first);
    }
}

TEST(ClassTest, DescribesTheObjectItWasMadeFrom) {
    const Gadget gadget;
    const Class described = gadget.getClass();
    EXPECT_EQ(described.getName(), "Object:Widget:Gadget");
    EXPECT_EQ(described.toString(), "Object:Widget:Gadget");
    EXPECT_EQ(described.getClassName(), "Object:Class");
    EXPECT_TRUE(described.isValid());

    // A Class is an Object too, so describing it gives its own chain and not that of the gadget.
    const Class ofClass = described.getClass();
    EXPECT_EQ(ofClass.getName(), "Object:Class");
}

TEST(ClassTest, CopyIsIndependentOfItsSource) {
    // The temporary Gadget is gone after this line, so the name must be held by the Class itself.
    auto* source = new Class(Gadget{});
    // Raises the count to two, so both releases below are needed to destroy the source before the
    // copy is read again.
    source->acquire();
    auto* copy = new Class(*source);
    EXPECT_EQ(copy->getName(), "Object:Widget:Gadget");
    source->release();
    source->release();
    EXPECT_EQ(copy->toString(), "Object:Widget:Gadget");
    copy->release();
}

} // namespace
} // namespace korvel::object
