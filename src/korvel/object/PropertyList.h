#pragma once

#include "korvel/container/Array.h"
#include "korvel/object/Object.h"
#include "korvel/types/String.h"

namespace korvel::object {

// One entry of a property list; the lists the framework hands out are empty.
class Property {
public:
    Property() = default;
    Property(const Property&) = default;
    Property& operator=(const Property&) = default;
    virtual ~Property() = default;
};

// The properties a translator reports about what it reads.
class PropertyList : public Object {
public:
    PropertyList() = default;
    PropertyList(const PropertyList&) = delete;
    PropertyList& operator=(const PropertyList&) = delete;
    ~PropertyList() override;

    const container::Array<Property>& getProperties() const { return properties; }

    types::String getClassName() const override;

private:
    container::Array<Property> properties;
};

} // namespace korvel::object
