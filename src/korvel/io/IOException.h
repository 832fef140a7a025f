/*
 * Declares the exceptions of the I/O code as one hierarchy under IOException, so a handler can
 * catch a specific failure or the whole family. BasicException receives the parent type and the
 * class name, and each class inherits its constructors. Handlers for derived types must come
 * before one for IOException, or they are not reached.
 */
#pragma once

#include "korvel/object/Exception.h"

namespace korvel::io {

class IOException : public object::BasicException<object::Exception, "IOException"> {
public:
    using BasicException::BasicException;
};

class FileNotFoundException : public object::BasicException<IOException, "FileNotFoundException"> {
public:
    using BasicException::BasicException;
};

class FileExistsException : public object::BasicException<IOException, "FileExistsException"> {
public:
    using BasicException::BasicException;
};

class DiskFullException : public object::BasicException<IOException, "DiskFullException"> {
public:
    using BasicException::BasicException;
};

class FileWriteException : public object::BasicException<IOException, "FileWriteException"> {
public:
    using BasicException::BasicException;
};

class FileReadException : public object::BasicException<IOException, "FileReadException"> {
public:
    using BasicException::BasicException;
};

class FileOpenException : public object::BasicException<IOException, "FileOpenException"> {
public:
    using BasicException::BasicException;
};

class FileSeekException : public object::BasicException<IOException, "FileSeekException"> {
public:
    using BasicException::BasicException;
};

// Being a FileSeekException, a bad seek mode is also caught by handlers for failed seeks.
class IllegalPositionModeException
    : public object::BasicException<FileSeekException, "IllegalPositionModeException"> {
public:
    using BasicException::BasicException;
};

} // namespace korvel::io
