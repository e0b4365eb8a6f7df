#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

// What a canvas node is. A node is only its id: the kind is read from the id's prefix and
// never stored, so every store can key what it knows of a node by that one text.
enum class KindNoeud {
    flux,
    document,
    terminal,
    utilitaire,
    conversation,
    headless,
    mission,
    note,
    memoire,
    pageLue,
    resultatOutil,
    carteGeneree,
    soute,
    classeur,
    jobs,
    agent,
    fichiers,
};

namespace KindsNoeud {

inline constexpr KindNoeud tous[] = {
    KindNoeud::flux,         KindNoeud::document, KindNoeud::terminal,      KindNoeud::utilitaire,
    KindNoeud::conversation, KindNoeud::headless, KindNoeud::mission,       KindNoeud::note,
    KindNoeud::memoire,      KindNoeud::pageLue,  KindNoeud::resultatOutil, KindNoeud::carteGeneree,
    KindNoeud::soute,        KindNoeud::classeur, KindNoeud::jobs,          KindNoeud::agent,
    KindNoeud::fichiers,
};

QString toRaw(KindNoeud kind);
std::optional<KindNoeud> fromRaw(const QString &raw); // exact, case-sensitive

// The kind an id names; nothing for an id that is no node of the window store
// (the forge mission card, for one).
std::optional<KindNoeud> pour(const QString &id);

// The kinds the enrolment puts on the canvas from the card sources, and takes off again
// when their source drops them. The others open and close through their own operations.
bool estAuto(KindNoeud kind);

// The size a node of this kind wishes to have, in points.
QSizeF tailleSouhaitee(KindNoeud kind);

} // namespace KindsNoeud
