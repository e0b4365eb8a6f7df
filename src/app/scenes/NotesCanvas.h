#pragma once

#include <QString>

class AppState;

// The post-it notes of the canvas.
namespace NotesCanvas {

// Takes the note and its card off the canvas (its size and order stay for the layout's
// memory), lays the canvas out again and saves. An unknown id changes nothing.
void removeNote(AppState &app, const QString &noteId);

inline QString noeud(const QString &noteId) { return QStringLiteral("note.") + noteId; }

// A new note at the head of the notes, a layout pass and a save. Its card takes the head of
// the canvas's order once the canvas places cards.
void addNote(AppState &etat, const QString &texte);

} // namespace NotesCanvas
