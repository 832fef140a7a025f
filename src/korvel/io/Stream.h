#pragma once

#include "korvel/object/Object.h"

namespace korvel::io {

/// The common base of byte streams.
class Stream : public object::Object {
public:
    types::String getClassName() const override { return Object::getClassName() + ":Stream"; }
};

} // namespace korvel::io
