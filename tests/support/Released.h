#pragma once

#include "korvel/object/Object.h"

#include <memory>

namespace korvel::testing {

// Releases a counted object when its holder goes, for tests that keep one in a unique_ptr.
struct Released {
    void operator()(object::Object* object) const { object->release(); }
};

} // namespace korvel::testing
