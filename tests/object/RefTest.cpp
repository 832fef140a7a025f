/*
 * Checks when Ref gives up its reference to a counted object. Each test passes a local counter to
 * a Counted, which increments it on destruction, then drops holders one by one and compares the
 * count. Zero means some reference still keeps the object alive, and a count above the expected
 * one would mean an early or repeated destruction.
 */
#include "korvel/object/Ref.h"

#include "korvel/object/Object.h"

#include <gtest/gtest.h>

#include <utility>

namespace korvel::object {
namespace {

// Counts its own destructions, so a test sees which reference destroyed it.
class Counted : public Object {
public:
    explicit Counted(int& destroyed) : destroyed(&destroyed) {}
    ~Counted() override { ++*destroyed; }

private:
    // Points at the test's local, which must be declared before the holders so that it outlives
    // the object.
    int* destroyed;
};

class Derived : public Counted {
public:
    using Counted::Counted;
};

TEST(Ref, AdoptedObjectIsDestroyedWithItsHolder) {
    int destroyed = 0;
    { auto ref = Ref<Counted>::adopt(new Counted(destroyed)); }
    EXPECT_EQ(destroyed, 1);
}

// share adds a reference of its own, so the one from new remains and the test must release it.
TEST(Ref, SharedObjectOutlivesItsHolder) {
    int destroyed = 0;
    auto* object = new Counted(destroyed);
    { auto ref = Ref<Counted>::share(object); }
    EXPECT_EQ(destroyed, 0);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

// Each way of making a second holder leaves the object alive until the last one goes.
TEST(Ref, ObjectLivesUntilItsLastHolderGoes) {
    struct Case {
        const char* name;
        void (*second)(Ref<Counted>& first, Ref<Counted>& second);
        // 0 where second now holds the object; 1 for self assignment, which leaves second empty.
        int destroyedAfterFirst;
    };
    const Case cases[] = {
        {"copy",
         [](Ref<Counted>& a, Ref<Counted>& b) {
             Ref<Counted> copy(a);
             b = std::move(copy);
         },
         0},
        {"copy assignment", [](Ref<Counted>& a, Ref<Counted>& b) { b = a; }, 0},
        {"move", [](Ref<Counted>& a, Ref<Counted>& b) { b = std::move(a); }, 0},
        // Through a second name, so that the compiler does not take it for a slip.
        {"self assignment",
         [](Ref<Counted>& a, Ref<Counted>&) {
             const Ref<Counted>& same = a;
             a = same;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        auto second = Ref<Counted>();
        {
            auto first = Ref<Counted>::adopt(new Counted(destroyed));
            c.second(first, second);
        }
        EXPECT_EQ(destroyed, c.destroyedAfterFirst);
        // Drops the last reference, or does nothing after self assignment, where the count must
        // stay at 1.
        second = {};
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(Ref, AssignmentReleasesTheObjectHeldBefore) {
    int destroyed = 0;
    auto ref = Ref<Counted>::adopt(new Counted(destroyed));
    ref = Ref<Counted>::adopt(new Counted(destroyed));
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, TakeHandsTheReferenceToTheCaller) {
    int destroyed = 0;
    auto ref = Ref<Counted>::adopt(new Counted(destroyed));
    Counted* taken = ref.take();
    EXPECT_FALSE(ref);
    // Would destroy the object if take had left ref holding it.
    ref = {};
    EXPECT_EQ(destroyed, 0);
    taken->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, DerivedHolderConvertsToBase) {
    int destroyed = 0;
    auto derived = Ref<Derived>::adopt(new Derived(destroyed));
    Ref<Counted> copied = derived;
    // The copy added a second reference and this move transfers the first, so two holders remain
    // and derived is empty.
    Ref<Object> moved = std::move(derived);
    EXPECT_FALSE(derived);
    EXPECT_EQ(copied.get(), moved.get());
    moved = {};
    EXPECT_EQ(destroyed, 0);
    copied = {};
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace korvel::object
