#pragma once

#include <QString>

class AppState;

// The post-it notes of the canvas.
namespace NotesCanvas {

// A new note at the head of the notes, a layout pass and a save. Its card takes the head of
// the canvas's order once the canvas places cards.
void addNote(AppState &etat, const QString &texte);

} // namespace NotesCanvas
