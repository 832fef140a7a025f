#pragma once

#include "korvel/container/Array.h"
#include "korvel/io/DirectoryNode.h"
#include "korvel/object/Object.h"

#include <cstdint>

namespace korvel::io {

/// The entries of a directory that match a wildcard pattern, in the order the system lists
/// them, "." and ".." included.
class Directory : public object::Object {
public:
    Directory() = default;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    /// Lists `pattern`, such as a directory followed by "*"; false when the listing failed
    /// or nothing matched.
    bool list(const char* pattern);
    /// Lists the pattern again.
    bool refresh();

    /// The number of entries.
    std::uint32_t getCount() const { return nodes.count(); }
    /// The entry at `index`.
    const DirectoryNode& getNode(std::uint32_t index) const { return nodes[index]; }

    /// The pattern last listed.
    types::String getName() const override;
    types::String getClassName() const override;

private:
    void add(const WIN32_FIND_DATAA& findData);

    types::String pattern;
    container::Array<DirectoryNode> nodes;
};

} // namespace korvel::io
