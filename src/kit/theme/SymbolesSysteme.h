#pragma once

#include <QString>

#include <optional>

// The system symbols the views name (as the product names them) drawn from the Material
// Design icon font: one table from a symbol name to its glyph.
namespace SymbolesSysteme {

inline constexpr auto famille = "Material Icons";

// The glyph of a symbol, or none for a name outside the table.
std::optional<char16_t> codepoint(const QString &nom);
// The glyph as text; a name outside the table gives a dashed square, plainly a placeholder.
QString glyphe(const QString &nom);
// Every name of the table.
QStringList noms();

} // namespace SymbolesSysteme
