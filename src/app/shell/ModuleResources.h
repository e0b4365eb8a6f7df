#pragma once

#include <QString>

#include <optional>

// Locates the application's resource files (the string catalogue, the logo): first a file
// beside the program in share/wexmoor, then the resources built into it.
namespace ModuleResources {

std::optional<QString> url(const QString &nom, const QString &extension);

} // namespace ModuleResources
