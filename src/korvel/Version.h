#pragma once

// The build reads the three numbers below for its project and package version: change them
// here only.

namespace korvel {

/// The major part of the framework's version; it changes with incompatible interfaces.
inline constexpr int versionMajor = 0;
/// The minor part of the framework's version; it changes with compatible additions.
inline constexpr int versionMinor = 1;
/// The patch part of the framework's version; it changes with fixes only.
inline constexpr int versionPatch = 0;
/// The whole version as "major.minor.patch".
inline constexpr const char* versionText = "0.1.0";

} // namespace korvel
