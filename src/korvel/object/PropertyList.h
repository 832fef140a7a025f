#pragma once

#include "korvel/container/Array.h"
#include "korvel/object/Object.h"
#include "korvel/types/String.h"

namespace korvel::object {

/// One entry of a property list; the lists the framework hands out are empty.
class Property {
public:
    Property() = default;
    /// A copy of the name and value.
    Property(const Property&) = default;
    /// Takes the name and value of `other`.
    Property& operator=(const Property&) = default;
    virtual ~Property() = default;
};

/// The properties a translator reports about what it reads.
class PropertyList : public Object {
public:
    PropertyList() = default;
    PropertyList(const PropertyList&) = delete;
    PropertyList& operator=(const PropertyList&) = delete;
    ~PropertyList() override;

    /// The properties, in the order set.
    const container::Array<Property>& getProperties() const { return properties; }

    types::String getClassName() const override;

private:
    container::Array<Property> properties;
};

} // namespace korvel::object
