#pragma once

#include "korvel/object/Object.h"

namespace korvel::graphics {

/// A 256-entry colour table: entry i is red, green, blue and a fourth component at
/// entries[4 i] to entries[4 i + 3]. Writers fill the table directly.
template <typename T>
class Palette : public object::Object {
public:
    /// The entries of a palette.
    static constexpr int entryCount = 256;

    types::String getClassName() const override { return Object::getClassName() + ":Palette"; }

    /// Red, green, blue and a spare component per entry.
    T entries[entryCount * 4] = {};
};

} // namespace korvel::graphics
