#pragma once

#include "memory/MemoireHit.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the memory card shows of its hits and how its one inline editor opens and closes,
// decided here so that the view only lays it out.
namespace CarteMemoire {

// "Cas 42" for a case distilled from a task, else the source id as it is.
QString titre(const MemoireHit &hit);
// Three decimals, whatever the language: "0.500".
QString score(double valeur);
// "dd/MM/yy" in the interface language chosen at first use.
QString date(const QDateTime &moment);
// "Qui sait : a, b" when the hits name two agents or more (sorted by code point); none otherwise.
std::optional<QString> quiSait(const QList<MemoireHit> &hits);

// The keys of the entries an editor can open on; a key names one tab's rows only.
QString cleFiche(const MemoireHit &hit);
QString cleLecon(const QString &leconId);

// The card's one editor: on which entry it is open, and the text being edited.
struct Edition {
    std::optional<QString> edite;
    QString brouillon;

    // "Corriger": opens on that entry with its text, or closes when it is already open there
    // (the draft is kept).
    void basculer(const QString &cle, const QString &texte);
    // A tab pressed, "Enregistrer" or "Annuler": closes, the draft kept.
    void fermer() { edite.reset(); }
    bool operator==(const Edition &) const = default;
};

// A past case may be sent back to the crew only under an id made of plain identifier
// characters: the id becomes part of a typed request, where words would be read as orders.
bool reinjectable(const QString &sourceId);
// The request that sends the case back.
QString demandeReprise(const QString &sourceId);

} // namespace CarteMemoire
