/*
 * Copies an object's class name at construction, so the description stays usable after that object
 * is gone.
 */
#include "korvel/object/Class.h"

namespace korvel::object {

Class::Class(const Object& object) : name(object.getClassName()) {}

types::String Class::getName() const {
    return name;
}

types::String Class::toString() const {
    return name;
}

types::String Class::getClassName() const {
    return Object::getClassName() + ":Class";
}

} // namespace korvel::object
