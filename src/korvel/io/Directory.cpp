/*
 * Runs a wildcard search with the Win32 find calls and stores a node for each record; refresh()
 * repeats the search with the last pattern.
 */
#include "korvel/io/Directory.h"

namespace korvel::io {

bool Directory::list(const char* newPattern) {
    pattern = newPattern;
    return refresh();
}

bool Directory::refresh() {
    nodes.clear();
    WIN32_FIND_DATAA findData{};
    HANDLE find = FindFirstFileA(pattern.c_str(), &findData);
    // When nothing matches, the error is ERROR_FILE_NOT_FOUND, so the result is false and the list
    // stays empty.
    if (find == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_NO_MORE_FILES;
    }
    do {
        add(findData);
    } while (FindNextFileA(find, &findData) != 0);
    FindClose(find);
    return true;
}

types::String Directory::getName() const {
    return pattern;
}

types::String Directory::getClassName() const {
    return Object::getClassName() + ":Directory";
}

void Directory::add(const WIN32_FIND_DATAA& findData) {
    nodes.resize(nodes.count() + 1);
    nodes[nodes.count() - 1] = DirectoryNode(findData);
}

} // namespace korvel::io
