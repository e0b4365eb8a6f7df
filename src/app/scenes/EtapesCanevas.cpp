// The request road's steps for the canvas: its places, the focus music tile, post-its.
#include "orchestrator/RouteDemande.h"

#include "kit/texte/Graphemes.h"
#include "orchestrator/Orchestrator.h"
#include "scenes/NotesCanvas.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

namespace EtapesCanevas {

// A family of windows brought before the user's eyes.
bool cibleCanevas(Orchestrator &o, const Demande &d)
{
    static const QStringList lieux{"poste", "missions", "crew", "memoire", "notes"};
    const auto lieu = Orchestrator::canvasNavIntent(d, lieux);
    if (!lieu)
        return false;
    TuilesUtilitaires::focusCible(o.etat(), *lieu);
    return true;
}

// The focus music tile.
bool focus(Orchestrator &o, const Demande &d)
{
    if (!Orchestrator::isFocusIntent(d))
        return false;
    TuilesUtilitaires::setFocus(o.etat(), true);
    return true;
}

// A post-it for the canvas.
bool note(Orchestrator &o, const Demande &d)
{
    const auto note = Orchestrator::parseNote(d);
    if (!note)
        return false;
    NotesCanvas::addNote(o.etat(), *note);
    o.etat().addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Note épinglée : « %@ »"), Graphemes::debut(*note, 50)));
    return true;
}

} // namespace EtapesCanevas
