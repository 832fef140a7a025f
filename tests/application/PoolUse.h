/*
 * Prints pool counts readably in failed GoogleTest comparisons; argument-dependent lookup finds
 * the overload in the type's own namespace.
 */
#pragma once

#include "korvel/application/Message.h"

#include <ostream>

namespace korvel::application {

inline void PrintTo(const MessagePoolUse& use, std::ostream* out) {
    *out << "{messages " << use.messages << ", chains " << use.parameterChains << ", parameters "
         << use.parameters << "}";
}

} // namespace korvel::application
