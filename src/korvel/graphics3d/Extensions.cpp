/*
 * Looks up the OpenGL extension functions by name through the current context, so one must be
 * current on the constructing thread. Each object keeps its own table, and the first one built
 * also fills the shared table.
 */
#include "korvel/graphics3d/Extensions.h"

#include <cstring>
#include <mutex>
#include <type_traits>

namespace korvel::graphics3d {

// Filling by index needs the members to sit one pointer apart, in name order.
static_assert(std::is_trivially_copyable_v<EntryPoints>);
static_assert(sizeof(EntryPoints) == extensionNames.size() * sizeof(PROC));

EntryPoints Extensions::shared;

namespace {

std::once_flag sharedFilled;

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
    // Threads constructing at the same time still fill it once, and later objects leave it as it
    // is.
    std::call_once(sharedFilled, [&points] { shared = points; });
}

Extensions::~Extensions() = default;

types::String Extensions::getClassName() const {
    return Object::getClassName() + ":Extensions";
}

} // namespace korvel::graphics3d
