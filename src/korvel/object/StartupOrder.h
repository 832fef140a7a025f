#pragma once

// The process-wide objects are constructed before main in this order, each group with its
// priority given to init_priority, and destroyed in the reverse order at exit. Objects of
// one group are constructed in the order they are defined in their file.
namespace korvel::object::startup {

/// The three message pools (parameter chains, parameters, messages) and the pool lock.
inline constexpr int messagePools = 1010;
/// The registry of rendering contexts.
inline constexpr int contextRegistry = 1020;
/// The thread registry, its lock and the thread-local slot, then the main thread's adoption.
inline constexpr int threadRegistry = 1030;
/// The FreeType library and the font factory lock.
inline constexpr int freetype = 1040;
/// Standard input, output and error.
inline constexpr int standardStreams = 1050;

} // namespace korvel::object::startup
