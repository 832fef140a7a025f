/*
 * Checks that a fresh property list holds an empty array and reports its class name as its own
 * name, before its one reference is released.
 */
#include "korvel/object/PropertyList.h"
#include "korvel/object/Class.h"

#include <gtest/gtest.h>

namespace korvel::object {
namespace {

TEST(PropertyListTest, NewListIsEmptyAndNamed) {
    auto* list = new PropertyList;
    EXPECT_EQ(list->getProperties().count(), 0u);
    EXPECT_EQ(list->getClassName(), "Object:PropertyList");
    EXPECT_EQ(list->getName(), "Object:PropertyList");
    EXPECT_EQ(list->getProperties().getClassName(), "Object:Array");
    list->release();
}

} // namespace
} // namespace korvel::object
