/*
 * Supplies the list's destructor and extends the base class name with PropertyList.
 */
#include "korvel/object/PropertyList.h"

namespace korvel::object {

PropertyList::~PropertyList() = default;

types::String PropertyList::getClassName() const {
    return Object::getClassName() + ":PropertyList";
}

} // namespace korvel::object
