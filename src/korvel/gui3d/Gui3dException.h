#pragma once

#include "korvel/object/Exception.h"

namespace korvel::gui3d {

/// A 3D GUI that cannot be set up where it was asked for.
class Gui3dException : public object::BasicException<object::Exception, "Gui3dException"> {
public:
    using BasicException::BasicException;
};

} // namespace korvel::gui3d
