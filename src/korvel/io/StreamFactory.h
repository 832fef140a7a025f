#pragma once

#include "korvel/io/InputStream.h"
#include "korvel/io/OutputStream.h"

namespace korvel::io {

/// Anything that hands out one input and one output stream over its contents.
class StreamFactory : public object::Object {
public:
    /// The reading stream, owned by the factory.
    virtual InputStream* getInputStream() = 0;
    /// The writing stream, owned by the factory.
    virtual OutputStream* getOutputStream() = 0;

    types::String getClassName() const override {
        return Object::getClassName() + ":StreamFactory";
    }
};

} // namespace korvel::io
