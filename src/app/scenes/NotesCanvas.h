#pragma once

#include <QString>

class AppState;

// The post-it notes of the canvas.
namespace NotesCanvas {

// Takes the note and its card off the canvas (its size and order stay for the layout's
// memory), lays the canvas out again and saves. An unknown id changes nothing.
void removeNote(AppState &app, const QString &noteId);

inline QString noeud(const QString &noteId) { return QStringLiteral("note.") + noteId; }

} // namespace NotesCanvas
