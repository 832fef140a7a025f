/*
 * Joins a family and a style, "regular" at first, into one name: family "Mono" gives "Mono
 * regular".
 */
#include "korvel/freetype/Descriptor.h"

namespace korvel::freetype {

Descriptor::Descriptor() : style("regular"), size{16.0f, 16.0f} {}

types::String Descriptor::getName() const {
    return family + " " + style;
}

types::String Descriptor::getClassName() const {
    return Object::getClassName() + ":Descriptor";
}

} // namespace korvel::freetype
