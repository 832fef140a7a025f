/*
 * Copies the record's name into a zeroed buffer one byte longer than the field, so the string
 * always ends.
 */
#include "korvel/io/DirectoryNode.h"

#include <cstring>

namespace korvel::io {

types::String DirectoryNode::getName() const {
    char name[MAX_PATH + 1] = {};
    std::memcpy(name, findData.cFileName, MAX_PATH);
    return name;
}

types::String DirectoryNode::getClassName() const {
    return Object::getClassName() + ":DirectoryNode";
}

} // namespace korvel::io
