#pragma once

#include "korvel/container/Chainable.h"
#include "korvel/object/Object.h"
#include "korvel/object/PropertyList.h"

namespace korvel::io {

class File;
class InputStream;
class OutputStream;

/// Turns an encoded T read from a stream into a T; translators can be kept in a chain.
template <typename T>
class Translator : public object::Object, public container::Chainable<Translator<T>> {
public:
    /// A new T holding one reference owned by the caller.
    virtual T* read(InputStream* stream, int index) = 0;
    /// Encodes `item` into `destination`; false when the translator cannot write.
    virtual bool write(T* item, OutputStream* destination) = 0;
    /// Whether the file's next bytes are in this translator's format; the position is kept.
    virtual bool canRead(File* file) = 0;
    /// A new, empty list owned by the caller.
    virtual object::PropertyList* getProperties() { return new object::PropertyList(); }
    /// Hook: takes settings for reading and writing.
    virtual void setProperties(object::PropertyList*) {}

    /// "Object:Translator".
    types::String getClassName() const override { return Object::getClassName() + ":Translator"; }
};

} // namespace korvel::io
