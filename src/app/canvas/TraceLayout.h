#pragma once

#include <QByteArray>
#include <QString>

// The layout pass's debugging trace: blocks appended to "ov_layout_debug.txt" in the state
// directory. The file is created owner-only, opened append-only without following a link, and
// past 1 MiB it becomes "ov_layout_debug.txt.1" (one old copy) and a new file starts.
namespace TraceLayout {

inline constexpr auto nomFichier = "ov_layout_debug.txt";
inline constexpr qint64 tailleMax = 1024 * 1024;

// Appends an empty line, then the block. Failures are ignored: the trace must never stop a pass.
void ajouter(const QString &dossier, const QByteArray &bloc);

} // namespace TraceLayout
