#pragma once

#include "korvel/object/Object.h"

#include "platform/kernel.h"

namespace korvel::io {

/// One directory entry, holding the system's complete find record.
class DirectoryNode : public object::Object {
public:
    /// The directory bit of the record's attributes.
    static constexpr DWORD DirectoryAttribute = FILE_ATTRIBUTE_DIRECTORY;

    DirectoryNode() = default;
    /// An entry from what the listing found.
    explicit DirectoryNode(const WIN32_FIND_DATAA& findData) : findData(findData) {}

    /// What the listing found.
    const WIN32_FIND_DATAA& getFindData() const { return findData; }
    /// Whether the entry is a directory.
    bool isDirectory() const { return (findData.dwFileAttributes & DirectoryAttribute) != 0; }

    /// The bare file name, without any directory part.
    types::String getName() const override;
    types::String getClassName() const override;

private:
    WIN32_FIND_DATAA findData{};
};

} // namespace korvel::io
