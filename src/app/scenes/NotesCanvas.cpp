#include "scenes/NotesCanvas.h"

#include "canvas/Choregraphe.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "shell/NoteItem.h"
#include "state/AppState.h"

#include <algorithm>

namespace NotesCanvas {

void removeNote(AppState &app, const QString &noteId)
{
    QList<NoteItem> notes = app.notes();
    const auto it = std::find_if(notes.begin(), notes.end(), [&](const NoteItem &n) { return n.id == noteId; });
    if (it == notes.end())
        return;
    notes.erase(it);
    app.setNotes(std::move(notes));
    const QString id = noeud(noteId);
    app.geo().retirerPosition(id);
    QSet<QString> epingles = app.choregraphe().epingles();
    if (epingles.remove(id))
        app.choregraphe().setEpingles(std::move(epingles));
    app.choreograph(QStringLiteral("note-removed"));
    app.scheduleSave();
}

void addNote(AppState &etat, const QString &texte)
{
    const NoteItem note = NoteItem::nouvelle(texte);
    etat.ajouterNoteEnTete(note);
    // The newest note leads the cards.
    CadrageCanvas::place(etat, noeud(note.id), true);
    etat.choreograph(QStringLiteral("note-added"), true, false);
    etat.scheduleSave();
}

} // namespace NotesCanvas
