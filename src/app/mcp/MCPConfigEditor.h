#pragma once

#include <QString>

#include <expected>

// Rewrites mcp.json when the cockpit itself must change it, without scrambling what the user
// wrote: the top-level keys and the servers keep their order, and the file comes out in one
// fixed, readable layout. Pure text to text.
namespace MCPConfigEditor {

enum class EditError { invalidJSON };

// The user's sentence for an error.
QString description(EditError erreur);

// Sets "disabled" true on one server entry, or removes it; the whole file re-rendered. A name
// that is not an object entry of "servers", or a blank text, comes back as it was.
std::expected<QString, EditError> setDisabled(const QString &json, const QString &name, bool disabled);

} // namespace MCPConfigEditor
