/*
 * Chains the module's exception types: each hands its parent and its own class name to
 * BasicException as template arguments and takes over that template's constructors, with
 * Graphics3dException as the parent of the other two.
 */
#pragma once

#include "korvel/object/Exception.h"

namespace korvel::graphics3d {

class Graphics3dException
    : public object::BasicException<object::Exception, "Graphics3dException"> {
public:
    using BasicException::BasicException;
};

class TextureException : public object::BasicException<Graphics3dException, "TextureException"> {
public:
    using BasicException::BasicException;
};

class TypeException : public object::BasicException<Graphics3dException, "TypeException"> {
public:
    using BasicException::BasicException;
};

} // namespace korvel::graphics3d
