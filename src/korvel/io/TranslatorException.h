/*
 * Defines a small exception family in which a handler for TranslatorException also catches the
 * format and memory variants; each level adds a segment to the class name, as in
 * Object:Exception:TranslatorException:TranslatorFormatException.
 */
#pragma once

#include "korvel/object/Exception.h"

namespace korvel::io {

class TranslatorException
    : public object::BasicException<object::Exception, "TranslatorException"> {
public:
    using BasicException::BasicException;
};

class TranslatorFormatException
    : public object::BasicException<TranslatorException, "TranslatorFormatException"> {
public:
    using BasicException::BasicException;
};

class TranslatorMemoryException
    : public object::BasicException<TranslatorException, "TranslatorMemoryException"> {
public:
    using BasicException::BasicException;
};

} // namespace korvel::io
