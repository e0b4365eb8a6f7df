#include "scenes/NotesCanvas.h"

#include "shell/NoteItem.h"
#include "state/AppState.h"

namespace NotesCanvas {

void addNote(AppState &etat, const QString &texte)
{
    QList<NoteItem> notes = etat.notes();
    notes.prepend(NoteItem::nouvelle(texte));
    etat.setNotes(std::move(notes));
    etat.choreograph(QStringLiteral("note-added"), true, false);
    etat.scheduleSave();
}

} // namespace NotesCanvas
