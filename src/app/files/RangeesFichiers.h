#pragma once

#include "files/FichiersStore.h"

#include <QList>
#include <QString>

#include <optional>

// One line of the Files window's tree column: a section title, a row of the touched tree or of
// the folder on disk, or the sentence of an empty state. Open folders are followed by their
// children's lines, one level deeper.
struct RangeeFichier {
    enum class Genre { titre, noeud, disque, vide };
    Genre genre = Genre::noeud;
    QString texte;  // a title (already upper-cased), a name, or the empty state's sentence
    QString aide;   // the empty state's help
    qsizetype compte = 0;
    QString chemin; // relative for the touched tree, absolute on disk
    bool dossier = false;
    bool deplie = false;
    int profondeur = 0;
    bool choisi = false;
    std::optional<MarqueurOeil> oeil;
    std::optional<NatureTouche> nature;
    std::optional<qint64> ajouts;
    std::optional<qint64> retraits;
    bool operator==(const RangeeFichier &) const = default;
};

namespace RangeesFichiers {

// The lines of the tab the store shows, for an agent of that nature (none without agent).
QList<RangeeFichier> pour(const FichiersStore &store, std::optional<NatureSourceFichiers> nature);

// The marks after a row's name, in order: "◉", "lu" or "neuf", "+n", "−n".
QStringList marques(const RangeeFichier &rangee);

} // namespace RangeesFichiers
