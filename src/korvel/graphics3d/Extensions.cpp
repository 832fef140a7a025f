#include "korvel/graphics3d/Extensions.h"

#include <cstring>
#include <type_traits>

namespace korvel::graphics3d {

// Filling by index needs the members to sit one pointer apart, in name order.
static_assert(std::is_trivially_copyable_v<EntryPoints>);
static_assert(sizeof(EntryPoints) == extensionNames.size() * sizeof(PROC));

EntryPoints Extensions::shared;

namespace {

EntryPoints fetchEntryPoints() {
    std::array<PROC, extensionNames.size()> found{};
    for (std::size_t i = 0; i < extensionNames.size(); ++i) {
        found[i] = wglGetProcAddress(extensionNames[i]);
    }
    EntryPoints points;
    std::memcpy(static_cast<void*>(&points), found.data(), sizeof(points));
    return points;
}

} // namespace

Extensions::Extensions() : extensionString(glGetString(GL_EXTENSIONS)) {
    EntryPoints& points = *this;
    points = fetchEntryPoints();
    // Once, whichever thread builds the first; a static's initialisation needs no thread-local
    // state, which call_once keeps in libstdc++'s emulated TLS on Windows.
    static const bool sharedFilled = [&points] {
        shared = points;
        return true;
    }();
    static_cast<void>(sharedFilled);
}

Extensions::~Extensions() = default;

types::String Extensions::getClassName() const {
    return Object::getClassName() + ":Extensions";
}

} // namespace korvel::graphics3d
