/*
 * Errors of font loading, the two narrower ones built on FreetypeException so that one handler can
 * take all three.
 */
#pragma once

#include "korvel/object/Exception.h"

namespace korvel::freetype {

class FreetypeException : public object::BasicException<object::Exception, "FreetypeException"> {
public:
    using BasicException::BasicException;
};

class NoMatchException : public object::BasicException<FreetypeException, "NoMatchException"> {
public:
    using BasicException::BasicException;
};

// Thrown for oversized glyphs and also when the atlas's pixels cannot be locked.
class FormatException : public object::BasicException<FreetypeException, "FormatException"> {
public:
    using BasicException::BasicException;
};

} // namespace korvel::freetype
