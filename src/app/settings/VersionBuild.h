#pragma once

// The version of this build, written by the build itself (cmake/VersionBuild.cmake).
namespace VersionBuild {
const char *projet();
// Empty when the build was not made from a git checkout.
const char *commit();
} // namespace VersionBuild
